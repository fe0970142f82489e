#pragma once
// The command line's own formats of a design: pure writers, one entry point each.
#include "filter/design.h"
#include "filter/eseries.h"

#include <QByteArray>
#include <optional>

namespace cli
{

// What the values window shows, one line each: "L1 = 530.5 µH" (the series' values when one is
// chosen), then the load resistance. UTF-8, the current locale's decimal separator.
QByteArray TextFormat(const filter::Design &d, filter::Series s);

// Inputs and elements with numbers as numbers (the shortest text that reads back as the same
// double), each element's name, kind, connection, value and the window's text, and with a
// series also its standard value and text.
QByteArray JsonFormat(const filter::Design &d, double ripple, filter::Series s);

// A header line, then one line per resistor and element from input to output, "." as the
// decimal separator; with a series, one more column of standard values.
QByteArray CsvFormat(const filter::Design &d, filter::Series s);

} // namespace cli
