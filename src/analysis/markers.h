#pragma once
// Markers of a view: up to four frequencies, every curve's value at each, and the difference
// between the first two; as rows for the window's table and as a comment block for the CSV.
#include "views.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace analysis
{

constexpr int MaxMarkers = 4;

struct MarkerRow {
    QString label; // "1" … "4", "Δ 2−1"
    double hz = 0;
    std::vector<double> values; // one per curve of the view
};

// One row per marker, then "Δ 2−1" when there are two; valuesAt gives the curves at a frequency.
std::vector<MarkerRow> MarkerRows(const std::vector<double> &hz,
                                  const std::function<std::vector<double>(double hz)> &valuesAt);

// "# Маркеры" and a line per row, each value with the curve's name; empty without rows.
QByteArray MarkerComment(const ViewData &v, const std::vector<MarkerRow> &rows);

// A typed frequency: a number, optionally followed by Гц with an SI prefix as the table writes
// it (мГц, кГц, МГц, ГГц…); without a unit the number is in units of unitHz. Nothing unless
// finite and not negative.
std::optional<double> ParseFrequency(const QString &text, double unitHz);

} // namespace analysis
