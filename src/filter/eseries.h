#pragma once
// Standard part values of the IEC 60063 series (E6 … E192) and rounding to them.
#include "design.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace filter
{

// Calculated: the values as computed, no rounding.
enum class Series { Calculated, E6, E12, E24, E48, E96, E192 };

// "Расчётные", "E6", "E12", "E24", "E48", "E96", "E192" (Latin E), in this order.
QString SeriesName(Series s);
const QStringList &SeriesNames();
std::optional<Series> SeriesFromName(const QString &name);

// The members of one decade as three-digit integers 100..999, ascending ("E24" holds 270,
// 300, …, 820, 910; "E192" holds 920). Empty for Calculated.
const std::vector<int> &SeriesMembers(Series s);

// The member of the series nearest to value on a logarithmic scale, in any decade; a tie
// goes to the lower. Calculated, or a value that is not finite and above 0, gives the
// value unchanged.
double NearestStandard(double value, Series s);

// The members of the series next to value on either side, in any decade: (below, above),
// both value itself when it is a member. Calculated, or a value that is not finite and
// above 0, gives the value twice.
std::pair<double, double> StandardNeighbours(double value, Series s);

// The design with every element rounded to the series; Calculated gives it unchanged.
// Nothing when a rounded value leaves the double range.
std::optional<Design> StandardDesign(const Design &d, Series s);

} // namespace filter
