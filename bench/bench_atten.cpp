// Times AttenDb as the response plot uses it: one call per pixel column of a 1920-column
// curve over the automatic range (0.01 to 2 times the cut-off, linear), and per element.
// Not a test: run it on a quiet machine and read the table.
#include "filter/ladder.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace
{

constexpr int Columns = 1920;

struct Design {
    filter::KoefArray koef;
    filter::IsIndArray isInd;
    bool lowPass = true;
    int16_t n = 0;
    double cutoff = 0;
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
    d.cutoff = filter::Omega(in.f, in.unit);
    return d;
}

// One curve, the frequency stepped per column as the plot steps it.
double curve(const Design &d, std::vector<double> &out)
{
    const double from = 0.01 * d.cutoff;
    const double step = (2 * d.cutoff - from) / (Columns - 1);
    double w = from;
    double sum = 0;
    for (int c = 0; c < Columns; ++c, w += step) {
        out[c] = filter::AttenDb(w, d.n, d.lowPass, d.koef, d.isInd);
        sum += out[c];
    }
    return sum;
}

// Best of several rounds, each long enough to be above the clock's resolution.
double secondsPerCurve(const Design &d)
{
    using Clock = std::chrono::steady_clock;
    std::vector<double> out(Columns);
    volatile double sink = 0;
    const int perRound = std::max(1, 2000 / d.n);
    double best = 1e9;
    for (int round = 0; round < 7; ++round) {
        const auto start = Clock::now();
        for (int k = 0; k < perRound; ++k)
            sink = sink + curve(d, out);
        const std::chrono::duration<double> took = Clock::now() - start;
        best = std::min(best, took.count() / perRound);
    }
    return best;
}

} // namespace

int main()
{
    std::printf("%-6s %-12s %-9s %14s %14s\n", "N", "response", "type", "ns/element", "ms/curve");
    for (int16_t n : {int16_t(10), int16_t(100), int16_t(1000), filter::MaxOrder}) {
        for (bool butterworth : {true, false}) {
            for (bool lowPass : {true, false}) {
                const Design d = makeDesign(n, lowPass, butterworth);
                const double s = secondsPerCurve(d);
                std::printf("%-6d %-12s %-9s %14.2f %14.3f\n", n, butterworth ? "Butterworth" : "Chebyshev",
                            lowPass ? "low" : "high", s * 1e9 / (double(Columns) * n), s * 1e3);
            }
        }
    }
    return 0;
}
