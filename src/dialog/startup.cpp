#include "startup.h"

#include "frmdialog.h"
#include "platform/appfont.h"

#include <QApplication>

int RunProgram(int argc, char **argv)
{
    QApplication app(argc, argv);
    ApplyApplicationFont(app);
    DialogRef::get()->Show();
    return app.exec();
}
