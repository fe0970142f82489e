#pragma once
// The save dialog behind a replaceable function, so that tests can answer it.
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
};

// Returns the chosen full path, or the empty text when the user cancelled.
using SaveDialogFunction = std::function<QString(QWidget *owner, const SaveDialogRequest &)>;

QString AskSaveFile(QWidget *owner, const SaveDialogRequest &request);

// Replaces the dialog; an empty function restores Qt's own. Returns the previous one.
SaveDialogFunction SetSaveDialog(SaveDialogFunction dialog);

// Qt's own file dialog, modal to the owner: confirmation before replacing a file, and an
// existing folder required.
QString RunQtSaveDialog(QWidget *owner, const SaveDialogRequest &request);

} // namespace platform
