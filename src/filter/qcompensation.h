#pragma once
// Values retuned for the parts' Q: the lossy ladder's pass band brought back to the lossless
// design's shape, up to a constant loss.
#include "design.h"

#include <optional>
#include <vector>

namespace filter
{

// How far a lossy ladder's pass-band loss is from the lossless design's plus a constant:
// that constant, and the largest departure from it, both in dB over the pass bands.
struct Flatness {
    double flatLossDb = 0;
    double maxDeviationDb = 0;
};

// The pass bands' frequencies the flatness is judged at, in Hz.
std::vector<double> FlatnessGridHz(const Design &d);

// lossy against lossless (the same ladder with ideal parts) at hz.
Flatness PassBandFlatness(const Design &lossy, const Design &lossless, const std::vector<double> &hz);

struct QCompensation {
    std::vector<double> values; // parts 1..P in order
    Flatness before, after;     // the values as designed, and retuned
};

// The part values, each within a factor of two of its own, that make d's pass-band loss
// closest to the lossless design's plus a constant (the largest departure least), its Q
// kept. Nothing when d's parts have no Q. Deterministic.
std::optional<QCompensation> CompensateQ(const Design &d);

} // namespace filter
