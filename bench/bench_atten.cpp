// Times the attenuation as the response plot needs it: a 1920-column curve over the
// automatic range (0.01 to 2 times the cut-off, linear), once with one AttenDb call per
// column and once with AttenDbCurve. Not a test: read the table.
#include "filter/ladder.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace
{

constexpr int Columns = 1920;

struct Design {
    filter::KoefArray koef;
    filter::IsIndArray isInd;
    bool lowPass = true;
    int16_t n = 0;
    std::vector<double> w; // the plot's column frequencies
};

Design makeDesign(int16_t n, bool lowPass, bool butterworth)
{
    filter::DesignInputs in;
    in.n = n;
    in.lowPass = lowPass;
    in.inductorFirst = lowPass; // the series element first, as a Chebyshev design needs
    in.butterworth = butterworth;
    in.ripple = 1;
    in.r = 50;
    in.f = 15;
    in.unit = 1;
    Design d;
    filter::Calculate(in, d.koef, d.isInd);
    d.lowPass = lowPass;
    d.n = n;
    const double cutoff = filter::Omega(in.f, in.unit);
    const double from = 0.01 * cutoff;
    const double step = (2 * cutoff - from) / (Columns - 1); // added per column, as the plot does
    double w = from;
    for (int c = 0; c < Columns; ++c, w += step)
        d.w.push_back(w);
    return d;
}

double curvePerCall(const Design &d)
{
    double sum = 0;
    for (double w : d.w)
        sum += filter::AttenDb(w, d.n, d.lowPass, d.koef, d.isInd);
    return sum;
}

double curveAtOnce(const Design &d)
{
    double sum = 0;
    for (double db : filter::AttenDbCurve(d.w, d.n, d.lowPass, d.koef, d.isInd))
        sum += db;
    return sum;
}

// CPU time of this thread: the time on one core, whatever else the machine runs.
double cpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Best of seven rounds, each long enough to be well above the clock's resolution.
template <class Curve> double secondsPerCurve(const Design &d, Curve curve)
{
    volatile double sink = 0;
    const int perRound = std::max(1, 4000 / d.n);
    double best = 1e9;
    for (int round = 0; round < 7; ++round) {
        const double start = cpuSeconds();
        for (int k = 0; k < perRound; ++k)
            sink = sink + curve(d);
        best = std::min(best, (cpuSeconds() - start) / perRound);
    }
    return best;
}

} // namespace

int main()
{
    std::printf("AttenDb over a %d-column curve, 0.01 to 2 times the cut-off; CPU time, best of 7 rounds\n",
                Columns);
    std::printf("%-6s %-12s %-5s %11s %16s %16s\n", "N", "response", "type", "ns/element", "ms/curve (calls)",
                "ms/curve (Curve)");
    double worstN100 = 0;
    for (int16_t n : {int16_t(10), int16_t(100), int16_t(1000), filter::MaxOrder}) {
        for (bool butterworth : {true, false}) {
            for (bool lowPass : {true, false}) {
                const Design d = makeDesign(n, lowPass, butterworth);
                const double perCall = secondsPerCurve(d, curvePerCall);
                const double atOnce = secondsPerCurve(d, curveAtOnce);
                if (n == 100)
                    worstN100 = std::max(worstN100, std::max(perCall, atOnce));
                std::printf("%-6d %-12s %-5s %11.2f %16.3f %16.3f\n", n,
                            butterworth ? "Butterworth" : "Chebyshev", lowPass ? "low" : "high",
                            perCall * 1e9 / (double(Columns) * n), perCall * 1e3, atOnce * 1e3);
            }
        }
    }
    std::printf("target: one curve of N = 100 under 2 ms: slowest %.3f ms, %s\n", worstN100 * 1e3,
                worstN100 < 2e-3 ? "met" : "MISSED");
    return 0;
}
