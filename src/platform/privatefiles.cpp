#include "privatefiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace platform
{

namespace
{
const QString ProgramFolder = QStringLiteral("lcfilter");

// errno of the call that just failed, taken before anything else can change it.
std::optional<QString> Failure(int errorNumber, const QFileDevice &file)
{
    return FailureReason(errorNumber, file.errorString());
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
    case ENOTDIR:
        return QStringLiteral("Папка не найдена.");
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

std::optional<QString> WriteWholeFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly))
        return Failure(errno, file);
    // QSaveFile keeps small writes in its buffer, and its commit() can rename the empty file
    // over the target after the buffer failed to reach the disk: so the bytes are flushed
    // and synced here, and the target is replaced only when every step succeeded.
    const auto cancel = [&file](int errorNumber) {
        const auto reason = Failure(errorNumber, file);
        file.cancelWriting();
        return reason;
    };
    errno = 0;
    if (file.write(bytes) != bytes.size())
        return cancel(errno);
    errno = 0;
    if (!file.flush() || file.error() != QFileDevice::NoError)
        return cancel(errno);
    if (::fsync(file.handle()) != 0 && errno != EINVAL && errno != EROFS)
        return cancel(errno);
    errno = 0;
    if (!file.commit())
        return Failure(errno, file);
    return std::nullopt;
}

} // namespace platform
