#pragma once
#include "ladder.h"

#include <QString>

namespace filter
{

// x rounded to four significant digits, halves to even; meant for 0 < x < 1e4.
double Round4(double x);

// "238.7 nH": the value of element i with an SI prefix. An index outside the arrays gives
// an empty text; a value the prefixes cannot hold (not above 0, below 1e-15, 1e6 and up,
// not finite) is written plainly in exponent form with its unit letter.
QString ValueText(int16_t i, const KoefArray &koef, const IsIndArray &isInd);

} // namespace filter
