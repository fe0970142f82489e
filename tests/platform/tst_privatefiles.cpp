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
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <thread>
#include <unistd.h>

using testfiles::contents;
using testfiles::filesIn;
using testfiles::inChild;
using testfiles::writeFile;

namespace
{

// Gives the file-type bits from lstat, so a link is reported as a link and not as its target;
// gives 0 when the path does not exist.
mode_t kindOf(const QString &path)
{
    struct stat st = {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & S_IFMT) : 0;
}

// A file size limit for as long as it lives, with SIGXFSZ ignored as the program does.
class FileSizeLimit
{
  public:
    // The initialiser ignores SIGXFSZ before the limit is lowered, so going past the limit makes
    // the write fail with EFBIG instead of ending the process. Only the soft limit changes, which
    // lets the destructor raise it again.
    explicit FileSizeLimit(rlim_t bytes) : m_oldHandler(std::signal(SIGXFSZ, SIG_IGN))
    {
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit small = m_old;
        small.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &small);
    }
    // Puts back the old limit and handler, so later tests in the same process write without a
    // limit.
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }

  private:
    void (*m_oldHandler)(int);
    rlimit m_old = {};
};

// 6 + 20000 + 8 = 20014 bytes, well over the 1024-byte limit used below.
const QByteArray Payload = QByteArray("<html>") + QByteArray(20000, 'x') + "</html>\n";
} // namespace

// Lets TempKind be a QTest data column.
Q_DECLARE_METATYPE(platform::TempKind)

class tst_PrivateFiles : public QObject
{
    Q_OBJECT
  private slots:
    // Each listed errno has fixed Russian text, and ENOSPC and EDQUOT share one. An unlisted
    // number gives its number and name, and 0 gives the system text passed as the second argument.
    void failureReason_data()
    {
        QTest::addColumn<int>("errorNumber");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no space") << ENOSPC << "Недостаточно места на диске.";
        QTest::newRow("quota") << EDQUOT << "Недостаточно места на диске.";
        QTest::newRow("no permission") << EACCES << "Нет прав доступа.";
        QTest::newRow("read-only file system") << EROFS << "Файловая система доступна только для чтения.";
        QTest::newRow("not found") << ENOENT << "Папка не найдена.";
        QTest::newRow("a folder") << EISDIR << "Это папка, а не файл.";
        QTest::newRow("part of the path not a folder") << ENOTDIR << "Часть пути — не папка.";
        QTest::newRow("name too long") << ENAMETOOLONG << "Слишком длинное имя файла.";
        QTest::newRow("file size limit") << EFBIG << "Файл больше допустимого размера.";
        QTest::newRow("link loop") << ELOOP
                                   << "Слишком много символических ссылок подряд (возможно, ссылка "
                                      "указывает сама на себя).";
        QTest::newRow("closed or read-only stream") << EBADF << "Поток закрыт или открыт только для чтения.";
        QTest::newRow("no such device, no terminal")
            << ENXIO << "Устройство недоступно (например, у программы нет терминала).";
        QTest::newRow("busy, a mount point")
            << EBUSY << "Файл занят системой (например, на его место подключена другая файловая система).";
        QTest::newRow("input/output error") << EIO << "Ошибка ввода-вывода на устройстве.";
        // 89 is the value Linux gives EDESTADDRREQ; the expected text carries both the number and
        // the name.
        QTest::newRow("anything else: its number and name")
            << EDESTADDRREQ << "Системная ошибка 89 (EDESTADDRREQ).";
        QTest::newRow("no number: the system's text") << 0 << "system text";
    }
    void failureReason()
    {
        QFETCH(int, errorNumber);
        QFETCH(QString, reason);
        QCOMPARE(platform::FailureReason(errorNumber, QStringLiteral("system text")), reason);
    }

    // After replacing, the folder holds only the target, so no temporary file is left.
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
        // A missing parent folder (ENOENT) is reported as a folder not found.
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
        // Only the full file system's .filler and the old file may remain, so no temporary file is
        // left.
        QCOMPARE(filesIn(mount), QStringList({QStringLiteral(".filler"), QStringLiteral("Solvarin.ini")}));
    }

    // The same without root: a file size limit fails the write at the flush.
    void fileSizeLimit()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.bmp"));
        writeFile(path, "old contents");
        // SIGXFSZ is ignored, so the write gets EFBIG instead of a fatal signal. The soft limit of
        // 4096 bytes is under the 8 KiB written.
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
        // This test only needs some reason; fileSizeLimitNamesTheCause checks its text.
        QVERIFY(!failure->isEmpty());
        QCOMPARE(contents(path), QByteArray("old contents"));
        QCOMPARE(filesIn(dir.path()), QStringList{QStringLiteral("a.bmp")});
    }

    // A size limit is the ordinary "too large" message, the old file stays, and neither kind
    // of temporary file is left behind.
    void fileSizeLimitNamesTheCause_data()
    {
        QTest::addColumn<platform::TempKind>("temp");
        QTest::newRow("unnamed temporary file") << platform::TempKind::Unnamed;
        QTest::newRow("named temporary file (NFS, vfat)") << platform::TempKind::Named;
    }
    void fileSizeLimitNamesTheCause()
    {
        QFETCH(platform::TempKind, temp);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("x.json"));
        writeFile(path, "old contents");
        std::optional<QString> failure;
        {
            // The inner scope ends the limit before the checks, which may return early.
            FileSizeLimit limit(1024);
            failure = platform::WriteWholeFile(path, Payload, temp);
        }
        QCOMPARE(failure.value_or(QString()), QStringLiteral("Файл больше допустимого размера."));
        QCOMPARE(contents(path), QByteArray("old contents"));
        QCOMPARE(filesIn(dir.path()), QStringList{QStringLiteral("x.json")});
    }

    void namedTemporaryFileReplacesAndKeepsTheMode()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.html"));
        writeFile(path, "old");
        // The file starts at mode 0640, and the named temporary must end up with the same mode.
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
        QCOMPARE(platform::WriteWholeFile(path, "new", platform::TempKind::Named), std::nullopt);
        QCOMPARE(contents(path), QByteArray("new"));
        // The 0x7777 mask drops the other bits. ReadUser and WriteUser appear as well because the
        // test's own user owns the file.
        QCOMPARE(QFile::permissions(path) & 0x7777, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                                        QFile::ReadUser | QFile::WriteUser);
        QCOMPARE(filesIn(dir.path()), QStringList{QStringLiteral("a.html")});
    }

    // A descriptor named by path ("-o /dev/stdout >> log") is written through as the shell
    // opened it, here to append: the file behind it keeps what it had.
    void ownDescriptorIsWrittenThrough_data()
    {
        QTest::addColumn<QString>("form");
        QTest::newRow("/dev/fd") << "/dev/fd/%1";
        QTest::newRow("/proc/self/fd") << "/proc/self/fd/%1";
    }
    void ownDescriptorIsWrittenThrough()
    {
        QFETCH(QString, form);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("log.txt"));
        writeFile(path, "old\n");
        // An append-only descriptor: a write made through /dev/fd/N must add to the end, not
        // truncate or replace.
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
        QVERIFY(fd >= 0);
        const auto failure = platform::WriteWholeFile(form.arg(fd), "new\n");
        ::close(fd);
        QCOMPARE(failure, std::nullopt);
        QCOMPARE(contents(path), QByteArray("old\nnew\n"));
        QCOMPARE(filesIn(dir.path()), QStringList{QStringLiteral("log.txt")});
        // a closed one is a failure with its reason, not a new file
        QVERIFY(platform::WriteWholeFile(form.arg(fd), "x").has_value());
    }

    // A pipe is written into, as cp does, and stays a pipe.
    void fifoIsWrittenInPlace()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("fifo"));
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        QByteArray received;
        // Opening a FIFO for reading waits for a writer, and readAll ends when that writer closes.
        // The thread therefore collects exactly what the write sent, and join comes before the
        // checks.
        std::thread reader([&] {
            QFile f(path);
            if (f.open(QIODevice::ReadOnly))
                received = f.readAll();
        });
        const auto failure = platform::WriteWholeFile(path, Payload);
        reader.join();
        QCOMPARE(failure, std::nullopt);
        QCOMPARE(received, Payload);
        // The path is still a FIFO, so it was written in place and not renamed over.
        QCOMPARE(kindOf(path), mode_t(S_IFIFO));
        QCOMPARE(filesIn(dir.path()), QStringList{QStringLiteral("fifo")});
    }

    void fifoWithoutReaderIsRefused()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("fifo"));
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        // With no reader the write must fail with its own message instead of waiting for ever.
        QCOMPARE(platform::WriteWholeFile(path, Payload).value_or(QString()),
                 QStringLiteral("Из канала никто не читает."));
        QCOMPARE(kindOf(path), mode_t(S_IFIFO));
    }

    // Devices made in a temporary folder: the null device takes the bytes, the full one
    // refuses them with the true cause; both stay devices.
    void deviceIsWrittenInPlace_data()
    {
        QTest::addColumn<int>("minor");
        QTest::addColumn<QString>("failure");
        // Character device 1:3 is the null device, which takes everything.
        QTest::newRow("null device") << 3 << QString();
        // Character device 1:7 is the full device, whose writes fail with ENOSPC.
        QTest::newRow("full device") << 7 << "Недостаточно места на диске.";
    }
    void deviceIsWrittenInPlace()
    {
        QFETCH(int, minor);
        QFETCH(QString, failure);
        if (geteuid() != 0)
            QSKIP("making a device node needs root");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("device"));
        QCOMPARE(::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0666, makedev(1, unsigned(minor))),
                 0);
        QCOMPARE(platform::WriteWholeFile(path, Payload).value_or(QString()), failure);
        QCOMPARE(kindOf(path), mode_t(S_IFCHR));
        QCOMPARE(filesIn(dir.path()), QStringList{QStringLiteral("device")});
    }

    void folderIsRefused()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("sub"));
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sub")));
        // The refusal must leave what is inside the folder untouched.
        writeFile(dir.filePath(QStringLiteral("sub/kept")), "kept");
        QCOMPARE(platform::WriteWholeFile(path, Payload).value_or(QString()),
                 QStringLiteral("Это папка, а не файл."));
        QCOMPARE(contents(dir.filePath(QStringLiteral("sub/kept"))), QByteArray("kept"));
    }

    // The kernel's protected_symlinks rule: in a sticky world-writable folder a link is
    // followed only when the user or the folder's owner owns it.
    void linkInStickyFolder_data()
    {
        QTest::addColumn<uint>("linkOwner");
        QTest::addColumn<uint>("folderOwner");
        QTest::addColumn<bool>("refused");
        // 12345 only needs to differ from the tester's uid.
        const uint me = geteuid(), other = 12345;
        QTest::newRow("the user's own link") << me << me << false;
        QTest::newRow("planted by another user") << other << me << true;
        QTest::newRow("the folder owner's link") << other << other << false;
    }
    void linkInStickyFolder()
    {
        QFETCH(uint, linkOwner);
        QFETCH(uint, folderOwner);
        QFETCH(bool, refused);
        // Handing a link or folder to another uid takes root.
        if ((linkOwner != geteuid() || folderOwner != geteuid()) && geteuid() != 0)
            QSKIP("a link or a folder of another user needs root");
        QTemporaryDir dir;
        const QString victim = dir.filePath(QStringLiteral("bashrc"));
        writeFile(victim, "victim");
        const QString shared = dir.filePath(QStringLiteral("shared"));
        const QByteArray sharedName = QFile::encodeName(shared);
        QCOMPARE(::mkdir(sharedName.constData(), 0777), 0);
        QCOMPARE(::chmod(sharedName.constData(), 01777), 0);
        const QByteArray link = QFile::encodeName(shared + QStringLiteral("/filter.html"));
        QCOMPARE(::symlink(QFile::encodeName(victim).constData(), link.constData()), 0);
        // lchown changes the link itself, not the file it leads to; gid −1 leaves the group as it
        // is.
        QCOMPARE(::lchown(link.constData(), linkOwner, gid_t(-1)), 0);
        QCOMPARE(::chown(sharedName.constData(), folderOwner, gid_t(-1)), 0);

        const auto failure = platform::WriteWholeFile(QString::fromUtf8(link), "new");
        QCOMPARE(bool(failure), refused);
        QCOMPARE(contents(victim), refused ? QByteArray("victim") : QByteArray("new"));
        // Refused or not, the link stays a link: the write went through it and did not replace it.
        QCOMPARE(kindOf(QString::fromUtf8(link)), mode_t(S_IFLNK));
        if (refused)
            QVERIFY2(failure->contains(QStringLiteral("другому пользователю")), qPrintable(*failure));
    }

    void linkLoopNamesTheCause()
    {
        QTemporaryDir dir;
        const QByteArray a = QFile::encodeName(dir.filePath(QStringLiteral("a")));
        const QByteArray b = QFile::encodeName(dir.filePath(QStringLiteral("b")));
        // a and b point at each other, so resolving either ends in ELOOP.
        QCOMPARE(::symlink(b.constData(), a.constData()), 0);
        QCOMPARE(::symlink(a.constData(), b.constData()), 0);
        QVERIFY(platform::WriteWholeFile(QString::fromUtf8(a), "x")
                    .value_or(QString())
                    .startsWith(QStringLiteral("Слишком много символических ссылок")));
    }

    // /proc exists but takes no new files: that is not a missing folder.
    void folderThatTakesNoFiles()
    {
        // The parent folder /proc exists but no file can be created or replaced there, so the
        // reason must not be a missing folder.
        const auto failure = platform::WriteWholeFile(QStringLiteral("/proc/version"), "x");
        QVERIFY(failure);
        QVERIFY2(*failure != QStringLiteral("Папка не найдена."), qPrintable(*failure));
    }

    // Every name the file system takes can be written, new or replacing, whatever kind of
    // temporary file: the temporary name is never the longer one. A name of 256 bytes is the
    // name's own fault, and said so.
    void longNames_data()
    {
        QTest::addColumn<platform::TempKind>("temp");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("replacing");
        // Ж takes 2 bytes in UTF-8: 123 × 2 + 4 = 250 bytes.
        const QString cyrillic = QString(123, QChar(0x0416)) + QStringLiteral(".txt");   // 250 bytes
        // 251 + 4 = 255 bytes, the longest name common Linux file systems take.
        const QString longest = QString(251, QLatin1Char('a')) + QStringLiteral(".txt"); // 255 bytes
        for (const auto temp : {platform::TempKind::Unnamed, platform::TempKind::Named}) {
            const char *kind = temp == platform::TempKind::Unnamed ? "unnamed" : "named";
            QTest::addRow("%s: 123 Cyrillic letters, new", kind) << temp << cyrillic << false;
            QTest::addRow("%s: 123 Cyrillic letters, replacing", kind) << temp << cyrillic << true;
            QTest::addRow("%s: 255 bytes, new", kind) << temp << longest << false;
            QTest::addRow("%s: 255 bytes, replacing", kind) << temp << longest << true;
        }
    }
    void longNames()
    {
        QFETCH(platform::TempKind, temp);
        QFETCH(QString, name);
        QFETCH(bool, replacing);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        if (replacing)
            writeFile(path, "old");
        QCOMPARE(platform::WriteWholeFile(path, Payload, temp), std::nullopt);
        QCOMPARE(contents(path), Payload);
        QCOMPARE(filesIn(dir.path()), QStringList{name});

        // Pads the name with x to exactly 256 bytes: 6 more for the Cyrillic name, 1 more for the
        // 255-byte one.
        const QString tooLong = dir.filePath(name + QString(256 - name.toUtf8().size(), QLatin1Char('x')));
        QCOMPARE(platform::WriteWholeFile(tooLong, Payload, temp).value_or(QString()),
                 QStringLiteral("Слишком длинное имя файла."));
        // The rejected name creates nothing, not even a temporary file.
        QCOMPARE(filesIn(dir.path()), QStringList{name});
    }

    // The system's own failures of a write reach the user in Russian: a stream open for
    // reading only ("-o /dev/stdin < file"), a terminal the program has not ("setsid"), a
    // file with another file system mounted over it.
    void readOnlyStream()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("in.txt"));
        writeFile(path, "input\n");
        // A read-only descriptor: writing through /dev/fd/N is expected to fail with EBADF.
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        QVERIFY(fd >= 0);
        const auto failure = platform::WriteWholeFile(QStringLiteral("/dev/fd/%1").arg(fd), Payload);
        ::close(fd);
        QCOMPARE(failure.value_or(QString()), QStringLiteral("Поток закрыт или открыт только для чтения."));
        QCOMPARE(contents(path), QByteArray("input\n"));
    }

    void noTerminal()
    {
        // setsid runs in a child, so only the child loses its controlling terminal; /dev/tty then
        // gives ENXIO.
        const auto failure = inChild([]() -> std::optional<QString> {
            if (::setsid() < 0)
                return QStringLiteral("<no new session>");
            return platform::WriteWholeFile(QStringLiteral("/dev/tty"), Payload);
        });
        QCOMPARE(failure.value_or(QString()),
                 QStringLiteral("Устройство недоступно (например, у программы нет терминала)."));
    }

    void mountedOver()
    {
        if (geteuid() != 0)
            QSKIP("a bind mount needs root");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("target.txt"));
        const QString other = dir.filePath(QStringLiteral("other.txt"));
        writeFile(path, "under\n");
        writeFile(other, "mounted\n");
        const QByteArray name = QFile::encodeName(path);
        // Binds other.txt over target.txt; the path then shows the mounted file, and renaming onto
        // a mount point fails with EBUSY.
        if (::mount(QFile::encodeName(other).constData(), name.constData(), nullptr, MS_BIND, nullptr) != 0)
            QSKIP("bind mount failed");
        const auto failure = platform::WriteWholeFile(path, Payload);
        // Read before unmounting, to see what the mounted file holds after the attempt.
        const QByteArray seen = contents(path);
        ::umount2(name.constData(), MNT_DETACH);
        QCOMPARE(failure.value_or(QString()),
                 QStringLiteral("Файл занят системой (например, на его место подключена другая файловая "
                                "система)."));
        QCOMPARE(seen, QByteArray("mounted\n"));
        // The file underneath keeps its old bytes as well.
        QCOMPARE(contents(path), QByteArray("under\n"));
        QCOMPARE(filesIn(dir.path()),
                 QStringList({QStringLiteral("other.txt"), QStringLiteral("target.txt")}));
    }
};

QTEST_GUILESS_MAIN(tst_PrivateFiles)
#include "tst_privatefiles.moc"
