#include "instancelock.h"

#include <QDir>
#include <QStandardPaths>

QString InstanceLock::DefaultPath()
{
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        return QString();
    return QDir(dir).filePath(QStringLiteral("Solvarin-lcfilter.lock"));
}

InstanceLock::InstanceLock(const QString &path) : m_path(path) {}

InstanceLock::Result InstanceLock::TryAcquire()
{
    if (m_path.isEmpty())
        return Result::Unavailable;
    m_lock = std::make_unique<QLockFile>(m_path);
    // The lock lives as long as the program: never call it stale for its age, only for a
    // dead owner.
    m_lock->setStaleLockTime(0);
    if (m_lock->tryLock(0))
        return Result::Acquired;
    return m_lock->error() == QLockFile::LockFailedError ? Result::HeldByAnother : Result::Unavailable;
}

QString InstanceLock::ErrorText() const
{
    if (m_path.isEmpty())
        return QStringLiteral("no runtime directory for the single-instance lock");
    if (!m_lock)
        return QString();
    switch (m_lock->error()) {
    case QLockFile::NoError:
        return QString();
    case QLockFile::LockFailedError:
        return QStringLiteral("%1 is held by another copy").arg(m_path);
    case QLockFile::PermissionError:
        return QStringLiteral("no permission to create %1").arg(m_path);
    case QLockFile::UnknownError:
        break;
    }
    return QStringLiteral("cannot create %1").arg(m_path);
}
