#include "privatefiles.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <unistd.h>

namespace platform
{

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

std::optional<QString> WriteWholeFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return reason;
    }
    if (!file.commit())
        return file.errorString();
    return std::nullopt;
}

} // namespace platform
