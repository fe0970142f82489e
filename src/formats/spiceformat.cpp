#include "spiceformat.h"

#include <QLocale>
#include <cmath>

namespace scheme
{

namespace
{

// Exponent form with the fewest digits that read back as the same double, whatever the
// locale: 560 µH stays "5.6e-04" rather than 17 digits of binary noise.
QByteArray Exact(double x)
{
    return QByteArray::number(x, 'e', QLocale::FloatingPointShortest);
}

// Plain numbers for the header, which people read.
QByteArray Plain(double x)
{
    return QByteArray::number(x, 'g', QLocale::FloatingPointShortest);
}

QByteArray SeriesLabel(filter::Series s)
{
    return s == filter::Series::Calculated ? QByteArrayLiteral("calculated")
                                           : filter::SeriesName(s).toLatin1();
}

} // namespace

SweepRange AutomaticSweep(const filter::Design &design)
{
    const double cutoff = filter::FreqHz(design.inputs().f, design.inputs().unit);
    return {cutoff * 0.01, cutoff * 2};
}

std::optional<QByteArray> SpiceNetlist(const filter::Design &design, filter::Series series, double fromHz,
                                       double toHz)
{
    if (!(std::isfinite(fromHz) && std::isfinite(toHz) && fromHz >= 0 && fromHz < toHz))
        return std::nullopt;
    const auto parts = filter::StandardDesign(design, series);
    if (!parts)
        return std::nullopt;
    const filter::DesignInputs &in = design.inputs();
    const int16_t n = parts->order();

    QByteArray out;
    out += "* LC ladder filter: ";
    out += in.lowPass ? "low-pass " : "high-pass ";
    out += in.butterworth ? "Butterworth" : "Chebyshev";
    out += ", order " + QByteArray::number(n) + '\n';
    if (!in.butterworth)
        out += "* pass-band ripple: " + QByteArray::number(double(in.ripple), 'g', 7) + " dB\n";
    out += "* cut-off frequency: " + Plain(filter::FreqHz(in.f, in.unit)) + " Hz\n";
    out += "* source resistance: " + Plain(parts->sourceOhms()) + " ohm\n";
    out += "* load resistance: " + Plain(parts->loadOhms()) + " ohm\n";
    out += "* first element: ";
    out += parts->isInductor(1) ? "inductor\n" : "capacitor\n";
    out += "* element values: " + SeriesLabel(series) + '\n';

    // Series elements step from one node to the next, shunt elements go to ground; the
    // last node of the ladder is the output.
    int seriesCount = 0;
    for (int16_t i = 1; i <= n; ++i)
        seriesCount += parts->isInductor(i) == in.lowPass;
    const auto node = [seriesCount](int k) {
        return k == seriesCount + 1 ? QByteArrayLiteral("out") : "n" + QByteArray::number(k);
    };

    out += "V1 in 0 DC 0 AC 1\n";
    out += "Rs in " + node(1) + ' ' + Exact(parts->sourceOhms()) + '\n';
    int at = 1, inductors = 0, capacitors = 0;
    for (int16_t i = 1; i <= n; ++i) {
        const bool inductor = parts->isInductor(i);
        const QByteArray name =
            inductor ? "L" + QByteArray::number(++inductors) : "C" + QByteArray::number(++capacitors);
        const QByteArray to = inductor == in.lowPass ? node(at + 1) : QByteArrayLiteral("0");
        out += name + ' ' + node(at) + ' ' + to + ' ' + Exact(parts->value(i)) + '\n';
        if (inductor == in.lowPass)
            ++at;
    }
    out += "RL out 0 " + Exact(parts->loadOhms()) + '\n';
    out += ".ac lin " + QByteArray::number(SpicePoints) + ' ' + Exact(fromHz) + ' ' + Exact(toHz) + '\n';
    out += ".end\n";
    return out;
}

} // namespace scheme
