#pragma once
// The default yield criteria of a design: where its stop band is checked, what loss is asked
// there, and which frequencies that one point stands for.
#include "design.h"

#include <cstdint>
#include <utility>

namespace filter
{

// Where the prototype's stop band begins an octave out (Ω = 2) for a band design: above the
// band for a band-pass and inside the notch for a band-stop one; 0 for low- and high-pass,
// whose point the cut-off's unit gives (twice it, or half).
double DefaultStopHz(const Design &d);

// The frequencies the stop-band requirement at hz stands for, by the slope: beyond the point
// away from the pass band, or for a band-stop design between the point and its mirror image.
std::pair<double, double> StopSpan(const Design &d, double hz);

// The stop-band point offered to a user: twice the cut-off of a low-pass design (half of a
// high-pass one's) to three decimals in the cut-off's unit; DefaultStopHz to six digits in
// the unit that suits it for a band.
struct StopPoint {
    double value = 0;
    int16_t unit = 2; // 0 MHz, 1 kHz, 2 Hz
    double hz() const;
};
StopPoint DefaultStopPoint(const Design &d);

// A stop-band demand is a loss from 0 dB to this, at a frequency within this factor of the
// design's reference frequency either way: beyond, nothing is left to judge.
constexpr double MaxStopDemandDb = 10000;
constexpr double StopSpanFactor = 1e12;

// Whether hz lies in the pass band: below the cut-off or above it, between the band edges, or
// outside the notch. A stop-band demand there contradicts the design.
bool InPassBand(const Design &d, double hz);

// What the nominal design gives at hz, down to a whole dB: a requirement the design itself
// meets, and one that tests something at any order.
double DefaultStopMinDb(const Design &d, double hz);

} // namespace filter
