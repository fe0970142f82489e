#pragma once
// The analysis window's tables as CSV: a comment block that says what was analysed and by
// which criteria, then one line per frequency.
#include "filter/design.h"
#include "filter/eseries.h"
#include "filter/tolerance.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace formats
{

struct CsvColumn {
    QString name;
    std::vector<double> values; // one per frequency
};

// A number as the tables write it: a decimal point, up to 12 significant digits, and always
// finite: ±infinity as the largest double, which reads back as a number; NaN as nothing.
QByteArray TableNumber(double x);

// Header line "Частота, Гц" and every column's name, then one line per frequency; commas
// separate, names with a comma are quoted; UTF-8, lines end in "\n".
QByteArray AnalysisCsv(const std::vector<double> &hz, const std::vector<CsvColumn> &columns);

// "# " before each line.
QByteArray CommentBlock(const QStringList &lines);

// The design as the header says it: type, response, N, band, resistances, series, Q; one
// "name = value" a line, numbers as TableNumber writes them.
QStringList DesignLines(const filter::Design &d, filter::Series series);

// The criteria of a tolerance run: the pass band and its limit, the stop-band requirement,
// the spread, trials, seed and every part's tolerance by the part's name.
QStringList CriteriaLines(const filter::Design &d, const filter::ToleranceOptions &o);

// The parts' names as the values window shows them, parts 1..P in order: "L1", "C1", "L2"…
// counted per kind, a resonator's inductor before its capacitor.
QStringList PartNames(const filter::Design &d);

} // namespace formats
