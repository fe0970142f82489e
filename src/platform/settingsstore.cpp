#include "settingsstore.h"

#include "privatefiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QIODevice>
#include <QStandardPaths>
#include <QStringList>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// The whole file, or the reason it cannot be had whole; a missing file is an empty one.
std::optional<QByteArray> ReadWholeFile(const QString &fileName, QString *problem)
{
    // Not blocking: a pipe in the file's place must not hold up the start.
    const int fd = ::open(QFile::encodeName(fileName).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            return QByteArray();
        *problem = platform::FailureReason(errno, QString());
        return std::nullopt;
    }
    struct stat st = {};
    QByteArray bytes;
    if (::fstat(fd, &st) != 0)
        *problem = platform::FailureReason(errno, QString());
    else if (S_ISDIR(st.st_mode))
        *problem = QStringLiteral("Это папка, а не файл.");
    else if (!S_ISREG(st.st_mode))
        *problem = QStringLiteral("Это не обычный файл.");
    else if (st.st_size > SettingsStore::MaxFileBytes)
        *problem = QStringLiteral("Файл больше %1 байт.").arg(SettingsStore::MaxFileBytes);
    else {
        // One byte more than allowed tells a file that grew since fstat().
        bytes.resize(SettingsStore::MaxFileBytes + 1);
        qint64 got = 0;
        while (got < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + got, size_t(bytes.size() - got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                *problem = platform::FailureReason(errno, QString());
                break;
            }
            if (n == 0)
                break;
            got += n;
        }
        if (problem->isEmpty() && got > SettingsStore::MaxFileBytes)
            *problem = QStringLiteral("Файл больше %1 байт.").arg(SettingsStore::MaxFileBytes);
        bytes.truncate(got);
    }
    ::close(fd);
    if (!problem->isEmpty())
        return std::nullopt;
    return bytes;
}

} // namespace

SettingsStore::SettingsStore()
    : SettingsStore(QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
                        .filePath(QStringLiteral("Solvarin/Solvarin.ini")))
{
}

SettingsStore::SettingsStore(const QString &fileName) : m_fileName(fileName)
{
    Load();
}

void SettingsStore::Load()
{
    if (const auto bytes = ReadWholeFile(m_fileName, &m_readProblem))
        m_document = settingsformat::Document::Parse(*bytes);
}

QString SettingsStore::Read(const QString &section, const QString &key, const QString &defaultText) const
{
    return m_document.Value(section, key).value_or(defaultText);
}

void SettingsStore::Write(const QString &section, const QString &key, const QString &text)
{
    m_document.SetValue(section, key, text);
    m_changed = true;
}

namespace
{
// Beside the settings file, and in the user's runtime folder for when that file system is
// full: a note there lasts until the session ends, which covers most quits by a signal.
QStringList NoteFileNames(const QString &settingsFile)
{
    QStringList names{settingsFile + QStringLiteral(".unsaved")};
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!runtime.isEmpty()) {
        const QByteArray id =
            QCryptographicHash::hash(QFile::encodeName(settingsFile), QCryptographicHash::Sha1).toHex().left(16);
        names << QDir(runtime).filePath(QStringLiteral("lcfilter-settings-%1.unsaved").arg(QLatin1String(id)));
    }
    return names;
}
} // namespace

bool SettingsStore::LeaveNotSavedNote(const QString &reason) const
{
    for (const QString &note : NoteFileNames(m_fileName))
        if (!platform::WriteWholeFile(note, reason.toUtf8()))
            return true;
    return false;
}

QString SettingsStore::TakeNotSavedNote() const
{
    for (const QString &note : NoteFileNames(m_fileName)) {
        QString problem;
        const auto bytes = ReadWholeFile(note, &problem);
        if (bytes && bytes->isEmpty())
            continue; // none
        ::unlink(QFile::encodeName(note).constData());
        // A note that cannot be read still says that something was lost.
        return bytes ? QString::fromUtf8(*bytes).trimmed() : problem;
    }
    return QString();
}

bool SettingsStore::Flush(QString *reason)
{
    auto fail = [reason](const QString &why) {
        if (reason)
            *reason = why;
        return false;
    };
    if (!m_readProblem.isEmpty())
        return fail(QStringLiteral("Файл не удалось прочитать целиком при запуске (%1), поэтому он не "
                                   "перезаписан.")
                        .arg(m_readProblem));
    if (!m_changed)
        return true;
    const QByteArray bytes = m_document.Serialise();
    if (bytes.size() > MaxFileBytes)
        return fail(QStringLiteral("Параметры заняли бы больше %1 байт.").arg(MaxFileBytes));
    const QString folder = QFileInfo(m_fileName).absolutePath();
    if (!QDir().mkpath(folder))
        return fail(QStringLiteral("Не удаётся создать папку %1.").arg(QDir::toNativeSeparators(folder)));
    if (const auto failure = platform::WriteWholeFile(m_fileName, bytes))
        return fail(*failure);
    m_changed = false;
    return true;
}
