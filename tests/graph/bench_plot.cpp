// Times one whole DrawCurve of the graph window (clear, scale, curve, cursor) at 1920 x 1000
// pixels over the automatic range, for several orders. Not a test: run it by hand.
#include "graphfixture.h"

#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace
{
double medianMs(frmGraf *g, int runs)
{
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        g->DrawCurve();
        ms.push_back(t.nsecsElapsed() / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    QApplication app(argc, argv);
    ApplyApplicationFont(app);
    std::printf(
        "DrawCurve at 1920 x 1000, Butterworth, range 0.01 to 2 x cut-off, depth 40 dB (median ms)\n");
    std::printf("%8s %12s %12s\n", "N", "low-pass", "high-pass");
    for (int order : {10, 100, 1000, 16383}) {
        double result[2];
        for (bool lowPass : {true, false}) {
            Design d;
            d.chebyshev = false;
            d.lowPass = lowPass;
            d.order = QString::number(order);
            frmDialog *dialog = EnterDesign(d);
            dialog->sub_Raschet();
            frmGraf *g = GrafRef::get();
            g->resize(1920, 1000);
            frmGraf::Plotted = true; // every run clears, as every redraw after the first does
            result[lowPass ? 0 : 1] = medianMs(g, order >= 1000 ? 5 : 31);
            CloseAll();
        }
        std::printf("%8d %12.2f %12.2f\n", order, result[0], result[1]);
    }
    return 0;
}
