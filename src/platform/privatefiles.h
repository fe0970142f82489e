#pragma once
// Files the program writes: a private folder for its temporary file, and whole-file writes
// that replace the target only once the new content is safely on disk.
#include <QByteArray>
#include <QString>
#include <optional>

namespace platform
{

// The user's own runtime directory (mode 0700, owned by the user), or nothing with the
// reason in *error when there is no such directory.
std::optional<QString> PrivateTempDir(QString *error);

// The program's own folder inside the private runtime directory, created with mode 0700:
// other programs share the runtime directory, so a fixed file name there is not ours alone.
// Refused when the name is taken by a link or by a folder of another user.
std::optional<QString> ProgramTempDir(QString *error);

// The one way the program writes a file: write, flush to disk, check, then replace the
// target and sync its folder; on any failure the old file stays byte for byte, no partial
// file remains, and the reason is returned in Russian. The new file takes the old one's
// owner, group and mode where the user may set them; a write-protected file is refused. A
// device or a pipe is written in place, never replaced (a pipe without a reader for some
// seconds is refused); a folder or another special file is refused, and so is a link (at any
// depth of the path), a pipe or a file in a shared sticky folder (such as /tmp) planted by
// another user. Every name the file system takes can be written.
std::optional<QString> WriteWholeFile(const QString &path, const QByteArray &bytes);

// The same with the kind of temporary file chosen: the named one is what file systems
// without unnamed files (NFS, vfat) get.
enum class TempKind { Unnamed, Named };
std::optional<QString> WriteWholeFile(const QString &path, const QByteArray &bytes, TempKind temp);

// The reason for a failed file operation in Russian: the common causes by name, any other
// by its number; systemText is for a failure without a number.
QString FailureReason(int errorNumber, const QString &systemText);

} // namespace platform
