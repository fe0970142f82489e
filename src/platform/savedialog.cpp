#include "savedialog.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <utility>

namespace platform
{

namespace
{

SaveDialogFunction &currentDialog()
{
    static SaveDialogFunction dialog;
    return dialog;
}

// Qt's dialog accepts a name in a folder that does not exist; this one keeps the user in
// the dialog instead.
class ExistingFolderDialog : public QFileDialog
{
  public:
    using QFileDialog::QFileDialog;

    void accept() override
    {
        const QStringList files = selectedFiles();
        if (!files.isEmpty()) {
            const QFileInfo chosen(files.first());
            if (!chosen.isDir() && !chosen.absoluteDir().exists()) {
                QMessageBox::warning(this, windowTitle(),
                                     QStringLiteral("Папка не существует:\n%1")
                                         .arg(QDir::toNativeSeparators(chosen.absolutePath())));
                return;
            }
        }
        QFileDialog::accept();
    }
};

} // namespace

QString AskSaveFile(QWidget *owner, const SaveDialogRequest &request)
{
    const SaveDialogFunction &dialog = currentDialog();
    return dialog ? dialog(owner, request) : RunQtSaveDialog(owner, request);
}

SaveDialogFunction SetSaveDialog(SaveDialogFunction dialog)
{
    return std::exchange(currentDialog(), std::move(dialog));
}

QString RunQtSaveDialog(QWidget *owner, const SaveDialogRequest &request)
{
    ExistingFolderDialog dialog(owner, request.title);
    dialog.setOption(QFileDialog::DontUseNativeDialog); // the folder check above needs our accept()
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(request.filter);
    // Qt collapses the blanks of a filter's text; the list shows it exactly as given.
    if (auto *types = dialog.findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
        types && types->count() == 1)
        types->setItemText(0, request.filter);
    dialog.setDefaultSuffix(request.defaultSuffix);
    dialog.selectFile(request.defaultName);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    const QStringList files = dialog.selectedFiles();
    return files.isEmpty() ? QString() : files.first();
}

} // namespace platform
