#pragma once
// Where a chart axis puts its labels and how it writes them: steps of 1, 2 or 5 times a power
// of ten, never finer than the fourth significant digit, and no exponent notation.
#include <QLocale>
#include <QString>

#include <vector>

namespace analysis
{

// The step for about `intervals` ticks over lo..hi; at least one unit of the fourth
// significant digit of the larger end, so that no label needs a fifth.
double TickStep(double lo, double hi, int intervals);

// The decimals a label needs at this step: 0 for 1, 2 for 0.05.
int TickDecimals(double step);

// The narrowest span whose labels still differ in four significant digits.
double MinimumSpan(double lo, double hi);

// lo..hi widened to whole steps; `floor` (NaN: none) is never crossed.
struct Range {
    double lo, hi;
};
Range NiceRange(double lo, double hi, int intervals, double floor);

// Multiples of the step inside lo..hi.
std::vector<double> LinearTickValues(double lo, double hi, int intervals);

// A logarithmic axis: 1, 2 and 5 of every decade (only the decades themselves when that would
// crowd it, round linear steps when the range is too narrow to hold three), and both ends.
std::vector<double> LogTickValues(double lo, double hi);

// Up to four significant digits, trailing zeros dropped, the locale's decimal separator.
QString TickText(double value, const QLocale &locale = QLocale());

} // namespace analysis
