// Times the numbers behind the analysis window. The first three views (attenuation, match,
// phase and delay) come from one ComputeResponse per design: the window computes two (the
// calculated and the E24 design) at 1000 points, and should do it within one 60 Hz frame.
// The tolerance view is a Monte Carlo run on worker threads: 1000 trials × 500 points at
// N = 10 should take under 100 ms on two cores, and so should 10,000 trials, whose cost the
// percentiles once ruled. Not a test: read the table.
#include "filter/eseries.h"
#include "filter/response.h"
#include "filter/synthesis.h"
#include "filter/tolerance.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>
#include <thread>

namespace
{

filter::Design makeDesign(int16_t n, bool lowPass, bool butterworth)
{
    filter::DesignInputs in;
    in.n = n;
    in.lowPass = lowPass;
    in.inductorFirst = lowPass; // the series element first, as a Chebyshev design needs
    in.butterworth = butterworth;
    in.ripple = 0.5f;
    in.r = 50;
    in.f = 15;
    in.unit = 1;
    return *filter::Design::Make(in);
}

std::vector<double> automaticRange(int points)
{
    return filter::FrequencyGrid(150, 30000, points, false);
}

double wallSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// CPU time of this thread: on a shared machine the time on one core, whatever else runs.
double cpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// CPU time of the whole process, every thread.
double processSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Best of rounds: the machine is shared, the best is the one least disturbed.
// The yield's criteria of the benchmark designs: the default pass-band limit, 20 dB an
// octave beyond the 15 kHz cut-off.
filter::ToleranceOptions criteria(const filter::Design &d, bool lowPass)
{
    filter::ToleranceOptions o;
    o.passLimitDb = filter::DefaultPassLimitDb(d);
    o.stopHz = lowPass ? 30000 : 7500;
    o.stopMinDb = 20;
    return o;
}

template <class F> double best(int rounds, F f)
{
    double b = 1e9;
    for (int r = 0; r < rounds; ++r) {
        const double start = wallSeconds();
        f();
        b = std::min(b, wallSeconds() - start);
    }
    return b;
}

// The complex response of N = 100 designs, lossless and lossy: one thread's CPU time.
void complexResponse(const std::vector<double> &hz)
{
    std::printf(
        "Complex response (loss, return loss, VSWR, phase, delay) of one design, N = 100, 1000 points; "
        "CPU time of the thread, best of 50\n");
    {
        filter::DesignRequest r;
        r.n = 100;
        r.response = filter::ResponseType::Chebyshev;
        r.rippleDb = 0.5;
        const filter::Design low = *filter::MakeDesign(r).design;
        r.type = filter::FilterType::BandPass;
        r.centerHz = 15e3;
        r.bandwidthHz = 6e3;
        const filter::Design band = *filter::MakeDesign(r).design;
        r.qInductor = 100;
        r.qCapacitor = 300;
        const filter::Design lossy = *filter::MakeDesign(r).design;
        volatile double sink = 0;
        const struct {
            const char *name;
            const filter::Design &d;
        } rows[] = {
            {"Chebyshev low-pass", low}, {"Chebyshev band-pass", band}, {"band-pass, Q 100/300", lossy}};
        for (const auto &row : rows) {
            double t = 1e9;
            for (int round = 0; round < 50; ++round) {
                const double start = cpuSeconds();
                sink = sink + filter::ComputeResponse(row.d, hz).groupDelay[500];
                t = std::min(t, cpuSeconds() - start);
            }
            std::printf("  %-22s %8.3f ms (target 0.25 ms) %s\n", row.name, t * 1e3,
                        t <= 0.25e-3 ? "met" : "MISSED");
        }
    }
    std::printf("\n");
}

void longLossyLadder(const std::vector<double> &hz500)
{
    // A long lossy ladder as the analysis window runs it: the sweep, then the trials.
    std::printf("Yield and ranking of a Chebyshev low-pass N = 2000 with Q = 100: sensitivity, then 1000 "
                "trials x 500 points, 2 workers; wall time and the process's CPU time, best of 3\n");
    {
        filter::DesignRequest req;
        req.n = 2000;
        req.response = filter::ResponseType::Chebyshev;
        req.rippleDb = 0.5;
        req.qInductor = 100;
        req.qCapacitor = 100;
        const filter::Design d = *filter::MakeDesign(req).design;
        filter::ToleranceOptions o = criteria(d, true);
        double sweep = 1e9, whole = 1e9, cpu = 1e9;
        filter::ToleranceResult trials;
        for (int round = 0; round < 3; ++round) {
            const double start = wallSeconds();
            const double startCpu = processSeconds();
            const filter::SensitivityResult r = filter::RunSensitivity(d, o, 2);
            const double swept = wallSeconds();
            trials = filter::RunTolerance(d, hz500, o, 2);
            sweep = std::min(sweep, swept - start);
            whole = std::min(whole, wallSeconds() - start);
            cpu = std::min(cpu, processSeconds() - startCpu);
        }
        std::printf(
            "  sensitivity %.3f s, with the trials %.2f s (CPU %.2f s), yield %.1f %%; target 10 s: %s\n",
            sweep, whole, cpu, trials.yieldPercent(), whole <= 10 ? "met" : "MISSED");
    }
}

} // namespace

int main(int argc, char **argv)
{
    // "complex" or "long" runs that part alone
    const std::string only = argc > 1 ? argv[1] : "";
    if (only == "complex") {
        complexResponse(automaticRange(1000));
        return 0;
    }
    if (only == "long") {
        longLossyLadder(automaticRange(500));
        return 0;
    }
    std::printf("Response views: ComputeResponse at 1000 points over 0.01..2 times the cut-off; wall time, "
                "best of 20\n");
    std::printf("%-6s %-12s %-5s %14s %20s\n", "N", "response", "type", "ms (1 design)", "ms (design + E24)");
    const auto hz = automaticRange(1000);
    double worst = 0;
    for (int16_t n : {int16_t(10), int16_t(100), int16_t(1000)}) {
        for (bool butterworth : {true, false}) {
            for (bool lowPass : {true, false}) {
                const filter::Design d = makeDesign(n, lowPass, butterworth);
                const filter::Design e24 = *filter::StandardDesign(d, filter::Series::E24);
                volatile double sink = 0;
                const double one =
                    best(20, [&] { sink = sink + filter::ComputeResponse(d, hz).phaseDeg[500]; });
                const double two = best(20, [&] {
                    sink = sink + filter::ComputeResponse(d, hz).phaseDeg[500];
                    sink = sink + filter::ComputeResponse(e24, hz).phaseDeg[500];
                });
                if (n == 100)
                    worst = std::max(worst, two);
                std::printf("%-6d %-12s %-5s %14.3f %20.3f\n", n, butterworth ? "Butterworth" : "Chebyshev",
                            lowPass ? "low" : "high", one * 1e3, two * 1e3);
            }
        }
    }
    std::printf("target: N = 100, design + E24, within one 60 Hz frame (16.7 ms): slowest %.3f ms, %s\n\n",
                worst * 1e3, worst < 1 / 60.0 ? "met" : "MISSED");

    complexResponse(hz);

    std::printf(
        "Tolerance run: 1000 trials x 500 points, 5 %% uniform, stop-band check; wall time, best of 5\n");
    std::printf("%-6s %-12s %-5s %10s %12s %12s\n", "N", "response", "type", "workers", "ms", "yield %");
    const auto hz500 = automaticRange(500);
    // One row of a tolerance table: the best of rounds, in seconds.
    const auto toleranceRow = [&hz500](int16_t n, bool lowPass, int workers, int trials, int rounds) {
        const filter::Design d = makeDesign(n, lowPass, false);
        filter::ToleranceOptions o = criteria(d, lowPass);
        o.trials = trials;
        filter::ToleranceResult r;
        const double t = best(rounds, [&] { r = filter::RunTolerance(d, hz500, o, workers); });
        std::printf("%-6d %-12s %-5s %10d %12.2f %12.1f\n", n, "Chebyshev", lowPass ? "low" : "high", workers,
                    t * 1e3, r.yieldPercent());
        return t;
    };
    double worstTwo = 0;
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    for (int16_t n : {int16_t(10), int16_t(100)})
        for (bool lowPass : {true, false})
            for (int workers : {1, 2}) {
                const double t = toleranceRow(n, lowPass, workers, 1000, 5);
                if (n == 10 && workers == 2)
                    worstTwo = std::max(worstTwo, t);
            }
    std::printf("target: N = 10 on 2 workers within 100 ms (%u cores here): slowest %.2f ms, %s\n\n", cores,
                worstTwo * 1e3, worstTwo < 0.1 ? "met" : "MISSED");

    // Ten times the trials: the percentiles then read columns of 10,000 values each.
    std::printf("Tolerance run: 10000 trials x 500 points, the rest as above; wall time, best of 3\n");
    std::printf("%-6s %-12s %-5s %10s %12s %12s\n", "N", "response", "type", "workers", "ms", "yield %");
    double worstTenThousand = 0;
    for (bool lowPass : {true, false})
        worstTenThousand = std::max(worstTenThousand, toleranceRow(10, lowPass, 2, 10000, 3));
    std::printf("target: N = 10, 10000 trials on 2 workers within 100 ms: slowest %.2f ms, %s\n\n",
                worstTenThousand * 1e3, worstTenThousand < 0.1 ? "met" : "MISSED");

    // Run before the trials in the same job, so it adds to the run's time.
    std::printf("Sensitivity of a 1000-trial run: every part alone over up to 32 values of its 5 %% uniform "
                "spread, the pass band and the stop point; wall time, best of 5\n");
    std::printf("%-6s %-5s %10s %8s %12s %16s\n", "N", "type", "workers", "steps", "ms", "first part");
    double worstSensitivity = 0;
    for (int16_t n : {int16_t(10), int16_t(100), int16_t(400)}) {
        for (bool lowPass : {true, false}) {
            const filter::Design d = makeDesign(n, lowPass, false);
            const filter::ToleranceOptions o = criteria(d, lowPass);
            filter::SensitivityResult r;
            const double t = best(5, [&] { r = filter::RunSensitivity(d, o, 2); });
            if (n == 10)
                worstSensitivity = std::max(worstSensitivity, t);
            std::printf("%-6d %-5s %10d %8d %12.2f %16d\n", n, lowPass ? "low" : "high", 2,
                        filter::SensitivitySteps(d, o), t * 1e3, r.ranking.front().part);
        }
    }
    std::printf("target: N = 10 on 2 workers within 10 ms, a tenth of the run's: slowest %.2f ms, %s\n\n",
                worstSensitivity * 1e3, worstSensitivity < 0.01 ? "met" : "MISSED");

    longLossyLadder(hz500);
    return 0;
}
