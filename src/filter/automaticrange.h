#pragma once
// The frequency range a plot of a filter spans when the user chose none: the graph, the
// analysis window and the SPICE netlist's sweep all start from it.
#include "filter/design.h"

namespace filter
{

struct FrequencySpan {
    double from = 0;
    double to = 0;
};

// In the unit of the numbers given. A low- or high-pass: a hundredth of the cut-off to
// cutoffMultiple times it (the graph's 2). A band: two bandwidths either side of its centre,
// not below 0; frequency is the centre then.
FrequencySpan AutomaticRange(FilterType type, double frequency, double bandwidth, double cutoffMultiple = 2);

} // namespace filter
