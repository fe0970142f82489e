#pragma once
// The ladder as a SPICE netlist: plain ASCII that ngspice and the other SPICE programs read.
#include "filter/design.h"
#include "filter/eseries.h"

#include <QByteArray>
#include <optional>

namespace formats
{

// The number of points of the netlist's ".ac lin" sweep.
constexpr int SpicePoints = 1920;

// A comment header with the design, the AC source (1 V), the source resistance, the elements
// (rounded to the series unless it is Calculated) from the input to the node "out", the load
// resistance, the sweep from fromHz to toHz, a control block that makes "ngspice -b" run the
// sweep and print the transducer loss in dB, and ".end". LF line ends. Any design: every
// branch, and a loss resistor "RQ<part>" beside each lossy part. Values are written in
// exponent form with as many digits as the double needs to read back unchanged (up to 17):
// SPICE's scale suffixes are a trap ("M" is milli).
// Nothing when the sweep is not 0 <= fromHz < toHz, finite, or the series rounding fails.
std::optional<QByteArray> SpiceNetlist(const filter::Design &design, filter::Series series, double fromHz,
                                       double toHz);

// The sweep the graph shows when it was never opened: 0.01 to 2 times the cut-off, in Hz; for
// a band, two bandwidths either side of its centre (not below 0).
struct SweepRange {
    double fromHz;
    double toHz;
};
SweepRange AutomaticSweep(const filter::Design &design);

} // namespace formats
