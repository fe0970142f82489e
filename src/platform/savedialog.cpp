#include "savedialog.h"

#include "privatefiles.h"
#include "settingsstore.h"
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QSettings>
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

// Qt's file dialog keeps its history and last folder in "QtProject.conf" of the user's
// configuration folder whenever one is destroyed, through QSettings' native format; the
// program keeps its own folder instead. Nothing else here uses that format, so its files go
// where none can be made.
void KeepNoQtDialogHistory()
{
    static const bool done = [] {
        for (QSettings::Scope scope : {QSettings::UserScope, QSettings::SystemScope})
            QSettings::setPath(QSettings::NativeFormat, scope, QStringLiteral("/dev/null"));
        return true;
    }();
    Q_UNUSED(done);
}

QString StoredFolder()
{
    const QString folder =
        SettingsStore().Read(QLatin1String(SaveFolderSection), QLatin1String(SaveFolderKey), {});
    // A folder removed since, or an old settings file without the key: the working folder.
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QString();
}

void StoreFolder(const QString &chosenPath)
{
    SettingsStore store;
    store.Write(QLatin1String(SaveFolderSection), QLatin1String(SaveFolderKey),
                QFileInfo(chosenPath).absolutePath());
    QString reason;
    if (!store.Flush(&reason)) // only a convenience: the next dialog opens elsewhere
        qWarning("lcfilter: the save folder was not kept in %s: %s", qPrintable(store.FileName()),
                 qPrintable(reason));
}

} // namespace

QString AskSaveFile(QWidget *owner, SaveDialogRequest request)
{
    if (request.startFolder.isEmpty())
        request.startFolder = StoredFolder();
    const SaveDialogFunction &dialog = currentDialog();
    const QString path = dialog ? dialog(owner, request) : RunQtSaveDialog(owner, request);
    if (!path.isEmpty())
        StoreFolder(path);
    return path;
}

SaveDialogFunction SetSaveDialog(SaveDialogFunction dialog)
{
    return std::exchange(currentDialog(), std::move(dialog));
}

QString RunQtSaveDialog(QWidget *owner, const SaveDialogRequest &request)
{
    KeepNoQtDialogHistory();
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
    // Qt would open in the folder its last dialog visited; without a kept folder the
    // program's own rule holds: the working folder.
    dialog.setDirectory(request.startFolder.isEmpty() ? QDir::currentPath() : request.startFolder);
    dialog.selectFile(request.defaultName);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    const QStringList files = dialog.selectedFiles();
    return files.isEmpty() ? QString() : files.first();
}

QString SaveFilter(const QString &extension)
{
    const QString kind = extension == QLatin1String("html")  ? QStringLiteral("Странички HTML")
                         : extension == QLatin1String("cir") ? QStringLiteral("Схема SPICE")
                         : extension == QLatin1String("csv") ? QStringLiteral("Таблицы CSV")
                         : extension == QLatin1String("png") ? QStringLiteral("Рисунки PNG")
                                                             : QStringLiteral("Файлы Рисунков");
    return kind + QStringLiteral("  (*.") + extension + u')';
}

QString AskSavePath(QWidget *owner, const QString &defaultName, const QString &extension)
{
    SaveDialogRequest request;
    request.title = QStringLiteral("Сохранение Файла");
    request.filter = SaveFilter(extension);
    request.defaultName = defaultName;
    request.defaultSuffix = extension;
    return AskSaveFile(owner, request);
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

bool WriteOrReport(QWidget *owner, const QString &path, const QByteArray &bytes)
{
    if (const auto failure = WriteWholeFile(path, bytes)) {
        ShowWriteFailure(owner, path, *failure);
        return false;
    }
    return true;
}

} // namespace platform
