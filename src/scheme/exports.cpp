#include "exports.h"

#include "platform/privatefiles.h"
#include "platform/savedialog.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace scheme
{

bool WriteHtml(QWidget *owner, const QString &path, const filter::Design &design, filter::Series series)
{
    const QByteArray table = formats::HtmlTable(design, series);
    if (table.isEmpty()) {
        ShowValuesOutOfRange(owner, path);
        return false;
    }
    return platform::WriteOrReport(owner, path, table);
}

void ShowValuesOutOfRange(QWidget *owner, const QString &path)
{
    platform::ShowWriteFailure(owner, path, QStringLiteral("номиналы вне допустимого диапазона"));
}

namespace
{

// The temporary file goes at the end, whatever happened; a leftover goes at the start.
class TempFile
{
  public:
    explicit TempFile(QString path) : m_path(std::move(path)) { QFile::remove(m_path); }
    ~TempFile() { QFile::remove(m_path); }
    const QString &path() const { return m_path; }

  private:
    QString m_path;
};

} // namespace

std::optional<QString> ExportPicture(const QImage &image, const QString &tempDir, const QString &path)
{
    const TempFile temp(QDir(tempDir).filePath(QLatin1String(TempFileName)));
    QByteArray bmp;
    QBuffer buffer(&bmp);
    if (!buffer.open(QIODevice::WriteOnly) ||
        !image.convertToFormat(QImage::Format_RGB888).save(&buffer, "BMP"))
        return QStringLiteral("не удалось записать временный файл %1")
            .arg(QDir::toNativeSeparators(temp.path()));
    if (const auto failure = platform::WriteWholeFile(temp.path(), bmp))
        return QStringLiteral("не удалось записать временный файл %1: %2")
            .arg(QDir::toNativeSeparators(temp.path()), *failure);
    // Read back without following a link that might have taken the name meanwhile.
    QFile file;
    const int fd = ::open(QFile::encodeName(temp.path()).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0 || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        const int errorNumber = errno;
        if (fd >= 0)
            ::close(fd);
        return QStringLiteral("не удалось прочитать временный файл %1: %2")
            .arg(QDir::toNativeSeparators(temp.path()), platform::FailureReason(errorNumber, QString()));
    }
    const QByteArray source = file.readAll();
    file.close();
    QString reason;
    const auto picture = formats::MonoBmpFromBmp24(source, &reason);
    if (!picture)
        return reason;
    return platform::WriteWholeFile(path, *picture);
}

bool WritePicture(QWidget *owner, const QImage &image, const QString &path)
{
    QString reason;
    const auto tempDir = platform::ProgramTempDir(&reason);
    if (tempDir) {
        if (const auto failure = ExportPicture(image, *tempDir, path))
            reason = *failure;
        else
            return true;
    }
    platform::ShowWriteFailure(owner, path, reason);
    return false;
}

} // namespace scheme
