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

inline QByteArray JsonNumber(double x)
{
    return std::isfinite(x) ? CsvNumber(x) : QByteArrayLiteral("null");
}

} // namespace formats
