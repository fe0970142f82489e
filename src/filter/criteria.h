#pragma once
// The default yield criteria of a design: where its stop band is checked, what loss is asked
// there, and which frequencies that one point stands for.
#include "design.h"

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

// What the nominal design gives at hz, down to a whole dB: a requirement the design itself
// meets, and one that tests something at any order.
double DefaultStopMinDb(const Design &d, double hz);

} // namespace filter
