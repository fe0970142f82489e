// The save dialog's folder: it opens where the user last saved, kept in the program's own
// settings file, and Qt's file dialog leaves no history file of its own.
#include "platform/savedialog.h"
#include "platform/settingsstore.h"

#include <QApplication>
#include <QDirIterator>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

namespace
{
// Runs answer on the file dialog once it is open and modal.
void AnswerDialog(std::function<void(QFileDialog *)> answer)
{
    auto *poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, answer] {
        if (auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
            poll->stop();
            poll->deleteLater();
            answer(dialog);
        }
    });
    poll->start();
}

platform::SaveDialogRequest Request()
{
    return {QStringLiteral("Сохранение Файла"),
            QStringLiteral("Странички HTML  (*.html)"),
            QStringLiteral("N_Bat_3_15kHz_50om"),
            QStringLiteral("html"),
            {}};
}

QString ConfigHome()
{
    return qEnvironmentVariable("XDG_CONFIG_HOME");
}

QString IniPath()
{
    return ConfigHome() + QStringLiteral("/Solvarin/Solvarin.ini");
}

void WriteIni(const QByteArray &text)
{
    QDir().mkpath(ConfigHome() + QStringLiteral("/Solvarin"));
    QFile f(IniPath());
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}

QStringList FilesUnder(const QString &folder)
{
    QStringList files;
    for (QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();)
        files << QDir(folder).relativeFilePath(it.next());
    return files;
}
} // namespace

class TestSaveDialog : public QObject
{
    Q_OBJECT
    QTemporaryDir m_work; // the working folder
    QTemporaryDir m_saved;

  private slots:
    void saveFilter()
    {
        QCOMPARE(platform::SaveFilter(QStringLiteral("html")), QStringLiteral("Странички HTML  (*.html)"));
        QCOMPARE(platform::SaveFilter(QStringLiteral("bmp")), QStringLiteral("Файлы Рисунков  (*.bmp)"));
        QCOMPARE(platform::SaveFilter(QStringLiteral("HTML")), QStringLiteral("Файлы Рисунков  (*.HTML)"));
    }

    void initTestCase() { QVERIFY(QDir::setCurrent(m_work.path())); }

    void startFolder_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<bool>("inSavedFolder");
        const QByteArray inputs = "[Parametrs]\nN=7\nFgran=15\n";
        QTest::newRow("kept folder") << inputs + "SaveFolder=" + m_saved.path().toUtf8() + "\n" << true;
        QTest::newRow("old file without the key") << inputs << false;
        QTest::newRow("folder removed since") << inputs + "SaveFolder=" + m_saved.path().toUtf8() + "/gone\n"
                                              << false;
        QTest::newRow("no settings file") << QByteArray() << false;
    }
    void startFolder()
    {
        QFETCH(QByteArray, ini);
        QFETCH(bool, inSavedFolder);
        QFile::remove(IniPath());
        if (!ini.isEmpty())
            WriteIni(ini);
        QString opened;
        AnswerDialog([&](QFileDialog *d) {
            opened = d->directory().absolutePath();
            d->reject();
        });
        QCOMPARE(platform::AskSaveFile(nullptr, Request()), QString());
        QCOMPARE(opened, QDir(inSavedFolder ? m_saved.path() : m_work.path()).absolutePath());
        // A cancel keeps nothing, and the inputs stay as they were.
        const SettingsStore store;
        QCOMPARE(store.Read(QStringLiteral("Parametrs"), QStringLiteral("N"), QStringLiteral("none")),
                 ini.isEmpty() ? QStringLiteral("none") : QStringLiteral("7"));
        QCOMPARE(QFile::exists(IniPath()), !ini.isEmpty());
    }

    void chosenFolderIsKeptAndQtKeepsNoHistory()
    {
        WriteIni("[Parametrs]\nN=7\n");
        QTemporaryDir other;
        const QString chosen = other.filePath(QStringLiteral("table.html"));
        AnswerDialog([&](QFileDialog *d) {
            // Typed, as the folder's listing that loads meanwhile may replace a selection.
            d->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(chosen);
            QMetaObject::invokeMethod(d, "accept", Qt::QueuedConnection);
        });
        QCOMPARE(platform::AskSaveFile(nullptr, Request()), chosen);
        const SettingsStore store;
        QCOMPARE(store.Read(QStringLiteral("Parametrs"), QStringLiteral("SaveFolder"), {}), other.path());
        QCOMPARE(store.Read(QStringLiteral("Parametrs"), QStringLiteral("N"), {}), QStringLiteral("7"));

        QString opened;
        AnswerDialog([&](QFileDialog *d) {
            opened = d->directory().absolutePath();
            d->reject();
        });
        platform::AskSaveFile(nullptr, Request());
        QCOMPARE(opened, QDir(other.path()).absolutePath());
        QCOMPARE(FilesUnder(ConfigHome()), QStringList{QStringLiteral("Solvarin/Solvarin.ini")});
    }

    void testDialogSeesTheStartFolder()
    {
        WriteIni("[Parametrs]\nSaveFolder=" + m_saved.path().toUtf8() + "\n");
        QString seen;
        platform::SetSaveDialog([&](QWidget *, const platform::SaveDialogRequest &r) {
            seen = r.startFolder;
            return QString();
        });
        platform::AskSaveFile(nullptr, Request());
        platform::SetSaveDialog({});
        QCOMPARE(seen, m_saved.path());
    }
};

int main(int argc, char **argv)
{
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    QApplication app(argc, argv);
    TestSaveDialog test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_savedialog.moc"
