// Times one whole DrawCurve of the graph window (clear, scale, curve, cursor) in a shown
// window of 1920 x 1000 pixels over the automatic range, for several orders. Not a test: run
// it by hand, on Qt's offscreen platform (the default here) or under a real X server.
#include "filter/attencurve.h"
#include "graphfixture.h"

#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace
{
struct Timing {
    double best = 0;
    double median = 0;
};

Timing time(frmGraf *g, int runs)
{
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        g->DrawCurve();
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return {ms.front(), ms[ms.size() / 2]};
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
    std::printf("DrawCurve in a shown window, Butterworth, range 0.01 to 2 x cut-off, depth 40 dB, "
                "platform %s, kernel %s;\nbest and median ms of 31 runs (9 for N >= 1000)\n",
                qPrintable(QGuiApplication::platformName()), filter::KernelIsaName(filter::BestKernelIsa()));
    std::printf("%8s %14s %14s %14s %14s   %s\n", "N", "low best", "low median", "high best", "high median",
                "target");
    for (int order : {10, 100, 1000, 16383}) {
        Timing result[2];
        for (bool lowPass : {true, false}) {
            Design d;
            d.chebyshev = false;
            d.lowPass = lowPass;
            d.order = QString::number(order);
            frmDialog *dialog = EnterDesign(d);
            dialog->sub_Raschet();
            frmGraf *g = GrafRef::get();
            g->show();
            g->resize(1920, 1000);
            if (!QTest::qWaitForWindowExposed(g))
                qFatal("the graph window is not shown");
            QTest::qWait(150); // the resize settles and its delayed redraw is over
            if (g->width() != 1920 || g->height() != 1000 || g->Image().size().width() < 1920 ||
                g->Image().size().height() < 1000)
                qFatal("the window is %dx%d, its image %dx%d: not the size to measure", g->width(),
                       g->height(), g->Image().size().width(), g->Image().size().height());
            frmGraf::Plotted = true; // every run clears, as every redraw after the first does
            result[lowPass ? 0 : 1] = time(g, order >= 1000 ? 9 : 31);
            CloseAll();
        }
        const double worst = std::max(result[0].best, result[1].best);
        const double limit = order <= 100 ? 1 : order == 16383 ? 20 : 0;
        std::printf("%8d %14.3f %14.3f %14.3f %14.3f   %s\n", order, result[0].best, result[0].median,
                    result[1].best, result[1].median,
                    limit == 0       ? ""
                    : worst <= limit ? qPrintable(QStringLiteral("<= %1 ms met").arg(limit))
                                     : qPrintable(QStringLiteral("<= %1 ms MISSED").arg(limit)));
    }
    return 0;
}
