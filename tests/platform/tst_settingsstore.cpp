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
        QTest::newRow("slash at the end of the key") << "Parametrs"
                                                     << "k/";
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
        QTest::newRow("a quoted value over lines in another section")
            << QByteArray("[Other]\nk=\"abc\n[Parametrs]\nN=11\n\"\n")
            << QByteArray("[Other]\nk=\"abc\n[Parametrs]\nN=11\n\"\n\n[Parametrs]\nN=7\nPuls=2\n");
        QTest::newRow("a quote open at the end, closed before the lines added")
            << QByteArray("[Other]\nk=\"abc") << QByteArray("[Other]\nk=\"abc\"\n\n[Parametrs]\nN=7\nPuls=2\n");
        QTest::newRow("a backslash at the end, given a blank to take")
            << QByteArray("[Other]\nk=abc\\") << QByteArray("[Other]\nk=abc\\ \n\n[Parametrs]\nN=7\nPuls=2\n");
        QTest::newRow("the program's value carried over a line end, replaced whole")
            << QByteArray("[Parametrs]\nN=6\\\n\n[Other]\nx=1\n")
            << QByteArray("[Parametrs]\nN=7\nPuls=2\n[Other]\nx=1\n");
        QTest::newRow("a comment after the program's value")
            << QByteArray("[Parametrs]\nN=6 ;keep\n") << QByteArray("[Parametrs]\nN=7;keep\nPuls=2\n");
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

    // Lines, sections and values are where QSettings' INI reader finds them, so that no line of
    // another's value is read as the program's; QSettings itself is the reference.
    void boundariesAsQSettings_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("key"); // in Parametrs, or "/key" at the top level
        QTest::addColumn<QString>("value"); // "(none)" when QSettings has no such key
        const QString none = QStringLiteral("(none)");
        QTest::newRow("a quoted value over lines in another section")
            << QByteArray("[Other]\nk=\"abc\n[Parametrs]\nN=11\n\"\n") << "N" << none;
        QTest::newRow("a line end escaped with a backslash")
            << QByteArray("[Other]\nk=abc\\\n[Parametrs]\nN=11\n") << "N" << none;
        QTest::newRow("a quote opened in a line with '#'")
            << QByteArray("[Parametrs]\n#x=\"\nN=11\n\"\n") << "N" << none;
        QTest::newRow("a header after a byte-order mark is no header")
            << QByteArray("[Other]\n\xEF\xBB\xBF[Parametrs]\nN=11\n") << "N" << none;
        QTest::newRow("a quoted header") << QByteArray("[Other]=\"\n[Parametrs]\nN=11\n\"\n") << "N" << none;
        QTest::newRow("the program's value over lines")
            << QByteArray("[Parametrs]\nN=\"1\n2\"\n") << "N" << QStringLiteral("1\n2");
        QTest::newRow("a comment after the value") << QByteArray("[Parametrs]\nN=5 ;6\n") << "N" << "5";
        QTest::newRow("quotes in the middle, blanks kept")
            << QByteArray("[Parametrs]\nN= x\"y z\"w \n") << "N" << "xy zw ";
        QTest::newRow("blanks cut without quotes") << QByteArray("[Parametrs]\nN=\t a b \t\n") << "N" << "a b";
        QTest::newRow("octal, unknown and question-mark escapes")
            << QByteArray("[Parametrs]\nN=a\\0\\101\\q\\?z\\x\n") << "N"
            << QString(QStringLiteral("a") + QChar(0) + QStringLiteral("A?z"));
        QTest::newRow("hex escape of any length") << QByteArray("[Parametrs]\nN=\\x000041g\n") << "N" << "Ag";
        QTest::newRow("a byte-order mark before a key") << QByteArray("[Parametrs]\n\xEF\xBB\xBFN=5\n") << "N"
                                                         << "5";
        QTest::newRow("a key in escapes") << QByteArray("[Parametrs]\n%4E=5\n") << "N" << "5";
        QTest::newRow("an equals sign in quotes in the key")
            << QByteArray("[Parametrs]\nN\"=1\"=5\n") << "N\"=1\"" << "5";
        QTest::newRow("a doubled at sign") << QByteArray("[Parametrs]\nN=@@x\n") << "N" << "@x";
        QTest::newRow("a text with a NUL, as QSettings writes it")
            << QByteArray("[Parametrs]\nN=@String(a\\0b)\n") << "N" << QString(QStringLiteral("a") + QChar(0) + u'b');
        // A header without a name opens a section apart from the top level: its keys do not
        // replace the top level's.
        QTest::newRow("an empty header") << QByteArray("K=a\n[]\nK=b\n") << "/K" << "a";
        QTest::newRow("an unclosed header") << QByteArray("K=a\n[\nK=b\n") << "/K" << "a";
        QTest::newRow("a blank header, then the top level again")
            << QByteArray("K=a\n[ ]\nK=b\n[General]\nK=c\n") << "/K" << "c";
        QTest::newRow("a backslash takes the first half of a line end")
            << QByteArray("[Parametrs]\nM=1\\\n\r\nN=2") << "N" << "2";
        QTest::newRow("the key only after an empty header") << QByteArray("[]\nK=b\n") << "/K" << none;
    }
    void boundariesAsQSettings()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, key);
        QFETCH(QString, value);
        const QString path = m_dir.filePath(
            QStringLiteral("b%1.ini").arg(qHash(QString::fromUtf8(QTest::currentDataTag()))));
        writeFile(path, bytes);
        const QString absent = QStringLiteral("(none)");
        // A key from the top level is given as "/key".
        const QString section = key.startsWith(u'/') ? QString() : QStringLiteral("Parametrs");
        key = key.mid(key.startsWith(u'/') ? 1 : 0);
        QSettings qt(path, QSettings::IniFormat);
        QCOMPARE(qt.value(section.isEmpty() ? key : section + u'/' + key, absent).toString(), value);
        QCOMPARE(SettingsStore(path).Read(section, key, absent), value);
    }

    // Every code point reads back as written, written by the program and read by QSettings, and
    // written by QSettings and read by the program.
    void valuesRoundTripThroughQSettings_data()
    {
        QTest::addColumn<QString>("value");
        QString units;
        for (uint u = 0; u <= 0xFFFF; ++u)
            units += QChar(char16_t(u));
        QTest::newRow("every UTF-16 code unit, lone surrogates too") << units;
        QString planes;
        for (char32_t u = 0x10000; u <= 0x10FFFF; u += 0x1001)
            planes += QString::fromUcs4(&u, 1);
        QTest::newRow("the other planes") << planes;
        const QChar bom(0xFEFF);
        QTest::newRow("U+FEFF first") << QString(bom) + QStringLiteral("5");
        QTest::newRow("U+FEFF alone") << QString(bom);
        QTest::newRow("U+FEFF after an escape") << QStringLiteral("\t") + bom + QStringLiteral("a");
        QTest::newRow("U+FEFF last, before a hex digit") << QStringLiteral("a") + bom + QStringLiteral("F");
        QTest::newRow("blanks at the ends") << QStringLiteral(" \t a \t ");
        QTest::newRow("at sign first") << QStringLiteral("@Variant(x)");
        QTest::newRow("list-like") << QStringLiteral("a, b,c");
    }
    void valuesRoundTripThroughQSettings()
    {
        QFETCH(QString, value);
        const QString tag = QString::number(qHash(QString::fromUtf8(QTest::currentDataTag())));
        const QString ours = m_dir.filePath(QStringLiteral("ours%1.ini").arg(tag));
        {
            SettingsStore store(ours);
            store.Write(QStringLiteral("Parametrs"), QStringLiteral("N"), value);
            QVERIFY(store.Flush());
        }
        QCOMPARE(QSettings(ours, QSettings::IniFormat).value(QStringLiteral("Parametrs/N")).toString(), value);
        QCOMPARE(SettingsStore(ours).Read(QStringLiteral("Parametrs"), QStringLiteral("N"), QString()), value);

        // UTF-8 cannot carry a lone surrogate, so QSettings cannot write one.
        QString valid = value;
        for (qsizetype i = 0; i < valid.size(); ++i)
            if (valid[i].isSurrogate() && !(valid[i].isHighSurrogate() && i + 1 < valid.size() &&
                                            valid[i + 1].isLowSurrogate()) &&
                !(valid[i].isLowSurrogate() && i > 0 && valid[i - 1].isHighSurrogate()))
                valid[i] = QChar(u'?');
        const QString theirs = m_dir.filePath(QStringLiteral("theirs%1.ini").arg(tag));
        {
            QSettings qt(theirs, QSettings::IniFormat);
            qt.setValue(QStringLiteral("Parametrs/N"), valid);
        }
        QCOMPARE(SettingsStore(theirs).Read(QStringLiteral("Parametrs"), QStringLiteral("N"), QString()), valid);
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
