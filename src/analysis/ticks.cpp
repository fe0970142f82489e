#include "ticks.h"

#include <algorithm>
#include <cmath>

namespace analysis
{

namespace
{

constexpr int MaxLogLabels = 12;
// how close to an end, as a share of the axis, a label would crowd the end's own
constexpr double EndGap = 0.05;

double finestStep(double lo, double hi)
{
    const double magnitude = std::max(std::fabs(lo), std::fabs(hi));
    if (!(magnitude > 0) || !std::isfinite(magnitude))
        return 0;
    return std::pow(10.0, std::floor(std::log10(magnitude)) - 3);
}

// 1, 2 or 5 times a power of ten, at least `least`.
double roundUp(double least)
{
    const double decade = std::pow(10.0, std::floor(std::log10(least)));
    for (double m : {1.0, 2.0, 5.0})
        if (m * decade >= least * (1 - 1e-9))
            return m * decade;
    return 10 * decade;
}

bool near(double a, double b)
{
    return std::fabs(a - b) <= 1e-9 * std::max(std::fabs(a), std::fabs(b));
}

} // namespace

double TickStep(double lo, double hi, int intervals)
{
    const double span = hi - lo;
    if (!(span > 0) || !std::isfinite(span) || intervals < 1)
        return 1;
    return std::max(roundUp(span / intervals), finestStep(lo, hi));
}

int TickDecimals(double step)
{
    if (!(step > 0) || !std::isfinite(step))
        return 0;
    return std::max(0, -int(std::floor(std::log10(step) + 1e-9)));
}

double MinimumSpan(double lo, double hi)
{
    return 2 * finestStep(lo, hi);
}

Range NiceRange(double lo, double hi, int intervals, double floor)
{
    const double step = TickStep(lo, hi, intervals);
    Range r{std::floor(lo / step + 1e-9) * step, std::ceil(hi / step - 1e-9) * step};
    if (!std::isnan(floor))
        r.lo = std::max(r.lo, std::min(floor, lo));
    return r;
}

std::vector<double> LinearTickValues(double lo, double hi, int intervals)
{
    std::vector<double> ticks;
    const double step = TickStep(lo, hi, intervals);
    if (!(hi > lo) || !std::isfinite(lo) || !std::isfinite(hi))
        return ticks;
    for (double k = std::ceil(lo / step - 1e-9); k * step <= hi * (1 + 1e-12) + 1e-12 * step; ++k)
        ticks.push_back(k * step == 0 ? 0.0 : k * step);
    return ticks;
}

std::vector<double> LogTickValues(double lo, double hi)
{
    if (!(lo > 0) || !(hi > lo) || !std::isfinite(hi))
        return {};
    auto decadeTicks = [&](std::initializer_list<double> mantissas) {
        std::vector<double> ticks;
        for (int d = int(std::floor(std::log10(lo))); d <= int(std::ceil(std::log10(hi))); ++d)
            for (double m : mantissas) {
                const double t = m * std::pow(10.0, d);
                if (t >= lo * (1 - 1e-12) && t <= hi * (1 + 1e-12))
                    ticks.push_back(t);
            }
        return ticks;
    };
    std::vector<double> inner = decadeTicks({1, 2, 5});
    if (inner.size() > size_t(MaxLogLabels))
        inner = decadeTicks({1});
    else if (inner.size() < 3)
        inner = LinearTickValues(lo, hi, 5);

    const double width = std::log(hi / lo);
    std::vector<double> ticks{lo};
    for (double t : inner)
        if (std::log(t / lo) > EndGap * width && std::log(hi / t) > EndGap * width)
            ticks.push_back(t);
    ticks.push_back(hi);
    ticks.erase(std::unique(ticks.begin(), ticks.end(), near), ticks.end());
    return ticks;
}

QString TickText(double value, const QLocale &locale)
{
    if (!std::isfinite(value))
        return QString();
    if (value == 0)
        return QStringLiteral("0");
    const int decimals = std::clamp(3 - int(std::floor(std::log10(std::fabs(value)))), 0, 15);
    QString text = QString::number(value, 'f', decimals);
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    if (text == QStringLiteral("-0"))
        return QStringLiteral("0");
    text.replace(u'.', locale.decimalPoint());
    if (text.startsWith(u'-'))
        text.replace(0, 1, locale.negativeSign());
    return text;
}

} // namespace analysis
