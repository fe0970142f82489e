#include "eseries.h"

#include <algorithm>
#include <cmath>

namespace filter
{

namespace
{

std::vector<int> computedSeries(int count)
{
    std::vector<int> members;
    for (int i = 0; i < count; ++i)
        members.push_back(int(std::lround(std::pow(10.0, double(i) / count) * 100)));
    return members;
}

std::vector<int> e192()
{
    std::vector<int> members = computedSeries(192);
    // The standard's one departure from the rounded geometric series: 920, not 919.
    std::replace(members.begin(), members.end(), 919, 920);
    return members;
}

// mantissa × 10^k rounded once: a power of ten is exact up to 1e22, so dividing by 1e9
// gives the nearest double where multiplying by the inexact 1e-9 would round twice.
double scaled(double mantissa, int k)
{
    return k >= 0 ? mantissa * std::pow(10.0, k) : mantissa / std::pow(10.0, -k);
}

} // namespace

const QStringList &SeriesNames()
{
    static const QStringList names = {
        QStringLiteral("Расчётные"), QStringLiteral("E6"),  QStringLiteral("E12"), QStringLiteral("E24"),
        QStringLiteral("E48"),       QStringLiteral("E96"), QStringLiteral("E192")};
    return names;
}

QString SeriesName(Series s)
{
    return SeriesNames().at(int(s));
}

std::optional<Series> SeriesFromName(const QString &name)
{
    const int index = SeriesNames().indexOf(name);
    if (index < 0)
        return std::nullopt;
    return Series(index);
}

const std::vector<int> &SeriesMembers(Series s)
{
    static const std::vector<int> none;
    static const std::vector<int> e6 = {100, 150, 220, 330, 470, 680};
    static const std::vector<int> e12 = {100, 120, 150, 180, 220, 270, 330, 390, 470, 560, 680, 820};
    static const std::vector<int> e24 = {100, 110, 120, 130, 150, 160, 180, 200, 220, 240, 270, 300,
                                         330, 360, 390, 430, 470, 510, 560, 620, 680, 750, 820, 910};
    static const std::vector<int> e48 = computedSeries(48);
    static const std::vector<int> e96 = computedSeries(96);
    static const std::vector<int> e192s = e192();
    switch (s) {
    case Series::E6:
        return e6;
    case Series::E12:
        return e12;
    case Series::E24:
        return e24;
    case Series::E48:
        return e48;
    case Series::E96:
        return e96;
    case Series::E192:
        return e192s;
    case Series::Calculated:
        break;
    }
    return none;
}

namespace
{

// value = m × 10^k with m in [100, 1000), and the members lo ≤ m ≤ hi next to it, as
// mantissas (equal when m is one).
struct Mantissa {
    double m = 0, lo = 0, hi = 0;
    int k = 0;
};

Mantissa around(double value, const std::vector<int> &members)
{
    // log10 may miss by one near a decade boundary, so the mantissa corrects it.
    Mantissa x;
    x.k = int(std::floor(std::log10(value))) - 2;
    x.m = scaled(value, -x.k);
    if (x.m < 100) {
        --x.k;
        x.m = scaled(value, -x.k);
    } else if (x.m >= 1000) {
        ++x.k;
        x.m = scaled(value, -x.k);
    }
    const auto upper =
        std::upper_bound(members.begin(), members.end(), x.m, [](double v, int y) { return v < y; });
    if (upper != members.end() && upper != members.begin() && *(upper - 1) == x.m) {
        x.lo = x.hi = x.m;
        return x;
    }
    x.lo = upper == members.begin() ? members.back() / 10.0 : *(upper - 1);
    x.hi = upper == members.end() ? 1000.0 : *upper;
    return x;
}

} // namespace

std::pair<double, double> StandardNeighbours(double value, Series s)
{
    const std::vector<int> &members = SeriesMembers(s);
    if (members.empty() || !std::isfinite(value) || !(value > 0))
        return {value, value};
    const Mantissa x = around(value, members);
    return {scaled(x.lo, x.k), scaled(x.hi, x.k)};
}

double NearestStandard(double value, Series s)
{
    const std::vector<int> &members = SeriesMembers(s);
    if (members.empty() || !std::isfinite(value) || !(value > 0))
        return value;
    const Mantissa x = around(value, members);
    // Nearer on a log scale: m/lo against hi/m, that is m² against lo·hi; a tie goes down.
    return scaled(x.m * x.m <= x.lo * x.hi ? x.lo : x.hi, x.k);
}

std::optional<Design> StandardDesign(const Design &d, Series s)
{
    std::vector<double> values;
    for (int16_t i = 1; i <= d.partCount(); ++i)
        values.push_back(NearestStandard(d.value(i), s));
    return d.withValues(values);
}

} // namespace filter
