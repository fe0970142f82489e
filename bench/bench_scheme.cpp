// Cost of one scroll step of the component values window (clear and redraw of the visible
// part) for short and very long ladders. Run on the offscreen platform:
//   QT_QPA_PLATFORM=offscreen build/dev/bench/bench_scheme
#include "../tests/scheme/schemefixture.h"
#include "branchdesigns.h"
#include "controls.h"
#include "dialog/frmdialog.h"
#include "platform/appfont.h"
#include "scheme/frmpar.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QStandardPaths>
#include <algorithm>
#include <cstdio>

namespace
{

// A band-pass ladder of order n: drawn by its branches, two parts in each.
frmPar *openBandPass(int n)
{
    filter::DesignRequest r = schemetest::BranchDesigns()[0].request;
    r.n = n;
    TestModel().setDesign(schemetest::MadeDesign(r));
    frmPar *par = ParRef::get();
    par->Show();
    return par;
}

void measure(int n, bool bandPass)
{
    QElapsedTimer opening;
    opening.start();
    frmPar *par = bandPass ? openBandPass(n) : schemetest::OpenValuesWindow({true, true, n, false});
    const double openMs = double(opening.nsecsElapsed()) / 1e6;
    QScrollBar *bar = Ctl<QScrollBar>(par, "HScroll1");
    const int max = bar->maximum();
    // the best of several rounds: the machine may be busy with other work
    const int steps = 400;
    double us = 1e300;
    for (int round = 0; round < 7; ++round) {
        QElapsedTimer timer;
        timer.start();
        for (int k = 1; k <= steps; ++k) {
            // spread over the whole range, never the same value twice in a row
            const int value = max > 0 ? int((int64_t(k) * 7919 + round) % (max + 1)) : k % 2;
            bar->setValue(value == bar->value() ? (value + 1) % (max + 1) : value);
        }
        us = std::min(us, double(timer.nsecsElapsed()) / 1000.0 / steps);
    }
    std::printf("%-9s N = %5d  window %4d x %3d px  Max %5d  opening %7.1f ms  one scroll step %8.1f us\n",
                bandPass ? "band-pass" : "low-pass", n, par->width(), par->height(), max, openMs, us);
    par->Unload();
    QApplication::processEvents();
}

} // namespace

int main(int argc, char **argv)
{
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    ApplyApplicationFont(app);
    for (int n : {10, 40, 1000, 16383})
        measure(n, false);
    for (int n : {11, 41, 1001, 16383})
        measure(n, true);
    return 0;
}
