/*
 * Runs two checks on a response sweep before it is computed. SweepError refuses a grid whose
 * neighbouring frequencies differ by less than MinRelativeStep of the frequency. EmptyResponse
 * probes at most 65 frequencies of the range and refuses it when none gives a finite number, or
 * for Touchstone a nonzero S-parameter. Each returns a message naming the range, or nothing when
 * the sweep passes.
 */
#include "sweepcheck.h"

#include "filter/response.h"
#include "formats/responseformats.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

namespace cli
{

namespace
{

QString Number(double x)
{
    // Shortest text that reads back as the same double.
    return QString::number(x, 'g', QLocale::FloatingPointShortest);
}

QString Range(double fromHz, double toHz)
{
    return Number(fromHz) + u'…' + Number(toHz) + QStringLiteral(" Гц");
}

// The few frequencies a check looks at: both ends and evenly between them.
constexpr int Probes = 65;

bool HasNumber(const filter::Response &r, size_t k)
{
    for (double x : {r.lossDb[k], r.returnLossDb[k], r.vswr[k], r.phaseDeg[k], r.groupDelay[k]})
        if (std::isfinite(x))
            return true;
    return false;
}

// A NaN or infinite part counts like zero here: such a value is not a usable number.
bool Nonzero(std::complex<double> s)
{
    return std::isfinite(s.real()) && std::isfinite(s.imag()) && s != 0.0;
}

} // namespace

std::optional<QString> SweepError(double fromHz, double toHz, int count, bool logarithmic, bool automatic)
{
    // Fewer than two points have no neighbours to compare.
    if (count < 2)
        return std::nullopt;
    // the least difference of neighbours against their frequency: at the top of a linear
    // range, everywhere alike on a logarithmic one
    const double relative = logarithmic ? std::expm1((std::log(toHz) - std::log(fromHz)) / (count - 1))
                                        : (toHz - fromHz) / (count - 1) / toHz;
    if (relative >= MinRelativeStep)
        return std::nullopt;
    return QStringLiteral("%1: при %2 точках соседние частоты %3диапазона %4 отличаются на %5 от частоты, "
                          "меньше предела %6; расширьте диапазон или уменьшите --points")
        .arg(automatic ? QStringLiteral("--points") : QStringLiteral("--from, --to"), QString::number(count),
             automatic ? QStringLiteral("автоматического ") : QString(), Range(fromHz, toHz),
             QString::number(relative, 'g', 3), QString::number(MinRelativeStep));
}

std::optional<QString> EmptyResponse(const filter::Design &d, double fromHz, double toHz, int count,
                                     bool logarithmic, bool touchstone)
{
    // The probes use the same spacing as the real sweep, with fewer points when count is below 65.
    const std::vector<double> hz = filter::FrequencyGrid(fromHz, toHz, std::min(count, Probes), logarithmic);
    if (touchstone) {
        for (double f : hz) {
            // Any finite nonzero S-parameter at any probe, referred to the source resistance, is
            // enough to pass.
            const auto s = filter::LadderSParameters(d, f, d.sourceOhms());
            if (Nonzero(s.s11) || Nonzero(s.s21) || Nonzero(s.s12) || Nonzero(s.s22))
                return std::nullopt;
        }
        return QStringLiteral("--from, --to: на частотах %1 S-параметры этого фильтра не переносятся числами "
                              "двойной точности (все были бы 0); выберите диапазон ближе к полосе фильтра")
            .arg(Range(fromHz, toHz));
    }
    // For the other formats, one finite field at one probe is enough to pass.
    const filter::Response r = filter::ComputeResponse(d, hz);
    for (size_t k = 0; k < hz.size(); ++k)
        if (HasNumber(r, k))
            return std::nullopt;
    return QStringLiteral("--from, --to: на частотах %1 характеристика этого фильтра не переносится числами "
                          "двойной точности (все поля были бы пустыми); выберите диапазон ближе к полосе "
                          "фильтра")
        .arg(Range(fromHz, toHz));
}

} // namespace cli
