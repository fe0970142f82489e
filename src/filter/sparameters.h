#pragma once
// The ladder alone, between its source and load resistors, as a two-port: its scattering
// parameters against one reference impedance at both ports.
#include "design.h"

#include <complex>

namespace filter
{

struct SParameters {
    std::complex<double> s11, s21, s12, s22;
};

// At hz ≥ 0; a long ladder's stop band gives a transmission below the doubles as 0 and a
// reflection of magnitude 1, never a NaN.
SParameters LadderSParameters(const Design &d, double hz, double z0);

} // namespace filter
