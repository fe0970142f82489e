#pragma once
#include "ladder.h"

#include <QString>

namespace filter
{

// x rounded to four significant digits, halves to even; meant for 0 < x < 1e4. A value
// that is not above 0 or not finite, or whose rounding leaves the double range, comes back
// as it is.
double Round4(double x);

// "238.7 nH": the value of element i with an SI prefix. An index outside the arrays gives
// an empty text. A value whose decade group has no prefix (not above 0, below 1e-15,
// above 1e6, not finite) is written with four significant digits and its unit letter, in
// exponent form where its size calls for it: "1,5E+06 H", "0 F", "NAN F". Exactly 1e6
// still reads "1000 kH", as 1000 reads "1000 H": its logarithm comes out just below 6.
QString ValueText(int16_t i, const KoefArray &koef, const IsIndArray &isInd);

} // namespace filter
