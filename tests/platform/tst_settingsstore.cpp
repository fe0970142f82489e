// The settings file: what is written is read back, also by QSettings; entries of others are
// kept as they stand; a file that cannot be read whole is refused and never overwritten.
#include "platform/settingsstore.h"
#include "testfiles.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using testfiles::contents;
using testfiles::writeFile;

class tst_SettingsStore : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    QString file() const { return m_dir.filePath(QStringLiteral("Solvarin.ini")); }

  private slots:
    void cleanup() { QFile::remove(file()); }

    // Names are escaped so that no name can end its line or its section early.
    void namesRoundTrip_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::newRow("plain") << "Parametrs"
                               << "Puls";
        QTest::newRow("equals sign in the key") << "Parametrs"
                                                << "Puls=evil";
        QTest::newRow("slash and equals in the section") << "Parametrs/Puls=evil"
                                                         << "k";
        QTest::newRow("brackets") << "[x]"
                                  << "]";
        QTest::newRow("comment signs") << ";s"
                                       << "#k";
        QTest::newRow("blanks at the ends") << " s "
                                            << " k ";
        QTest::newRow("Cyrillic") << "Параметры"
                                  << "Ключ";
        QTest::newRow("percent escapes as text") << "%41"
                                                 << "%U0042";
        QTest::newRow("a section named General") << "General"
                                                 << "k";
        QTest::newRow("backslash") << "a\\b"
                                   << "c\\d";
        QTest::newRow("line break") << "a\nb"
                                    << "c\rd";
    }
    void namesRoundTrip()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        const QString value = QStringLiteral("v=1\n[x]");
        {
            SettingsStore store(file());
            store.Write(section, key, value);
            store.Write(QStringLiteral("Parametrs"), QStringLiteral("N"), QStringLiteral("3"));
            QVERIFY(store.Flush());
        }
        const SettingsStore back(file());
        QCOMPARE(back.Read(section, key, QStringLiteral("absent")), value);
        QCOMPARE(back.Read(QStringLiteral("Parametrs"), QStringLiteral("N"), QStringLiteral("absent")),
                 QStringLiteral("3"));
        // Only the entries written are there: nothing else appears from a name.
        QCOMPARE(int(settingsformat::Document::Parse(contents(file())).Entries().size()), 2);
        if (!section.contains(u'/') && !key.contains(u'/')) {
            // QSettings caches a file by path, size and time: rows whose files have the same
            // size and are written within its clock's grain would read the row before. A
            // copy under a name of this row's own is read afresh.
            const QString copy = m_dir.filePath(
                QString::number(qHash(QString::fromUtf8(QTest::currentDataTag()))) + QStringLiteral(".ini"));
            QVERIFY(QFile::copy(file(), copy));
            QSettings qt(copy, QSettings::IniFormat);
            QCOMPARE(qt.value(section + u'/' + key).toString(), value);
        }
    }

    // A hand-edited name reads back as the same entry after the program wrote the file.
    void foreignNameSurvivesAWrite()
    {
        writeFile(file(), "[Parametrs/Puls=evil]\nk=v\n[Parametrs]\nPuls=2\n");
        {
            SettingsStore store(file());
            store.Write(QStringLiteral("Parametrs"), QStringLiteral("Puls"), QStringLiteral("3"));
            QVERIFY(store.Flush());
        }
        const SettingsStore back(file());
        QCOMPARE(back.Read(QStringLiteral("Parametrs"), QStringLiteral("Puls"), QString()),
                 QStringLiteral("3"));
        QCOMPARE(back.Read(QStringLiteral("Parametrs/Puls=evil"), QStringLiteral("k"), QString()),
                 QStringLiteral("v"));
    }

    // Entries of others come back byte for byte, wherever they stand.
    void foreignEntriesKept()
    {
        const QByteArray foreign = "top=1\n"
                                   "\n[Other]\nkey with space = a,b ;x\nCyr%U0439=\"q\\\"\"\n"
                                   "\n[Parametrs]\nExtra=@Variant(\\0)\nN=7\n"
                                   "\n[Other]\nlater=x\n";
        writeFile(file(), foreign);
        SettingsStore store(file());
        QCOMPARE(store.Read(QStringLiteral("Parametrs"), QStringLiteral("N"), QString()),
                 QStringLiteral("7"));
        store.Write(QStringLiteral("Parametrs"), QStringLiteral("N"), QStringLiteral("8"));
        store.Write(QStringLiteral("Parametrs"), QStringLiteral("Rvh"), QStringLiteral("50"));
        QVERIFY(store.Flush());
        QCOMPARE(contents(file()), QByteArray("top=1\n"
                                              "\n[Other]\nkey with space = a,b ;x\nCyr%U0439=\"q\\\"\"\n"
                                              "\n[Parametrs]\nExtra=@Variant(\\0)\nN=8\nRvh=50\n"
                                              "\n[Other]\nlater=x\n"));
    }

    // What is not the program's comes back byte for byte when the program writes its keys:
    // encoding, line ends, comments and lines that mean nothing.
    void hostileFilesKeptByteForByte_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after"); // once N = 7 and Puls = 2 are written
        QTest::newRow("invalid UTF-8 in a foreign key and value")
            << QByteArray("[Other]\nk\xFF\xFE=v\xC3\n[Parametrs]\nN=6\n")
            << QByteArray("[Other]\nk\xFF\xFE=v\xC3\n[Parametrs]\nN=7\nPuls=2\n");
        QTest::newRow("UTF-8 sequence cut by the line end")
            << QByteArray("[Other]\nk=\xE2\x82\r\n\xF0\n[Parametrs]\nN=6\n")
            << QByteArray("[Other]\nk=\xE2\x82\r\n\xF0\n[Parametrs]\nN=7\nPuls=2\n");
        QTest::newRow("a lone CR as line end") << QByteArray("[Other]\rx=1\r[Parametrs]\rN=6\r")
                                               << QByteArray("[Other]\rx=1\r[Parametrs]\rN=7\rPuls=2\r");
        QTest::newRow("CR LF, blanks around the equals sign")
            << QByteArray("[Parametrs]\r\nN = 6\r\n\r\n[Other]\r\n x = 1 \r\n")
            << QByteArray("[Parametrs]\r\nN =7\r\nPuls=2\r\n\r\n[Other]\r\n x = 1 \r\n");
        QTest::newRow("comments of both kinds")
            << QByteArray("; made by hand\n# keep\n[Parametrs]\n; the order\nN=6\n#end")
            << QByteArray("; made by hand\n# keep\n[Parametrs]\n; the order\nN=7\nPuls=2\n#end");
        QTest::newRow("no line end at the end")
            << QByteArray("[Parametrs]\nN=6") << QByteArray("[Parametrs]\nN=7\nPuls=2\n");
        QTest::newRow("byte-order mark, section added")
            << QByteArray("\xEF\xBB\xBFtop=1\n")
            << QByteArray("\xEF\xBB\xBFtop=1\n\n[Parametrs]\nN=7\nPuls=2\n");
        QTest::newRow("broken lines and QSettings escapes")
            << QByteArray("[Parametrs\n=x\nnoequals\n[Parametrs]\nN=\"6\"\nv=\"\\x1F\"\n")
            << QByteArray("[Parametrs\n=x\nnoequals\n[Parametrs]\nN=7\nv=\"\\x1F\"\nPuls=2\n");
    }
    void hostileFilesKeptByteForByte()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        writeFile(file(), before);
        {
            SettingsStore store(file());
            QCOMPARE(store.Read(QStringLiteral("Parametrs"), QStringLiteral("N"), QStringLiteral("6")),
                     QStringLiteral("6"));
            store.Write(QStringLiteral("Parametrs"), QStringLiteral("N"), QStringLiteral("7"));
            store.Write(QStringLiteral("Parametrs"), QStringLiteral("Puls"), QStringLiteral("2"));
            QVERIFY(store.Flush());
        }
        QCOMPARE(contents(file()), after);
        // Written again with the same values: not a byte moves.
        SettingsStore again(file());
        again.Write(QStringLiteral("Parametrs"), QStringLiteral("N"), QStringLiteral("7"));
        QVERIFY(again.Flush());
        QCOMPARE(contents(file()), after);
    }

    // Half a mebibyte of binary: written back as it was, with only the program's lines added.
    void binaryFileKept()
    {
        QByteArray binary(512 * 1024, Qt::Uninitialized);
        quint32 x = 12345;
        for (char &c : binary) {
            x = x * 1664525u + 1013904223u;
            c = char(x >> 24);
        }
        writeFile(file(), binary);
        SettingsStore store(file());
        store.Write(QStringLiteral("Parametrs"), QStringLiteral("N"), QStringLiteral("6"));
        QVERIFY(store.Flush());
        const QByteArray after = contents(file());
        QCOMPARE(after.left(binary.size()), binary);
        QVERIFY2(after.size() <= binary.size() + 20, QByteArray::number(after.size()));
        QCOMPARE(SettingsStore(file()).Read(QStringLiteral("Parametrs"), QStringLiteral("N"), QString()),
                 QStringLiteral("6"));
    }

    // Control characters are written so that QSettings reads the same text: it takes every hex
    // digit after "\x", so a digit that follows one must not join it.
    void controlCharactersReadByQSettings_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("control character before a hex digit") << QStringLiteral("x\x01F");
        QTest::newRow("unit separator before hex letters") << QStringLiteral("\x1f"
                                                                             "abc");
        QTest::newRow("NUL before a digit") << QString(QChar(0)) + QStringLiteral("1");
        QTest::newRow("line ends and tab") << QStringLiteral("a\tb\r\nc");
        QTest::newRow("escape before a non-digit") << QStringLiteral("\x1bxyz");
    }
    void controlCharactersReadByQSettings()
    {
        QFETCH(QString, value);
        const QString path = m_dir.filePath(
            QStringLiteral("ctl%1.ini").arg(qHash(QString::fromUtf8(QTest::currentDataTag()))));
        {
            SettingsStore store(path);
            store.Write(QStringLiteral("Parametrs"), QStringLiteral("Puls"), value);
            QVERIFY(store.Flush());
        }
        QCOMPARE(SettingsStore(path).Read(QStringLiteral("Parametrs"), QStringLiteral("Puls"), QString()),
                 value);
        QSettings qt(path, QSettings::IniFormat);
        QCOMPARE(qt.value(QStringLiteral("Parametrs/Puls")).toString(), value);
    }

    // A file read in part would be cut at the next write: it is refused whole instead.
    void refusedFiles_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("one byte over the limit") << "big";
        QTest::newRow("over 16 MiB") << "huge";
        QTest::newRow("a folder") << "folder";
        QTest::newRow("a named pipe") << "pipe";
    }
    void refusedFiles()
    {
        QFETCH(QString, kind);
        QByteArray bytes;
        if (kind == u"big" || kind == u"huge") {
            bytes = "[Parametrs]\nN=7\n[Other]\nfill=";
            const qint64 size = kind == u"big" ? SettingsStore::MaxFileBytes + 1 : 17 * 1024 * 1024;
            bytes += QByteArray(size - bytes.size() - 1, 'x') + '\n';
            writeFile(file(), bytes);
        } else if (kind == u"folder") {
            QVERIFY(QDir().mkpath(file()));
        } else {
            QCOMPARE(::mkfifo(QFile::encodeName(file()).constData(), 0600), 0);
        }
        SettingsStore store(file());
        QVERIFY(!store.ReadProblem().isEmpty());
        QCOMPARE(store.Read(QStringLiteral("Parametrs"), QStringLiteral("N"), QStringLiteral("3")),
                 QStringLiteral("3"));
        store.Write(QStringLiteral("Parametrs"), QStringLiteral("N"), QStringLiteral("8"));
        QString reason;
        QVERIFY(!store.Flush(&reason));
        QVERIFY2(reason.contains(QStringLiteral("не перезаписан")), qPrintable(reason));
        QVERIFY(reason.contains(store.ReadProblem()));
        if (!bytes.isEmpty())
            QVERIFY(contents(file()) == bytes);
        QDir(file()).removeRecursively();
    }

    void missingFileIsEmpty()
    {
        SettingsStore store(m_dir.filePath(QStringLiteral("new/Solvarin.ini")));
        QVERIFY(store.ReadProblem().isEmpty());
        QCOMPARE(store.Read(QStringLiteral("Parametrs"), QStringLiteral("N"), QStringLiteral("3")),
                 QStringLiteral("3"));
        store.Write(QStringLiteral("Parametrs"), QStringLiteral("N"), QString());
        QVERIFY(store.Flush());
        QCOMPARE(SettingsStore(store.FileName())
                     .Read(QStringLiteral("Parametrs"), QStringLiteral("N"), QStringLiteral("3")),
                 QString());
    }
};

QTEST_GUILESS_MAIN(tst_SettingsStore)
#include "tst_settingsstore.moc"
