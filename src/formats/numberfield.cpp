#include "numberfield.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace formats
{

namespace
{

// The shortest digits of x ≠ 0 as std::to_chars finds them, laid out as Qt lays out its own:
// a whole number in plain digits padded with zeros (to_chars' own plain layout would write
// the exact binary value instead, 5088143117563430912 for 5088143117563431000), and minus
// zero as 0.
char *WriteShortest(char *out, double x, bool plain)
{
    if (x == 0) {
        *out = '0';
        return out + 1;
    }
    char text[MaxNumberText];
    char *const end = std::to_chars(text, text + sizeof text, x, std::chars_format::scientific).ptr;
    const bool negative = text[0] == '-';
    const char *const mantissa = text + (negative ? 1 : 0);
    const char *const e = static_cast<const char *>(std::memchr(mantissa, 'e', size_t(end - mantissa)));
    char digits[MaxNumberText];
    int count = 0;
    for (const char *c = mantissa; c < e; ++c)
        if (*c != '.')
            digits[count++] = *c;
    int exponent = 0;
    std::from_chars(e + (e[1] == '+' ? 2 : 1), end, exponent);
    const int point = exponent + 1; // digits before the decimal point
    const long plainLength = point <= 0 ? 2 - point + count : point < count ? count + 1 : point;
    if (!plain && plainLength > end - mantissa) {
        std::memcpy(out, text, size_t(end - text));
        return out + (end - text);
    }
    if (negative)
        *out++ = '-';
    if (point <= 0) {
        *out++ = '0';
        *out++ = '.';
        out = std::fill_n(out, -point, '0');
        return std::copy_n(digits, count, out);
    }
    if (point < count) {
        out = std::copy_n(digits, point, out);
        *out++ = '.';
        return std::copy_n(digits + point, count - point, out);
    }
    out = std::copy_n(digits, count, out);
    return std::fill_n(out, point - count, '0');
}

} // namespace

char *WriteCsvNumber(char *out, double x)
{
    return std::isfinite(x) ? WriteShortest(out, x, false) : out;
}

char *WriteJsonNumber(char *out, double x)
{
    if (!std::isfinite(x))
        return std::copy_n("null", 4, out);
    return WriteShortest(out, x, std::fabs(x) < 0x1p64 && std::trunc(x) == x);
}

QByteArray CsvNumber(double x)
{
    char text[MaxNumberText];
    return QByteArray(text, WriteCsvNumber(text, x) - text);
}

QByteArray JsonNumber(double x)
{
    char text[MaxNumberText];
    return QByteArray(text, WriteJsonNumber(text, x) - text);
}

} // namespace formats
