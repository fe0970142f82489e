#include "startup.h"

#include "frmdialog.h"
#include "platform/appfont.h"
#include "platform/appicon.h"
#include "platform/instancelock.h"
#include "platform/quitsignals.h"

#include <QApplication>
#include <QDialog>
#include <QLibraryInfo>
#include <QThread>
#include <QTimer>
#include <QTranslator>

namespace
{
bool quitPending = false;
bool closingOnSignal = false;

void ActOnQuit(int topLoopLevel)
{
    if (QThread::currentThread()->loopLevel() > topLoopLevel) {
        // Inside a nested loop: cancel what runs it and look again once it has returned.
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
        else if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
            dialog->reject();
        else if (QWidget *modal = QApplication::activeModalWidget())
            modal->close();
        QTimer::singleShot(10, [topLoopLevel] { ActOnQuit(topLoopLevel); });
        return;
    }
    quitPending = false;
    if (DialogRef::loaded()) {
        closingOnSignal = true;
        DialogRef::get()->Unload();
        closingOnSignal = false;
    } else
        QCoreApplication::quit();
}
} // namespace

void RequestQuit(int topLoopLevel)
{
    if (quitPending)
        return; // already on its way
    quitPending = true;
    ActOnQuit(topLoopLevel);
}

bool ClosingOnSignal()
{
    return closingOnSignal;
}

int RunProgram(int argc, char **argv)
{
    QApplication app(argc, argv);

    // Held until the program ends; taken before the dialog exists, so a copy never finds
    // itself.
    InstanceLock lock;
    switch (lock.TryAcquire()) {
    case InstanceLock::Result::Acquired:
        break;
    case InstanceLock::Result::HeldByAnother:
        return 0; // another copy runs: end silently
    case InstanceLock::Result::Unavailable:
        // Without a lock the program still serves the user; a second copy is then possible.
        qWarning("lcfilter: single-instance check not possible: %s", qPrintable(lock.ErrorText()));
        break;
    }

    // Every text of the program is Russian; Qt's own dialogs and menus should be too.
    QTranslator qtTexts;
    if (qtTexts.load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(&qtTexts);

    ApplyApplicationFont(app);
    app.setWindowIcon(AppIcon());
    InstallQuitSignalHandler(&app, [] { RequestQuit(1); }); // app.exec() is the top loop
    // Told to end while starting: nothing was shown or touched, so nothing is saved.
    if (TakePendingQuitSignal())
        return 0;
    DialogRef::get()->Show();
    QTimer::singleShot(0, &app, [] {
        if (TakePendingQuitSignal()) {
            QCoreApplication::exit(0);
            return;
        }
        UnblockQuitSignals();
    });
    return app.exec();
}
