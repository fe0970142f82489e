#include "exports.h"

#include "platform/privatefiles.h"
#include "platform/savedialog.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QMessageBox>

namespace scheme
{

QString AskSavePath(QWidget *owner, const QString &defaultName, const QString &extension)
{
    platform::SaveDialogRequest request;
    request.title = QStringLiteral("Сохранение Файла");
    request.filter = SaveFilter(extension);
    request.defaultName = defaultName;
    request.defaultSuffix = extension;
    return platform::AskSaveFile(owner, request);
}

void ShowWriteFailure(QWidget *owner, const QString &path, const QString &reason)
{
    auto *box = new QMessageBox(
        QMessageBox::Warning, QStringLiteral("Сохранение Файла"),
        QStringLiteral("Файл не сохранён:\n%1\n\n%2").arg(QDir::toNativeSeparators(path), reason),
        QMessageBox::Ok, owner);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::ApplicationModal);
    box->show();
}

bool WriteHtml(QWidget *owner, const QString &path, const filter::Design &design, filter::Series series)
{
    const QByteArray bytes = HtmlTable(design, series);
    if (const auto failure = platform::WriteWholeFile(path, bytes)) {
        ShowWriteFailure(owner, path, *failure);
        return false;
    }
    return true;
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
    if (!image.convertToFormat(QImage::Format_RGB888).save(temp.path(), "BMP"))
        return QStringLiteral("не удалось записать временный файл %1")
            .arg(QDir::toNativeSeparators(temp.path()));
    QFile file(temp.path());
    if (!file.open(QIODevice::ReadOnly))
        return file.errorString();
    const QByteArray source = file.readAll();
    file.close();
    QString reason;
    const auto picture = MonoBmpFromBmp24(source, &reason);
    if (!picture)
        return reason;
    return platform::WriteWholeFile(path, *picture);
}

bool WritePicture(QWidget *owner, const QImage &image, const QString &path)
{
    QString reason;
    const auto tempDir = platform::PrivateTempDir(&reason);
    if (tempDir) {
        if (const auto failure = ExportPicture(image, *tempDir, path))
            reason = *failure;
        else
            return true;
    }
    ShowWriteFailure(owner, path, reason);
    return false;
}

} // namespace scheme
