#pragma once
// One copy of the program per user: a lock file in the user's runtime directory, taken
// before the main dialog is shown and held until the program ends. A lock left by a copy
// that was killed is recognised by its dead process and taken over.
#include <QLockFile>
#include <QString>
#include <memory>

class InstanceLock
{
  public:
    enum class Result {
        Acquired,      // this is the only copy
        HeldByAnother, // another copy runs: end silently
        Unavailable    // no lock could be made (no runtime directory, no permission)
    };

    // The default path is the per-user runtime directory.
    explicit InstanceLock(const QString &path = DefaultPath());
    Result TryAcquire();
    QString Path() const { return m_path; }
    QString ErrorText() const;

    static QString DefaultPath();

  private:
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
};
