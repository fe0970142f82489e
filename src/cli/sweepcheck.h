#pragma once
// The response command's frequencies checked against what a double carries: neighbours that
// differ, and a response that has at least one value somewhere in the range.
#include "filter/design.h"

#include <QString>
#include <optional>

namespace cli
{

// Neighbouring frequencies of a sweep differ by at least this fraction of the frequency, so
// the grid's steps stay even to a fraction of a percent.
constexpr double MinRelativeStep = 1e-13;

// Why from..to in count points has neighbours too close, naming the values and the limit;
// automatic: the range is the graph's, not one the user gave.
std::optional<QString> SweepError(double fromHz, double toHz, int count, bool logarithmic, bool automatic);

// Why the response over from..to would hold no number at all (CSV and JSON: every field
// empty; Touchstone: every S-parameter 0), judged at a few frequencies spread over the range.
std::optional<QString> EmptyResponse(const filter::Design &d, double fromHz, double toHz, int count,
                                     bool logarithmic, bool touchstone);

} // namespace cli
