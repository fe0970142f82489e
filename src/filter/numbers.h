#pragma once
// Text <-> number rules shared by every window: one place decides what counts as a number.
#include <QString>
#include <cstdint>
#include <optional>

namespace filter
{

// The locale's own conversion; blanks around are allowed, group separators and
// non-finite values are not. Empty text is not a number.
std::optional<double> LocaleNumber(const QString &text);

// The number at the start of a text, "." as the only decimal separator, blanks, tabs and
// line feeds skipped anywhere, E or D exponents, &H and &O prefixes; 0 when there is none.
// May be +-infinity when the digits overflow a double.
double LeadingNumber(const QString &text);

// Nearest integer, halves to even; nothing when it does not fit 16 bits.
std::optional<int16_t> WholeNumber(double value);

// floor
double IntegerPart(double value);

// A double as single precision, as the ripple is read: rounded to nearest, +-infinity
// beyond the single range, where a plain cast would be undefined.
float SingleOf(double value);

// x rounded to the given number of decimals, halves to even.
double RoundDecimals(double x, int decimals);

// At most 15 significant digits, the locale's decimal separator, no group separator,
// no trailing zeros.
QString NumberText(double x);
// The same for a single-precision value: at most 7 significant digits.
QString NumberTextSingle(float x);

} // namespace filter
