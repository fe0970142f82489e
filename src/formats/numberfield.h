#pragma once
// Numbers in the machine-read formats: the shortest text that reads back as the same double,
// "." as the decimal separator whatever the locale. Infinity and NaN are no numbers there:
// CSV has an empty field for them and JSON null, never the largest double.
#include <QByteArray>
#include <QLocale>
#include <cmath>

namespace formats
{

inline QByteArray CsvNumber(double x)
{
    return std::isfinite(x) ? QByteArray::number(x, 'g', QLocale::FloatingPointShortest) : QByteArray();
}

// As QJsonDocument writes a double: a whole number below 2^64 without an exponent.
inline QByteArray JsonNumber(double x)
{
    if (!std::isfinite(x))
        return QByteArrayLiteral("null");
    const bool whole = std::fabs(x) < 0x1p64 && std::trunc(x) == x;
    return QByteArray::number(x, whole ? 'f' : 'g', QLocale::FloatingPointShortest);
}

} // namespace formats
