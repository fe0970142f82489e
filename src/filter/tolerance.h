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
    // Every inductor's and every capacitor's tolerance, unless partPercent gives each part its own.
    double inductorPercent = 5;
    double capacitorPercent = 5;
    std::vector<double> partPercent; // parts 1..P in order; empty, or of another size: the two above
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

// Ripple + 0.5 dB for Chebyshev and elliptic, 3.5 dB for Butterworth and Bessel; where the
// nominal design itself comes within 0.25 dB of that (a mismatched load, lossy parts), its
// own worst pass-band loss + 0.5 dB, rounded up to a tenth.
double DefaultPassLimitDb(const Design &d);

// Each part's tolerance in %, parts 1..P in order: partPercent, or the inductors' and the
// capacitors' figure.
std::vector<double> PartTolerances(const Design &d, const ToleranceOptions &o);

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

// Whether each of o.trials trials passed, as RunTolerance judges them (1 passed, 0 not):
// two designs of the same parts run with the same options see the same draws, so their
// difference is measured trial by trial. Empty when cancelled.
std::vector<char> PassedTrials(const Design &d, const ToleranceOptions &o, int workers,
                               const std::atomic<bool> *cancel = nullptr, std::atomic<int> *done = nullptr);

// The yield of the same trials with part (1..P) at its exact value and every other part as
// drawn: what that part's tolerance costs. NaN when the part has no tolerance or the run was
// cancelled; workers, cancel and done as in RunTolerance.
double YieldWithPartExact(const Design &d, const ToleranceOptions &o, int part, int workers,
                          const std::atomic<bool> *cancel = nullptr, std::atomic<int> *done = nullptr);

// What one part's tolerance does on its own: the part swept over its spread (this many values
// at evenly spaced quantiles of the distribution) with every other part at its value. 32, and
// fewer for a long ladder, so that the sweep costs about what the trials cost.
int SensitivitySteps(const Design &d, const ToleranceOptions &o);

struct PartEffect {
    int part = 0;            // 1..P
    double yieldPercent = 0; // of the swept values that meet the limits
    double worstPassDb = 0;  // the largest pass-band loss among them
    double worstStopDb = 0;  // the least loss at the stop frequency among them; NaN unchecked
    double yieldDrop = 0;    // against the nominal design, in points of %: more is worse
    double passRiseDb = 0;   // worstPassDb above the nominal's
    double stopFallDb = 0;   // worstStopDb below the nominal's; 0 unchecked
};

struct SensitivityResult {
    bool nominalPasses = false;
    double nominalPassDb = 0;        // the nominal design's largest pass-band loss
    double nominalStopDb = 0;        // its loss at the stop frequency; NaN unchecked
    std::vector<PartEffect> ranking; // the part that matters most first
    bool cancelled = false;
};

// Ranked by the yield lost, then the pass-band loss gained, then the stop-band loss lost; a
// part without tolerance comes last. done counts swept values; cancel as in RunTolerance.
SensitivityResult RunSensitivity(const Design &d, const ToleranceOptions &o, int workers,
                                 const std::atomic<bool> *cancel = nullptr, std::atomic<int> *done = nullptr);

} // namespace filter
