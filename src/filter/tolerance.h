#pragma once
// Monte Carlo over independent element errors: the spread of the attenuation and the share
// of boards that meet a pass-band limit and a stop-band requirement.
#include "design.h"

#include <atomic>
#include <cstdint>
#include <utility>
#include <vector>

namespace filter
{

enum class Spread { Uniform, Normal }; // normal: σ = tolerance / 3

struct ToleranceOptions {
    double inductorPercent = 5;
    double capacitorPercent = 5;
    Spread spread = Spread::Uniform;
    int trials = 1000;
    uint64_t seed = 1;
    double passLimitDb = 3.5; // loss at or below this across the pass band
    double stopHz = 0;        // 0: no stop-band requirement
    double stopMinDb = 0;     // loss at or above this at stopHz
};

// Every trial's curve is kept for the percentiles: 20000 × 500 points are 80 MB.
constexpr int MaxTrials = 20000;

// The frequencies the yield holds to the pass-band limit, as (from, to) in Hz: up to the
// cut-off for a low-pass design, from it up to 200 times it for a high-pass one, between the
// edges for a band-pass one, and two bands, 100 times below and above the edges, for a
// band-stop one.
std::vector<std::pair<double, double>> PassBands(const Design &d);

// Ripple + 0.5 dB for Chebyshev, 3.5 dB for Butterworth.
double DefaultPassLimitDb(const Design &d);

// Trial index's element values: each the design's value times (1 + e), e drawn from the
// trial's own generator seeded by (seed, index), so a trial is the same on any thread.
std::vector<double> TrialValues(const Design &d, const ToleranceOptions &o, int index);

struct ToleranceResult {
    std::vector<double> hz;
    std::vector<double> median, low5, high95, min, max; // attenuation in dB per frequency
    int trials = 0;                                     // finished; less than asked when cancelled
    int passed = 0;
    bool cancelled = false;
    double yieldPercent() const { return trials > 0 ? 100.0 * passed / trials : 0; }
};

// Runs o.trials trials on threads workers (at least 1). done counts finished trials for a
// progress bar; setting cancel ends the run soon, with cancelled set and no curves. Both
// may be null. The figures do not depend on the number of workers.
ToleranceResult RunTolerance(const Design &d, const std::vector<double> &hz, const ToleranceOptions &o,
                             int workers, const std::atomic<bool> *cancel = nullptr,
                             std::atomic<int> *done = nullptr);

} // namespace filter
