#pragma once
// The exports of the component values window: the HTML parameter table and the 1-bit
// picture, of the design the window shows. A file that
// cannot be written is reported in a message box that names it, and nothing partial is
// left behind.
#include "formats/exportformat.h"

#include <QString>
#include <optional>

class QImage;
class QWidget;

namespace scheme
{

// Each returns true when the file was written, and shows the failure otherwise.
bool WriteHtml(QWidget *owner, const QString &path, const filter::Design &design, filter::Series series);
bool WritePicture(QWidget *owner, const QImage &image, const QString &path);
// Values that leave the double range once rounded to a series make no file; this says so.
void ShowValuesOutOfRange(QWidget *owner, const QString &path);

// The 1-bit picture through the temporary 24-bit "temp.tmp" in tempDir, which is deleted
// afterwards in every case. Returns the reason of a failure.
std::optional<QString> ExportPicture(const QImage &image, const QString &tempDir, const QString &path);

constexpr const char *TempFileName = "temp.tmp";

} // namespace scheme
