#pragma once
// Numbers in the machine-read formats: the shortest text that reads back as the same double,
// "." as the decimal separator whatever the locale. Infinity and NaN are no numbers there:
// CSV has an empty field for them and JSON null, never the largest double.
#include <QByteArray>
#include <cstddef>

namespace formats
{

// The most a Write… function below puts out.
constexpr size_t MaxNumberText = 32;

// Writes the number at out and returns the end: the layout of QByteArray::number(x, 'g',
// QLocale::FloatingPointShortest) (decimal or exponent, whichever is shorter; a tie decimal),
// without its allocation, for the million-line tables. Nothing for a number that is not
// finite.
char *WriteCsvNumber(char *out, double x);

// As QJsonDocument writes a double: a whole number below 2^64 without an exponent, "null"
// for one that is not finite.
char *WriteJsonNumber(char *out, double x);

QByteArray CsvNumber(double x);
QByteArray JsonNumber(double x);

} // namespace formats
