#pragma once
// A design's response over a frequency grid as bytes: a CSV table, JSON arrays, or the
// ladder's scattering parameters as a Touchstone 1.1 file.
#include "filter/design.h"
#include "filter/response.h"
#include "filter/sparameters.h"

#include <QByteArray>
#include <complex>
#include <vector>

namespace formats
{

// The columns every format writes: an infinity as the largest double (the response keeps the
// match finite deep in the stop band); a value the response has not at a frequency (the
// delay at 0 Hz where an ideal part opens or shorts the ladder) as NaN, which the CSV writes
// as an empty field and JSON as null, never as a number it is not.
struct ResponseTable {
    std::vector<double> hz, lossDb, returnLossDb, vswr, phaseDeg, groupDelayS;
};
ResponseTable TableOf(const filter::Design &d, const std::vector<double> &hz);

// "frequency_Hz,loss_dB,return_loss_dB,vswr,phase_deg,group_delay_s", then one line per
// frequency; "." as the decimal separator, numbers in their shortest exact form.
QByteArray ResponseCsv(const ResponseTable &t);
QByteArray ResponseJson(const ResponseTable &t);

// Touchstone 1.1 ".s2p": comment lines, "# HZ S RI R <source ohms>", then per frequency
// S11 S21 S12 S22 as real and imaginary parts, the reference impedance being the source's.
QByteArray Touchstone(const filter::Design &d, const std::vector<double> &hz);

} // namespace formats
