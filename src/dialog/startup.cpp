#include "startup.h"

#include "frmdialog.h"
#include "platform/appfont.h"
#include "platform/appicon.h"
#include "platform/instancelock.h"
#include "platform/quitsignals.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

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
    InstallQuitSignalHandler(&app, [] {
        if (DialogRef::loaded())
            DialogRef::get()->Unload();
        else
            QCoreApplication::quit();
    });
    DialogRef::get()->Show();
    return app.exec();
}
