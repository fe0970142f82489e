#include "spiceformat.h"

#include "filter/automaticrange.h"

#include <QLocale>
#include <cmath>

namespace formats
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

// What "ngspice -b" does with the file as it is: run the sweep and print the transducer
// loss, which the 1 V source over Rs and the load give as −20·log10(2·√(Rs/RL)·|V(out)|), as
// one table (no page breaks), then quit before ngspice's own batch run finds nothing to do.
QByteArray LossPrint(double rs, double rl)
{
    return "* ngspice -b prints loss_db: the transducer loss in dB, -20*log10(2*sqrt(Rs/RL)*|V(out)|)\n"
           ".control\n"
           "run\n"
           "let loss_db = -20*log10(" +
           Exact(2 * std::sqrt(rs / rl)) +
           "*mag(v(out)))\n"
           "set height=100000\n"
           "print loss_db\n"
           "quit\n"
           ".endc\n";
}

const char *const TypeWords[] = {"low-pass", "high-pass", "band-pass", "band-stop"};
const char *const ResponseWords[] = {"Butterworth", "Chebyshev", "Bessel", "elliptic (Cauer)"};

// The ladder's k-th node from the source, 1 where the source resistor ends; the one after
// the last series part is the output, also when there is none.
QByteArray LadderNode(int k, int seriesCount)
{
    return k == seriesCount + 1 ? QByteArrayLiteral("out") : "n" + QByteArray::number(k);
}

int SeriesBranchCount(const filter::Design &d)
{
    int count = 0;
    for (const filter::Branch &b : d.branches())
        count += b.arm == filter::Arm::Series;
    return count;
}

// Every branch of any design, with its loss resistors: series parts step from one node to the
// next, shunt parts go to ground; inside a branch the inductor's loss follows the inductor.
QByteArray Branches(const filter::Design &d, const filter::Design &parts)
{
    const filter::Branches &branches = d.branches();
    const int seriesCount = SeriesBranchCount(d);
    const auto node = [seriesCount](int k) { return LadderNode(k, seriesCount); };
    QByteArray out;
    int at = 1, inductors = 0, capacitors = 0, inner = 0, part = 1;
    const auto innerNode = [&inner] { return "m" + QByteArray::number(++inner); };
    for (const filter::Branch &b : branches) {
        const QByteArray from = node(at);
        const QByteArray to = b.arm == filter::Arm::Series ? node(at + 1) : QByteArrayLiteral("0");
        QByteArray l, c;
        double lv = 0, cv = 0;
        if (b.hasL()) {
            l = "L" + QByteArray::number(++inductors);
            lv = parts.value(int16_t(part++));
        }
        if (b.hasC()) {
            c = "C" + QByteArray::number(++capacitors);
            cv = parts.value(int16_t(part++));
        }
        // an inductor from a to b, its loss resistor after it
        const auto inductor = [&](const QByteArray &a, const QByteArray &z) {
            if (b.rL > 0) {
                const QByteArray m = innerNode();
                out += l + ' ' + a + ' ' + m + ' ' + Exact(lv) + '\n';
                out += "RQ" + l + ' ' + m + ' ' + z + ' ' + Exact(b.rL) + '\n';
            } else {
                out += l + ' ' + a + ' ' + z + ' ' + Exact(lv) + '\n';
            }
        };
        const auto capacitor = [&](const QByteArray &a, const QByteArray &z) {
            out += c + ' ' + a + ' ' + z + ' ' + Exact(cv) + '\n';
            if (b.gC > 0)
                out += "RQ" + c + ' ' + a + ' ' + z + ' ' + Exact(1 / b.gC) + '\n';
        };
        switch (b.part) {
        case filter::Part::L:
            inductor(from, to);
            break;
        case filter::Part::C:
            capacitor(from, to);
            break;
        case filter::Part::SeriesLC: {
            const QByteArray m = innerNode();
            inductor(from, m);
            capacitor(m, to);
            break;
        }
        case filter::Part::ParallelLC:
            inductor(from, to);
            capacitor(from, to);
            break;
        }
        if (b.arm == filter::Arm::Series)
            ++at;
    }
    return out;
}

// Where an elliptic's stop band lies, and where its modified even form puts the prototype's
// loss-free zero frequency and its highest zero (at the prototype's infinity).
std::pair<QByteArray, QByteArray> EllipticPlaces(const filter::DesignInfo &info)
{
    const QByteArray lower = Plain(info.stopLowerHz), upper = Plain(info.stopUpperHz);
    switch (info.type) {
    case filter::FilterType::BandPass:
        return {"below " + lower + " Hz and above " + upper,
                "no loss at the centre, the highest zero at 0 Hz and infinity"};
    case filter::FilterType::BandStop:
        return {"from " + lower + " to " + upper,
                "no loss at 0 Hz and infinity, the highest zero at the centre"};
    default:
        return {"from " + Plain(info.stopEdgeHz), "no loss at 0 Hz, the highest zero at infinity"};
    }
}

std::optional<QByteArray> GeneralNetlist(const filter::Design &design, filter::Series series, double fromHz,
                                         double toHz)
{
    const auto parts = filter::StandardDesign(design, series);
    if (!parts)
        return std::nullopt;
    const filter::DesignInfo &info = design.info();
    QByteArray out;
    out += "* LC ladder filter: " + QByteArray(TypeWords[int(info.type)]) + ' ' +
           ResponseWords[int(info.response)] + ", order " + QByteArray::number(info.n) + '\n';
    if (info.rippleDb > 0)
        out += "* pass-band ripple: " + Plain(info.rippleDb) + " dB\n";
    if (info.type == filter::FilterType::LowPass || info.type == filter::FilterType::HighPass)
        out += "* cut-off frequency: " + Plain(info.cutoffHz) + " Hz\n";
    else
        out += "* band: " + Plain(info.lowerHz) + " to " + Plain(info.upperHz) + " Hz, centre " +
               Plain(info.centerHz) + " Hz\n";
    if (info.response == filter::ResponseType::Elliptic) {
        const auto [where, modified] = EllipticPlaces(info);
        out += "* stop band: " + where + " Hz, at least " + Plain(info.stopDb) + " dB\n";
        QByteArray zeros;
        for (double z : info.zerosHz)
            zeros += ' ' + Plain(z);
        out += zeros.isEmpty() ? QByteArray("* no transmission zeros at finite frequencies\n")
                               : "* transmission zeros, Hz:" + zeros + '\n';
        if (info.modifiedEven)
            out += "* even order in its modified form: " + modified + '\n';
    }
    out += "* source resistance: " + Plain(parts->sourceOhms()) + " ohm\n";
    out += "* load resistance: " + Plain(parts->loadOhms()) + " ohm\n";
    if (info.qInductor > 0 || info.qCapacitor > 0)
        out += "* Q of the inductors " + (info.qInductor > 0 ? Plain(info.qInductor) : "ideal") +
               ", of the capacitors " + (info.qCapacitor > 0 ? Plain(info.qCapacitor) : "ideal") + " at " +
               Plain(info.referenceHz) + " Hz (loss resistors RQ...)\n";
    out += "* element values: " + SeriesLabel(series) + '\n';
    out += "V1 in 0 DC 0 AC 1\n";
    out += "Rs in " + LadderNode(1, SeriesBranchCount(*parts)) + ' ' + Exact(parts->sourceOhms()) + '\n';
    out += Branches(*parts, *parts);
    out += "RL out 0 " + Exact(parts->loadOhms()) + '\n';
    out += ".ac lin " + QByteArray::number(SpicePoints) + ' ' + Exact(fromHz) + ' ' + Exact(toHz) + '\n';
    out += LossPrint(parts->sourceOhms(), parts->loadOhms());
    out += ".end\n";
    return out;
}

} // namespace

SweepRange AutomaticSweep(const filter::Design &design)
{
    const filter::DesignInfo &info = design.info();
    const bool band = info.type == filter::FilterType::BandPass || info.type == filter::FilterType::BandStop;
    const filter::FrequencySpan span =
        !design.classic() && band
            ? filter::AutomaticRange(info.type, info.centerHz, info.upperHz - info.lowerHz)
            : filter::AutomaticRange(info.type, filter::FreqHz(design.inputs().f, design.inputs().unit), 0);
    return {span.from, span.to};
}

std::optional<QByteArray> SpiceNetlist(const filter::Design &design, filter::Series series, double fromHz,
                                       double toHz)
{
    if (!(std::isfinite(fromHz) && std::isfinite(toHz) && fromHz >= 0 && fromHz < toHz))
        return std::nullopt;
    if (!filter::DescribedByClassicBoxes(design))
        return GeneralNetlist(design, series, fromHz, toHz);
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
    const auto node = [seriesCount](int k) { return LadderNode(k, seriesCount); };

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
    out += LossPrint(parts->sourceOhms(), parts->loadOhms());
    out += ".end\n";
    return out;
}

} // namespace formats
