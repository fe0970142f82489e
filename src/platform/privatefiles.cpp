#include "privatefiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>
#include <variant>

namespace platform
{

namespace
{
const QString ProgramFolder = QStringLiteral("lcfilter");
constexpr int MaxLinkHops = 40; // the kernel's own limit

std::optional<QString> Failure(int errorNumber)
{
    return FailureReason(errorNumber, QString());
}

QByteArray FolderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}

// The kernel's protected_symlinks rule: a link in a sticky world-writable folder is followed
// only for its owner or the folder's. The program resolves links itself, so the kernel never
// sees the link and the rule is applied here.
bool MayFollow(const QByteArray &link, const struct stat &linkStat)
{
    struct stat folder = {};
    if (::stat(FolderOf(link).constData(), &folder) != 0)
        return false;
    const bool shared = (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH);
    return !shared || linkStat.st_uid == geteuid() || linkStat.st_uid == folder.st_uid;
}

// The file a write to a path lands on, every link followed.
struct Target {
    QByteArray path;
    struct stat st = {};
    bool exists = false;
};

std::variant<Target, QString> ResolveTarget(const QByteArray &path)
{
    Target t;
    t.path = path;
    for (int hop = 0;; ++hop) {
        if (::lstat(t.path.constData(), &t.st) != 0) {
            if (errno != ENOENT)
                return FailureReason(errno, QString());
            return t;
        }
        if (!S_ISLNK(t.st.st_mode)) {
            t.exists = true;
            return t;
        }
        if (hop == MaxLinkHops)
            return FailureReason(ELOOP, QString());
        if (!MayFollow(t.path, t.st))
            return QStringLiteral("Ссылка в общей папке принадлежит другому пользователю, запись по ней "
                                  "запрещена.");
        QByteArray link(PATH_MAX, Qt::Uninitialized);
        const ssize_t n = ::readlink(t.path.constData(), link.data(), size_t(link.size()));
        if (n < 0)
            return FailureReason(errno, QString());
        link.truncate(n);
        t.path = link.startsWith('/') ? link : FolderOf(t.path) + '/' + link;
    }
}

// What a write puts into the file, given its descriptor: false, errno set, on failure.
using Content = std::function<bool(int fd)>;

bool WriteAll(int fd, const QByteArray &bytes)
{
    const char *data = bytes.constData();
    size_t left = size_t(bytes.size());
    while (left > 0) {
        const ssize_t n = ::write(fd, data, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        left -= size_t(n);
    }
    return true;
}

// A device or a pipe is the user's way of sending the bytes somewhere: written as it is, as
// cp does, never replaced. A reader of a pipe gets a few seconds to come; a pipe nobody reads
// from is then refused rather than waited on for ever.
std::optional<QString> WriteInPlace(const Target &t, const Content &content)
{
    constexpr int ReaderWaitSteps = 500, StepMicroseconds = 10000;
    int fd = -1;
    for (int step = 0; step < ReaderWaitSteps; ++step) {
        fd = ::open(t.path.constData(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0 || errno != ENXIO || !S_ISFIFO(t.st.st_mode))
            break;
        ::usleep(StepMicroseconds);
    }
    if (fd < 0)
        return errno == ENXIO && S_ISFIFO(t.st.st_mode) ? QStringLiteral("Из канала никто не читает.")
                                                        : FailureReason(errno, QString());
    const int flags = ::fcntl(fd, F_GETFL);
    std::optional<QString> failure;
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0 || !content(fd))
        failure = Failure(errno);
    if (::close(fd) != 0 && !failure && errno != EINTR)
        failure = Failure(errno);
    return failure;
}

// The descriptor of this process that a path names, as "/dev/stdout", "/dev/fd/3" or
// "/proc/self/fd/3" do: the shell opened it (perhaps to append), so the bytes go there and the
// file behind it is never replaced.
std::optional<int> OwnDescriptor(const QByteArray &path)
{
    static const std::pair<const char *, int> streams[] = {
        {"/dev/stdin", 0}, {"/dev/stdout", 1}, {"/dev/stderr", 2}};
    for (const auto &[name, fd] : streams)
        if (path == name)
            return fd;
    for (const QByteArray &folder : {QByteArray("/dev/fd/"), QByteArray("/proc/self/fd/"),
                                     "/proc/" + QByteArray::number(::getpid()) + "/fd/"}) {
        if (!path.startsWith(folder))
            continue;
        bool number = false;
        const int fd = path.mid(folder.size()).toInt(&number);
        return number && fd >= 0 ? std::optional<int>(fd) : std::nullopt;
    }
    return std::nullopt;
}

std::optional<QString> WriteToDescriptor(int fd, const Content &content)
{
    if (::fcntl(fd, F_GETFD) < 0 || !content(fd))
        return Failure(errno);
    return std::nullopt;
}

// A new file beside the target that nobody else sees: unnamed where the file system allows
// it, so that not even a crash leaves it behind; named, and removed on failure, elsewhere.
struct TempFile {
    int fd = -1;
    QByteArray name; // empty while unnamed
};

QByteArray TempName(const QByteArray &target)
{
    return target + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 36) + ".tmp";
}

std::optional<TempFile> CreateTemp(const QByteArray &folder, const QByteArray &target, bool unnamed,
                                   int *errorNumber)
{
    if (unnamed) {
        const int fd = ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        if (fd >= 0)
            return TempFile{fd, {}};
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
            *errorNumber = errno;
            return std::nullopt;
        }
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray name = TempName(target);
        const int fd = ::open(name.constData(), O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0)
            return TempFile{fd, name};
        if (errno != EEXIST) {
            *errorNumber = errno;
            return std::nullopt;
        }
    }
    *errorNumber = EEXIST;
    return std::nullopt;
}

// Gives the unnamed file a name beside the target, so that a rename can put it in place.
bool GiveName(TempFile &temp, const QByteArray &target)
{
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(temp.fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray name = TempName(target);
        if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) == 0) {
            temp.name = name;
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    errno = EEXIST;
    return false;
}

// The rename is durable only once the folder that holds it is on disk.
bool SyncFolder(const QByteArray &folder)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return true; // a folder one may write but not read: nothing more can be done
    const bool synced = ::fsync(fd) == 0 || errno == EINVAL || errno == EROFS;
    const int error = errno;
    ::close(fd);
    errno = error;
    return synced;
}

// Why no file can be made in a folder, told apart from a folder that is not there (/proc).
QString CreateFailure(int errorNumber, const QByteArray &folder)
{
    struct stat st = {};
    if (errorNumber == ENOENT && ::stat(folder.constData(), &st) == 0 && S_ISDIR(st.st_mode))
        return QStringLiteral("В этой папке нельзя создавать файлы.");
    return FailureReason(errorNumber, QString());
}

std::optional<QString> ReplaceRegular(const Target &t, const Content &content, bool unnamedTemp)
{
    const QByteArray folder = FolderOf(t.path);
    int errorNumber = 0;
    auto temp = CreateTemp(folder, t.path, unnamedTemp, &errorNumber);
    if (!temp)
        return CreateFailure(errorNumber, folder);
    const auto fail = [&temp](int error, bool open = true) {
        if (open)
            ::close(temp->fd);
        if (!temp->name.isEmpty())
            ::unlink(temp->name.constData());
        return Failure(error);
    };
    if (t.exists && ::fchmod(temp->fd, t.st.st_mode & 07777) != 0)
        return fail(errno);
    if (!content(temp->fd))
        return fail(errno);
    if (::fsync(temp->fd) != 0 && errno != EINVAL && errno != EROFS)
        return fail(errno);
    if (temp->name.isEmpty() && !GiveName(*temp, t.path))
        return fail(errno);
    if (::close(temp->fd) != 0 && errno != EINTR)
        return fail(errno, false);
    if (::rename(temp->name.constData(), t.path.constData()) != 0)
        return fail(errno, false);
    if (!SyncFolder(folder))
        return Failure(errno);
    return std::nullopt;
}

} // namespace

QString FailureReason(int errorNumber, const QString &systemText)
{
    switch (errorNumber) {
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("Недостаточно места на диске.");
    case EACCES:
    case EPERM:
        return QStringLiteral("Нет прав доступа.");
    case EROFS:
        return QStringLiteral("Файловая система доступна только для чтения.");
    case ENOENT:
        return QStringLiteral("Папка не найдена.");
    case ENOTDIR:
        return QStringLiteral("Часть пути — не папка.");
    case EISDIR:
        return QStringLiteral("Это папка, а не файл.");
    case ENAMETOOLONG:
        return QStringLiteral("Слишком длинное имя файла.");
    case EFBIG:
        return QStringLiteral("Файл больше допустимого размера.");
    case EPIPE:
        return QStringLiteral("Принимающая программа закрыла канал.");
    case ELOOP:
        return QStringLiteral("Слишком много символических ссылок подряд (возможно, ссылка указывает "
                              "сама на себя).");
    default:
        break;
    }
    if (!systemText.isEmpty())
        return systemText;
    return errorNumber ? QString::fromLocal8Bit(strerror(errorNumber))
                       : QStringLiteral("Неизвестная ошибка.");
}

std::optional<QString> PrivateTempDir(QString *error)
{
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    const QFileInfo info(dir);
    const auto othersMayEnter = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                                QFile::WriteOther | QFile::ExeOther;
    QString problem;
    if (dir.isEmpty() || !info.isDir())
        problem = QStringLiteral("нет личного временного каталога");
    else if (info.isSymLink() || info.ownerId() != uint(geteuid()) || (info.permissions() & othersMayEnter))
        problem = QStringLiteral("временный каталог %1 доступен другим пользователям").arg(dir);
    if (!problem.isEmpty()) {
        if (error)
            *error = problem;
        return std::nullopt;
    }
    return dir;
}

std::optional<QString> ProgramTempDir(QString *error)
{
    const auto base = PrivateTempDir(error);
    if (!base)
        return std::nullopt;
    const QString dir = QDir(*base).filePath(ProgramFolder);
    const QByteArray name = QFile::encodeName(dir);
    QString problem;
    struct stat st = {};
    if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST)
        problem = QStringLiteral("не удаётся создать временный каталог %1: %2")
                      .arg(QDir::toNativeSeparators(dir), FailureReason(errno, QString()));
    else if (::lstat(name.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid())
        problem = QStringLiteral("временный каталог %1 не принадлежит программе")
                      .arg(QDir::toNativeSeparators(dir));
    else if ((st.st_mode & 07777) != 0700 && ::chmod(name.constData(), 0700) != 0)
        problem = QStringLiteral("временный каталог %1 доступен другим пользователям")
                      .arg(QDir::toNativeSeparators(dir));
    if (!problem.isEmpty()) {
        if (error)
            *error = problem;
        return std::nullopt;
    }
    return dir;
}

// The one write path, whatever the content.
static std::optional<QString> WriteContent(const QString &path, const Content &content, TempKind temp)
{
    const QByteArray name = QFile::encodeName(path);
    if (name.isEmpty())
        return Failure(ENOENT);
    if (const auto fd = OwnDescriptor(name))
        return WriteToDescriptor(*fd, content);
    const auto resolved = ResolveTarget(name);
    if (const auto *refusal = std::get_if<QString>(&resolved))
        return *refusal;
    const Target &t = std::get<Target>(resolved);
    if (!t.exists || S_ISREG(t.st.st_mode))
        return ReplaceRegular(t, content, temp == TempKind::Unnamed);
    if (S_ISCHR(t.st.st_mode) || S_ISFIFO(t.st.st_mode))
        return WriteInPlace(t, content);
    if (S_ISDIR(t.st.st_mode))
        return Failure(EISDIR);
    return QStringLiteral("Это не обычный файл, заменять его нельзя.");
}

std::optional<QString> WriteWholeFile(const QString &path, const QByteArray &bytes)
{
    return WriteWholeFile(path, bytes, TempKind::Unnamed);
}

std::optional<QString> WriteWholeFile(const QString &path, const QByteArray &bytes, TempKind temp)
{
    return WriteContent(
        path, [&bytes](int fd) { return WriteAll(fd, bytes); }, temp);
}

std::optional<QString> WriteInPieces(const QString &path,
                                     const std::function<bool(const PieceSink &)> &pieces)
{
    return WriteContent(
        path,
        [&pieces](int fd) { return pieces([fd](const QByteArray &piece) { return WriteAll(fd, piece); }); },
        TempKind::Unnamed);
}

} // namespace platform
