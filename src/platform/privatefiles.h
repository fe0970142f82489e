#pragma once
// Files the program writes: a private directory for its temporary file, and whole-file
// writes that replace the target only once the new content is complete.
#include <QByteArray>
#include <QString>
#include <optional>

namespace platform
{

// The user's own runtime directory (mode 0700, owned by the user), or nothing with the
// reason in *error when there is no such directory.
std::optional<QString> PrivateTempDir(QString *error);

// Writes the bytes through QSaveFile: on failure the old file stays whole, no partial file
// remains, and the reason is returned.
std::optional<QString> WriteWholeFile(const QString &path, const QByteArray &bytes);

} // namespace platform
