// Times one whole DrawCurve of the graph window (clear, scale, curve, cursor) in a shown
// window of 1920 x 1000 pixels over the automatic range, for several orders. Not a test: run
// it by hand, on Qt's offscreen platform (the default here) or under a real X server.
#include "../common/wiredwindows.h"
#include "filter/attencurve.h"
#include "graphfixture.h"

#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace
{
struct Timing {
    double best = 0;
    double median = 0;
    double cpu = 0; // the best run's CPU time of this thread: what other work on the machine cannot inflate
};

double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

Timing time(frmGraf *g, int runs)
{
    std::vector<double> ms;
    double cpu = 1e300;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        const double cpuStart = cpuMs();
        t.start();
        g->DrawCurve();
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
        cpu = std::min(cpu, cpuMs() - cpuStart);
    }
    std::sort(ms.begin(), ms.end());
    return {ms.front(), ms[ms.size() / 2], cpu};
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
                "platform %s, kernel %s;\nms of 31 runs: best and median wall-clock time, best CPU time of "
                "the thread\n",
                qPrintable(QGuiApplication::platformName()), filter::KernelIsaName(filter::BestKernelIsa()));
    std::printf("%6s %9s %9s %9s %10s %10s %10s   %s\n", "N", "low best", "low med", "low CPU", "high best",
                "high med", "high CPU", "target (CPU)");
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
            g->DrawCurve(); // every timed run clears, as every redraw after the first does
            result[lowPass ? 0 : 1] = time(g, 31);
            CloseAll();
        }
        const double worst = std::max(result[0].cpu, result[1].cpu);
        const double limit = order <= 100 ? 1 : order == 16383 ? 20 : 0;
        std::printf("%6d %9.3f %9.3f %9.3f %10.3f %10.3f %10.3f   %s\n", order, result[0].best,
                    result[0].median, result[0].cpu, result[1].best, result[1].median, result[1].cpu,
                    limit == 0       ? ""
                    : worst <= limit ? qPrintable(QStringLiteral("<= %1 ms met").arg(limit))
                                     : qPrintable(QStringLiteral("<= %1 ms MISSED").arg(limit)));
    }
    return 0;
}
