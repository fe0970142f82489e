#include "markers.h"

#include "filter/numbers.h"
#include "formats/analysiscsv.h"

#include <cmath>

namespace analysis
{

std::vector<MarkerRow> MarkerRows(const std::vector<double> &hz,
                                  const std::function<std::vector<double>(double hz)> &valuesAt)
{
    std::vector<MarkerRow> rows;
    for (size_t i = 0; i < hz.size(); ++i)
        rows.push_back({QString::number(i + 1), hz[i], valuesAt(hz[i])});
    if (rows.size() >= 2) {
        MarkerRow delta{QStringLiteral("Δ 2−1"), rows[1].hz - rows[0].hz, {}};
        for (size_t c = 0; c < rows[0].values.size() && c < rows[1].values.size(); ++c)
            delta.values.push_back(rows[1].values[c] - rows[0].values[c]);
        rows.push_back(std::move(delta));
    }
    return rows;
}

QByteArray MarkerComment(const ViewData &v, const std::vector<MarkerRow> &rows)
{
    if (rows.empty())
        return {};
    QByteArray out = "# Маркеры\n";
    for (const MarkerRow &r : rows) {
        out += "# " + r.label.toUtf8() + ": f = " + formats::TableNumber(r.hz) + " Гц";
        for (size_t c = 0; c < r.values.size() && c < v.curves.size(); ++c)
            if (std::isfinite(r.values[c]))
                out += "; " + v.curves[c].name.toUtf8() + " = " + formats::TableNumber(r.values[c]);
        out += '\n';
    }
    return out;
}

std::optional<double> ParseFrequency(const QString &text, double unitHz)
{
    QString t = text.trimmed();
    double factor = unitHz;
    // The prefix's case is its meaning (мГц is not МГц); the unit's own is free.
    if (t.endsWith(QStringLiteral("Гц"), Qt::CaseInsensitive)) {
        t.chop(2);
        factor = 1;
        const SiScale *longest = nullptr;
        for (const SiScale &s : SiScales())
            if (!s.prefix.isEmpty() && t.endsWith(s.prefix) &&
                (!longest || s.prefix.size() > longest->prefix.size()))
                longest = &s;
        if (longest) {
            t.chop(longest->prefix.size());
            factor = longest->factor;
        }
    }
    const auto number = filter::LocaleNumber(t.trimmed());
    if (!number)
        return std::nullopt;
    const double hz = *number * factor;
    if (!std::isfinite(hz) || hz < 0)
        return std::nullopt;
    return hz;
}

} // namespace analysis
