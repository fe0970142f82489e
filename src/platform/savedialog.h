#pragma once
// The save dialog behind a replaceable function, so that tests can answer it, and the
// reporting of a file that could not be written.
#include <QString>
#include <functional>

class QWidget;

namespace platform
{

struct SaveDialogRequest {
    QString title;
    QString filter;        // one filter, "Description  (*.ext)"
    QString defaultName;   // offered file name, no folder
    QString defaultSuffix; // appended when the user gives no extension
    QString startFolder;   // where the dialog opens; empty: the working folder
};

// Returns the chosen full path, or the empty text when the user cancelled.
using SaveDialogFunction = std::function<QString(QWidget *owner, const SaveDialogRequest &)>;

// The dialog starts in the folder last saved to, which the program's settings keep.
QString AskSaveFile(QWidget *owner, SaveDialogRequest request);

// The settings key of that folder, in the section of the main dialog's inputs.
constexpr const char *SaveFolderSection = "Parametrs";
constexpr const char *SaveFolderKey = "SaveFolder";

// Replaces the dialog; an empty function restores Qt's own. Returns the previous one.
SaveDialogFunction SetSaveDialog(SaveDialogFunction dialog);

// Qt's own file dialog, modal to the owner: confirmation before replacing a file, and an
// existing folder required. It leaves no history file of Qt's own behind.
QString RunQtSaveDialog(QWidget *owner, const SaveDialogRequest &request);

// The filter the save dialog offers for a file's extension: "Странички HTML  (*.html)".
QString SaveFilter(const QString &extension);

// The save dialog, modal to owner: "Сохранение Файла", one filter, the default name; the
// chosen path with the extension added, or the empty text on cancel.
QString AskSavePath(QWidget *owner, const QString &defaultName, const QString &extension);

// Writes the whole file, nothing partial left behind; true when it was written, and the
// failure shown otherwise.
bool WriteOrReport(QWidget *owner, const QString &path, const QByteArray &bytes);

// A message box, modal to the application, that names the file and the reason.
void ShowWriteFailure(QWidget *owner, const QString &path, const QString &reason);

} // namespace platform
