// Times the choice of standard values for yield and the retuning for Q. Chebyshev 0.5 dB
// low-passes at 10 MHz with E12 parts of 5 % for N = 7 and E24 parts of 2 % for N = 15 (whose E12 sets all
// fail), 2000 trials per set, the command line's default criteria, two workers: N = 7 should take under 3 s,
// N = 15 under 15 s. Then the Q retuning of N = 5 and N = 15 at Q = 50. Not a test: read the table.
#include "filter/criteria.h"
#include "filter/qcompensation.h"
#include "filter/standardchoice.h"
#include "filter/synthesis.h"
#include "filter/tolerance.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <tuple>

namespace
{

double wallSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

filter::Design chebyshev(int n, double q)
{
    filter::DesignRequest r;
    r.response = filter::ResponseType::Chebyshev;
    r.rippleDb = 0.5;
    r.n = n;
    r.cutoff = 10;
    r.unit = 0;
    r.qInductor = r.qCapacitor = q;
    return *filter::MakeDesign(r).design;
}

// The command line's default criteria: the pass-band limit, and the loss the design itself
// has an octave out.
filter::ToleranceOptions criteria(const filter::Design &d, int trials)
{
    filter::ToleranceOptions o;
    o.trials = trials;
    o.passLimitDb = filter::DefaultPassLimitDb(d);
    o.stopHz = filter::DefaultStopPoint(d).hz();
    o.stopMinDb = filter::DefaultStopMinDb(d, o.stopHz);
    return o;
}

} // namespace

int main()
{
    std::printf("Standard values for yield: Chebyshev 0.5 dB, N = 7 E12 5 %%, N = 15 E24 2 %%, 2000 trials a "
                "set, 2 workers; "
                "wall time, best of 3\n");
    for (const auto &[n, series, percent, target] :
         {std::tuple{7, filter::Series::E12, 5.0, 3.0}, std::tuple{15, filter::Series::E24, 2.0, 15.0}}) {
        const filter::Design d = chebyshev(n, 0);
        filter::ToleranceOptions o = criteria(d, 2000);
        o.inductorPercent = o.capacitorPercent = percent;
        double t = 1e9;
        filter::StandardChoice c;
        for (int round = 0; round < 3; ++round) {
            const double start = wallSeconds();
            c = filter::ChooseStandardValues(d, series, false, o, 2);
            t = std::min(t, wallSeconds() - start);
        }
        std::printf(
            "  N = %2d: %6.2f s, %2d sets, yield %.1f %% nearest, %.1f %% chosen; target %.0f s: %s\n", n, t,
            c.setsJudged, c.yieldNearest(), c.yieldChosen(), target, t <= target ? "met" : "MISSED");
    }
    std::printf("\nRetuning for Q = 50 (Chebyshev 0.5 dB): wall time, best of 3\n");
    for (int n : {5, 15}) {
        const filter::Design d = chebyshev(n, 50);
        double t = 1e9;
        std::optional<filter::QCompensation> c;
        for (int round = 0; round < 3; ++round) {
            const double start = wallSeconds();
            c = filter::CompensateQ(d);
            t = std::min(t, wallSeconds() - start);
        }
        std::printf("  N = %2d: %6.3f s, deviation %.3f dB before, %.3f dB after, flat loss %.3f dB\n", n, t,
                    c->before.maxDeviationDb, c->after.maxDeviationDb, c->after.flatLossDb);
    }
    return 0;
}
