// The analysis window for a Chebyshev 0.5 dB, N = 5 low-pass design with E24 values chosen,
// each view saved as a PNG into the folder given (default: the current one), for a look under
// Xvfb; "log" as a second argument switches to the logarithmic scale, "zoom" as a third zooms
// into a small part of each chart first. Two markers, shown on every view, the first two apart in
// the table. Not a test: run it by hand.
#include "../common/wiredwindows.h"
#include "analysis/frmanalysis.h"
#include "controls.h"
#include "shotapplication.h"

#include <QCheckBox>
#include <QDir>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>

#include <memory>

int main(int argc, char **argv)
{
    ShotApplication shot(argc, argv);
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath());
    filter::DesignInputs in;
    in.n = 5;
    in.butterworth = false;
    in.ripple = 0.5f;
    in.f = 15;
    in.unit = 1;
    in.r = 50;
    TestModel().setDesign(std::make_shared<filter::Design>(*filter::Design::Make(in)));
    TestModel().setSeries(filter::Series::E24);
    frmAnalysis *w = AnalysisRef::get();
    w->OpenCurrent();
    w->move(0, 0);
    const bool log = argc > 2 && QByteArray(argv[2]) == "log";
    const bool zoom = argc > 3 && QByteArray(argv[3]) == "zoom";
    Ctl<QCheckBox>(w, "CheckLog")->setChecked(log);
    const char *names[] = {"attenuation", "match", "phase", "tolerance"};
    for (int v = 0; v < frmAnalysis::ViewCount; ++v) {
        Ctl<QTabWidget>(w, "Tabs")->setCurrentIndex(v);
        QTest::qWait(400);
        for (int wait = 0; wait < 200 && w->ToleranceRunning(); ++wait)
            QTest::qWait(100);
        if (v == 0) { // shared by every view
            w->AddMarker(12000);
            w->AddMarker(21000);
        }
        // the crosshair at the cut-off
        analysis::ChartView *chart = w->Chart(v);
        if (zoom) {
            const QRectF area = chart->chart()->plotArea();
            chart->chart()->zoomIn(QRectF(area.left() + area.width() * 0.45, area.top() + area.height() * 0.8,
                                          area.width() * 0.07, area.height() * 0.15));
        }
        QTest::mouseMove(chart->viewport(), QPoint(chart->ColumnOf(15000), chart->height() / 2));
        QTest::qWait(200);
        w->grab().save(out.filePath(
            QStringLiteral("analysis_%1%2%3.png").arg(names[v], log ? "_log" : "", zoom ? "_zoom" : "")));
        if (v == frmAnalysis::Tolerance) {
            // the inputs' column scrolled down to the sensitivity ranking
            for (QScrollArea *scroll : w->findChildren<QScrollArea *>())
                scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
            QTest::qWait(200);
            w->grab().save(out.filePath(QStringLiteral("analysis_sensitivity%1.png").arg(log ? "_log" : "")));
        }
    }
    AnalysisRef::unload();
    return 0;
}
