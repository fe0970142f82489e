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
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <variant>
#include <vector>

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

// A descriptor closed when it goes out of scope.
class UniqueFd
{
  public:
    explicit UniqueFd(int fd = -1) : m_fd(fd) {}
    UniqueFd(UniqueFd &&other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    UniqueFd &operator=(UniqueFd &&other) noexcept
    {
        std::swap(m_fd, other.m_fd);
        return *this;
    }
    UniqueFd(const UniqueFd &) = delete;
    UniqueFd &operator=(const UniqueFd &) = delete;
    ~UniqueFd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    int get() const { return m_fd; }
    explicit operator bool() const { return m_fd >= 0; }

  private:
    int m_fd;
};

// The kernel's protected_symlinks, protected_fifos and protected_regular rules: in a sticky
// world-writable folder (/tmp) a link, a pipe or a file is used only when it belongs to the
// user or to the folder's owner; anything else there may have been planted by another user.
bool PlantedByAnother(int folder, const struct stat &entry)
{
    struct stat st = {};
    if (::fstat(folder, &st) != 0)
        return true;
    const bool shared = (st.st_mode & S_ISVTX) && (st.st_mode & S_IWOTH);
    return shared && entry.st_uid != geteuid() && entry.st_uid != st.st_uid;
}

QString PlantedRefusal(mode_t kind)
{
    if (S_ISLNK(kind))
        return QStringLiteral("Ссылка в общей папке принадлежит другому пользователю, запись по ней "
                              "запрещена.");
    if (S_ISFIFO(kind))
        return QStringLiteral("Канал в общей папке принадлежит другому пользователю, запись в него "
                              "запрещена.");
    return QStringLiteral("Файл в общей папке принадлежит другому пользователю, заменять его нельзя.");
}

// The file a write to a path lands on: the folder that holds it, kept open so that nothing
// swapped in on the way afterwards is followed, and its name there.
struct Target {
    UniqueFd folder;
    QByteArray name;
    struct stat st = {};
    bool exists = false;
};

// The names of a path pushed so that the first is taken next.
void PushNames(std::vector<QByteArray> &pending, const QByteArray &path)
{
    const QList<QByteArray> names = path.split('/');
    for (auto it = names.rbegin(); it != names.rend(); ++it)
        pending.push_back(*it);
}

std::variant<UniqueFd, QString> OpenStart(const QByteArray &path)
{
    UniqueFd fd(::open(path.startsWith('/') ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!fd)
        return FailureReason(errno, QString());
    return fd;
}

// The link's text, or nothing with errno set.
std::optional<QByteArray> ReadLink(int folder, const QByteArray &name)
{
    QByteArray text(PATH_MAX, Qt::Uninitialized);
    const ssize_t n = ::readlinkat(folder, name.constData(), text.data(), size_t(text.size()));
    if (n < 0)
        return std::nullopt;
    text.truncate(n);
    return text;
}

// The path walked one name at a time, every link resolved here rather than by the kernel, so
// that the shared-folder rules hold for a link at any depth even where the system does not
// enforce them.
std::variant<Target, QString> ResolveTarget(const QByteArray &path)
{
    auto start = OpenStart(path);
    if (auto *refusal = std::get_if<QString>(&start))
        return *refusal;
    Target t{std::get<UniqueFd>(std::move(start)), {}, {}, false};
    const bool folderNamed = path.endsWith('/');
    std::vector<QByteArray> pending;
    PushNames(pending, path);
    for (int hops = 0; !pending.empty();) {
        const QByteArray name = pending.back();
        pending.pop_back();
        if (name.isEmpty() || name == ".")
            continue;
        const bool last = pending.empty();
        if (::fstatat(t.folder.get(), name.constData(), &t.st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (!last || errno != ENOENT || folderNamed)
                return FailureReason(errno, QString());
            t.name = name;
            return t;
        }
        if (S_ISLNK(t.st.st_mode)) {
            if (++hops > MaxLinkHops)
                return FailureReason(ELOOP, QString());
            if (PlantedByAnother(t.folder.get(), t.st))
                return PlantedRefusal(t.st.st_mode);
            const auto link = ReadLink(t.folder.get(), name);
            if (!link)
                return FailureReason(errno, QString());
            PushNames(pending, *link);
            if (link->startsWith('/'))
                t.folder = UniqueFd(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
        } else if (last && !folderNamed) {
            t.name = name;
            t.exists = true;
            return t;
        } else if (!S_ISDIR(t.st.st_mode)) {
            return FailureReason(ENOTDIR, QString());
        } else if (!last) {
            t.folder = UniqueFd(
                ::openat(t.folder.get(), name.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        }
        if (!t.folder)
            return FailureReason(errno, QString());
    }
    return FailureReason(EISDIR, QString());
}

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
std::optional<QString> WriteInPlace(const Target &t, const QByteArray &bytes)
{
    constexpr int ReaderWaitSteps = 500, StepMicroseconds = 10000;
    int fd = -1;
    for (int step = 0; step < ReaderWaitSteps; ++step) {
        fd = ::openat(t.folder.get(), t.name.constData(),
                      O_WRONLY | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
        if (fd >= 0 || errno != ENXIO || !S_ISFIFO(t.st.st_mode))
            break;
        ::usleep(StepMicroseconds);
    }
    if (fd < 0)
        return errno == ENXIO && S_ISFIFO(t.st.st_mode) ? QStringLiteral("Из канала никто не читает.")
                                                        : FailureReason(errno, QString());
    const int flags = ::fcntl(fd, F_GETFL);
    std::optional<QString> failure;
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0 || !WriteAll(fd, bytes))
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

std::optional<QString> WriteToDescriptor(int fd, const QByteArray &bytes)
{
    if (::fcntl(fd, F_GETFD) < 0 || !WriteAll(fd, bytes))
        return Failure(errno);
    return std::nullopt;
}

// A new file beside the target that nobody else sees: unnamed where the file system allows
// it, so that not even a crash leaves it behind; named, and removed on failure, elsewhere.
struct TempFile {
    int fd = -1;
    QByteArray name; // empty while unnamed
};

// Fourteen bytes, the shortest limit any file system still in use puts on a name, so that
// every name the target's file system takes can be written, whatever its length.
QByteArray TempName()
{
    QByteArray name = QByteArrayLiteral(".lcf");
    for (int i = 0; i < 10; ++i)
        name += "0123456789abcdefghijklmnopqrstuvwxyz"[QRandomGenerator::global()->bounded(36)];
    return name;
}

std::optional<TempFile> CreateTemp(int folder, bool unnamed, int *errorNumber)
{
    if (unnamed) {
        const int fd = ::openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        if (fd >= 0)
            return TempFile{fd, {}};
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
            *errorNumber = errno;
            return std::nullopt;
        }
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray name = TempName();
        const int fd =
            ::openat(folder, name.constData(), O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW | O_CLOEXEC, 0666);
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
bool GiveName(TempFile &temp, int folder)
{
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(temp.fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray name = TempName();
        if (::linkat(AT_FDCWD, self.constData(), folder, name.constData(), AT_SYMLINK_FOLLOW) == 0) {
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
bool SyncFolder(int folder)
{
    const int fd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return true; // a folder one may write but not read: nothing more can be done
    const bool synced = ::fsync(fd) == 0 || errno == EINVAL || errno == EROFS;
    const int error = errno;
    ::close(fd);
    errno = error;
    return synced;
}

// Why no file can be made in a folder, told apart from a folder that is not there (/proc):
// the folder is open, so it is there.
QString CreateFailure(int errorNumber)
{
    if (errorNumber == ENOENT)
        return QStringLiteral("В этой папке нельзя создавать файлы.");
    return FailureReason(errorNumber, QString());
}

// Taking away the write permission is the owner's word that the file stays as it is; a
// replacement asks only the folder, so the file's own permission is asked here. Even root is
// held to a file no one may write.
std::optional<QString> WriteProtection(const Target &t)
{
    if ((t.st.st_mode & 0222) != 0 &&
        ::faccessat(t.folder.get(), t.name.constData(), W_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW) == 0)
        return std::nullopt;
    if ((t.st.st_mode & 0222) != 0 && errno != EACCES && errno != EPERM)
        return Failure(errno);
    return QStringLiteral("Файл защищён от записи.");
}

// A replaced file is a new file: it is given the old one's owner, group and mode as far as
// the user may give them, so that root replacing a user's file leaves it that user's. Where
// the group cannot be kept its bits are cut to the others', so that no new group gains more.
// Set-id bits are not carried over, as any write clears them.
bool TakeOwnerAndMode(int fd, const struct stat &old)
{
    const bool groupKept =
        ::fchown(fd, old.st_uid, old.st_gid) == 0 || ::fchown(fd, uid_t(-1), old.st_gid) == 0;
    mode_t mode = old.st_mode & 01777;
    if (!groupKept)
        mode &= ~S_IRWXG | ((mode & S_IRWXO) << 3);
    return ::fchmod(fd, mode) == 0;
}

std::optional<QString> ReplaceRegular(const Target &t, const QByteArray &bytes, bool unnamedTemp)
{
    if (t.exists)
        if (auto refusal = WriteProtection(t))
            return refusal;
    const int folder = t.folder.get();
    int errorNumber = 0;
    auto temp = CreateTemp(folder, unnamedTemp, &errorNumber);
    if (!temp)
        return CreateFailure(errorNumber);
    const auto fail = [&temp, folder](int error, bool open = true) {
        if (open)
            ::close(temp->fd);
        if (!temp->name.isEmpty())
            ::unlinkat(folder, temp->name.constData(), 0);
        return Failure(error);
    };
    if (t.exists && !TakeOwnerAndMode(temp->fd, t.st))
        return fail(errno);
    if (!WriteAll(temp->fd, bytes))
        return fail(errno);
    if (::fsync(temp->fd) != 0 && errno != EINVAL && errno != EROFS)
        return fail(errno);
    if (temp->name.isEmpty() && !GiveName(*temp, folder))
        return fail(errno);
    if (::close(temp->fd) != 0 && errno != EINTR)
        return fail(errno, false);
    if (::renameat(folder, temp->name.constData(), folder, t.name.constData()) != 0)
        return fail(errno, false);
    if (!SyncFolder(folder))
        return Failure(errno);
    return std::nullopt;
}

// The common causes of a failed file operation, by name.
const std::pair<int, const char *> KnownReasons[] = {
    {ENOSPC, "Недостаточно места на диске."},
    {EDQUOT, "Недостаточно места на диске."},
    {EACCES, "Нет прав доступа."},
    {EPERM, "Нет прав доступа."},
    {EROFS, "Файловая система доступна только для чтения."},
    {ENOENT, "Папка не найдена."},
    {ENOTDIR, "Часть пути — не папка."},
    {EISDIR, "Это папка, а не файл."},
    {ENAMETOOLONG, "Слишком длинное имя файла."},
    {EFBIG, "Файл больше допустимого размера."},
    {EPIPE, "Принимающая программа закрыла канал."},
    {ELOOP, "Слишком много символических ссылок подряд (возможно, ссылка указывает сама на себя)."},
    {EBADF, "Поток закрыт или открыт только для чтения."},
    {ENXIO, "Устройство недоступно (например, у программы нет терминала)."},
    {EBUSY, "Файл занят системой (например, на его место подключена другая файловая система)."},
    {ETXTBSY, "Файл занят: это выполняемая программа."},
    {EIO, "Ошибка ввода-вывода на устройстве."},
    {EAGAIN, "Приёмник сейчас не принимает данные."},
    {EMFILE, "Открыто слишком много файлов."},
    {ENFILE, "Открыто слишком много файлов."},
    {ENOMEM, "Недостаточно памяти."},
    {ENODEV, "Устройство не найдено."},
    {EOPNOTSUPP, "Файловая система не поддерживает эту операцию."},
    {EEXIST, "Такое имя уже занято."},
};

} // namespace

QString FailureReason(int errorNumber, const QString &systemText)
{
    for (const auto &[number, text] : KnownReasons)
        if (number == errorNumber)
            return QString::fromUtf8(text);
    if (errorNumber != 0) {
        const char *name = strerrorname_np(errorNumber);
        return name ? QStringLiteral("Системная ошибка %1 (%2).").arg(errorNumber).arg(QLatin1String(name))
                    : QStringLiteral("Системная ошибка %1.").arg(errorNumber);
    }
    return systemText.isEmpty() ? QStringLiteral("Неизвестная ошибка.") : systemText;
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

std::optional<QString> WriteWholeFile(const QString &path, const QByteArray &bytes)
{
    return WriteWholeFile(path, bytes, TempKind::Unnamed);
}

std::optional<QString> WriteWholeFile(const QString &path, const QByteArray &bytes, TempKind temp)
{
    const QByteArray name = QFile::encodeName(path);
    if (name.isEmpty())
        return Failure(ENOENT);
    if (const auto fd = OwnDescriptor(name))
        return WriteToDescriptor(*fd, bytes);
    const auto resolved = ResolveTarget(name);
    if (const auto *refusal = std::get_if<QString>(&resolved))
        return *refusal;
    const Target &t = std::get<Target>(resolved);
    if (t.exists && (S_ISREG(t.st.st_mode) || S_ISFIFO(t.st.st_mode)) &&
        PlantedByAnother(t.folder.get(), t.st))
        return PlantedRefusal(t.st.st_mode);
    if (!t.exists || S_ISREG(t.st.st_mode))
        return ReplaceRegular(t, bytes, temp == TempKind::Unnamed);
    if (S_ISCHR(t.st.st_mode) || S_ISFIFO(t.st.st_mode))
        return WriteInPlace(t, bytes);
    if (S_ISDIR(t.st.st_mode))
        return Failure(EISDIR);
    return QStringLiteral("Это не обычный файл, заменять его нельзя.");
}

} // namespace platform
