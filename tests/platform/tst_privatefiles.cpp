// The one file-write helper: the old file survives every failure, nothing partial stays
// behind, and the reason is given in Russian.
#include "platform/privatefiles.h"

#include "fullfilesystem.h"
#include "testfiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <csignal>
#include <sys/resource.h>

using testfiles::contents;
using testfiles::writeFile;

namespace
{

QStringList filesIn(const QString &dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}
} // namespace

class tst_PrivateFiles : public QObject
{
    Q_OBJECT
  private slots:
    void failureReason_data()
    {
        QTest::addColumn<int>("errorNumber");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no space") << ENOSPC << "Недостаточно места на диске.";
        QTest::newRow("quota") << EDQUOT << "Недостаточно места на диске.";
        QTest::newRow("no permission") << EACCES << "Нет прав доступа.";
        QTest::newRow("read-only file system") << EROFS << "Файловая система доступна только для чтения.";
        QTest::newRow("not found") << ENOENT << "Папка не найдена.";
        QTest::newRow("anything else: the system's text") << EIO << "system text";
    }
    void failureReason()
    {
        QFETCH(int, errorNumber);
        QFETCH(QString, reason);
        QCOMPARE(platform::FailureReason(errorNumber, QStringLiteral("system text")), reason);
    }

    void writesAndReplaces()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.html"));
        writeFile(path, "old");
        QCOMPARE(platform::WriteWholeFile(path, "new"), std::nullopt);
        QCOMPARE(contents(path), QByteArray("new"));
        QCOMPARE(filesIn(dir.path()), QStringList{QStringLiteral("a.html")});
    }

    void missingFolder()
    {
        QTemporaryDir dir;
        const auto failure = platform::WriteWholeFile(dir.filePath(QStringLiteral("no/a.html")), "x");
        QCOMPARE(failure.value_or(QString()), QStringLiteral("Папка не найдена."));
    }

    // Small writes stay in QSaveFile's buffer until the commit; the failure must still stop
    // the old file from being replaced.
    void fullDisk_data()
    {
        QTest::addColumn<int>("size");
        QTest::newRow("buffered, one page more than is free") << 8 * 1024;
        QTest::newRow("written at once") << 200 * 1024;
    }
    void fullDisk()
    {
        QFETCH(int, size);
        QTemporaryDir dir;
        const QString mount = dir.filePath(QStringLiteral("full"));
        testsupport::FullFileSystem fs(mount);
        const QString path = QDir(mount).filePath(QStringLiteral("Solvarin.ini"));
        if (fs.mounted())
            writeFile(path, "old contents");
        REQUIRE_FULL_FILE_SYSTEM(fs, 1);
        const auto failure = platform::WriteWholeFile(path, QByteArray(size, 'n'));
        QCOMPARE(failure.value_or(QString()), QStringLiteral("Недостаточно места на диске."));
        QCOMPARE(contents(path), QByteArray("old contents"));
        QCOMPARE(filesIn(mount), QStringList({QStringLiteral(".filler"), QStringLiteral("Solvarin.ini")}));
    }

    // The same without root: a file size limit fails the write at the flush.
    void fileSizeLimit()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.bmp"));
        writeFile(path, "old contents");
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit old = {};
        QCOMPARE(::getrlimit(RLIMIT_FSIZE, &old), 0);
        rlimit small = old;
        small.rlim_cur = 4096;
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
        const auto failure = platform::WriteWholeFile(path, QByteArray(8 * 1024, 'n'));
        ::setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);
        QVERIFY(failure);
        QVERIFY(!failure->isEmpty());
        QCOMPARE(contents(path), QByteArray("old contents"));
        QCOMPARE(filesIn(dir.path()), QStringList{QStringLiteral("a.bmp")});
    }
};

QTEST_GUILESS_MAIN(tst_PrivateFiles)
#include "tst_privatefiles.moc"
