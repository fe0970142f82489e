// Opens the three windows as a user would for a Chebyshev 1 dB, N = 5 low-pass design
// (">>>>", then "Посмотреть АЧХ") and stays open for a few seconds, for a screenshot under
// Xvfb. Not a test: run it by hand.
#include "graphfixture.h"

#include <QPushButton>
#include <QTimer>

int main(int argc, char **argv)
{
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    QApplication app(argc, argv);
    ApplyApplicationFont(app);
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    frmDialog *dialog = EnterDesign(Design());
    dialog->Show();
    QTimer::singleShot(300, [dialog] { dialog->SetACHButton->click(); });
    QTimer::singleShot(600, [dialog] { dialog->WievACHButton->click(); });
    QTimer::singleShot(argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 4000, [] { CloseAll(); });
    QTimer::singleShot(argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() + 100 : 4100, &app,
                       &QCoreApplication::quit);
    return app.exec();
}
