// Opens the three windows as a user would for a Chebyshev 1 dB, N = 5 low-pass design
// (">>>>", then "Посмотреть АЧХ") and stays open for a few seconds, for a screenshot under
// Xvfb. Not a test: run it by hand. A series name as the second argument ("E12") chooses it
// first and opens the values window too, to the right of the graph.
#include "../common/wiredwindows.h"
#include "controls.h"
#include "filter/eseries.h"
#include "graphfixture.h"
#include "scheme/frmpar.h"
#include "shotapplication.h"

#include <QPushButton>
#include <QTimer>

int main(int argc, char **argv)
{
    ShotApplication shot(argc, argv);
    frmDialog *dialog = EnterDesign(Design());
    dialog->Show();
    const auto series = argc > 2 ? filter::SeriesFromName(QString::fromLocal8Bit(argv[2])) : std::nullopt;
    if (series) {
        TestModel().setSeries(*series);
        QTimer::singleShot(1200, [dialog] {
            Ctl<QPushButton>(dialog, "NominalButton")->click();
            const QWidget *graph = GrafRef::get();
            ParRef::get()->move(graph->frameGeometry().right() + 10, graph->frameGeometry().top());
        });
    }
    QTimer::singleShot(300, [dialog] { Ctl<QPushButton>(dialog, "SetACHButton")->click(); });
    QTimer::singleShot(600, [dialog] { Ctl<QPushButton>(dialog, "WievACHButton")->click(); });
    QTimer::singleShot(argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 4000, [] { CloseAll(); });
    QTimer::singleShot(argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() + 100 : 4100, &shot.app,
                       &QCoreApplication::quit);
    return shot.app.exec();
}
