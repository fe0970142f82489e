#include "responseformats.h"

#include "numberfield.h"

#include <algorithm>
#include <cmath>

namespace formats
{

namespace
{

using Complex = std::complex<double>;

Complex BranchImpedance(const filter::Branch &b, double w)
{
    const Complex zl(b.rL, w * b.l);
    const Complex yc(b.gC, w * b.c);
    switch (b.part) {
    case filter::Part::L:
        return zl;
    case filter::Part::C:
        return 1.0 / yc;
    case filter::Part::SeriesLC:
        return zl + 1.0 / yc;
    case filter::Part::ParallelLC:
        return 1.0 / (1.0 / zl + yc);
    }
    return {};
}

// At 0 Hz every branch is a resistance, 0 or infinite for an ideal part: a capacitor open, an
// inductor shorted. IEEE arithmetic carries those through a ladder's impedances exactly (1/0
// is infinite, 1/inf is 0), where the complex chain matrix would make 0/0 of them.
double DcImpedance(const filter::Branch &b)
{
    switch (b.part) {
    case filter::Part::L:
        return b.rL;
    case filter::Part::C:
        return 1 / b.gC;
    case filter::Part::SeriesLC:
        return b.rL + 1 / b.gC;
    case filter::Part::ParallelLC:
        return 1 / (1 / b.rL + b.gC);
    }
    return 0;
}

// A branch in front of an impedance z: in series with it, or across it.
double Joined(const filter::Branch &b, double z)
{
    const double branch = DcImpedance(b);
    return b.arm == filter::Arm::Series ? branch + z : 1 / (1 / branch + 1 / z);
}

// The impedance into the ladder from one end, the other end closed by z0; branches in the
// order seen from that end.
template <class It> double DcInputImpedance(It first, It last, double z0)
{
    double z = z0;
    for (It it = last; it != first;) {
        --it;
        z = Joined(*it, z);
    }
    return z;
}

Complex Reflection(double z, double z0)
{
    return std::isinf(z) ? 1.0 : (z - z0) / (z + z0);
}

SParameters DcSParameters(const filter::Design &d, double z0)
{
    const filter::Branches &branches = d.branches();
    // beyond[i]: the impedance to the right of branch i, load included
    std::vector<double> beyond(branches.size() + 1, z0);
    for (size_t i = branches.size(); i-- > 0;)
        beyond[i] = Joined(branches[i], beyond[i + 1]);
    SParameters s;
    s.s11 = Reflection(beyond[0], z0);
    s.s22 = Reflection(DcInputImpedance(branches.rbegin(), branches.rend(), z0), z0);
    // the voltage from node to node, of the source's EMF: series branches divide it, shunt
    // ones only load it
    double v = std::isinf(beyond[0]) ? 1 : beyond[0] / (z0 + beyond[0]);
    for (size_t i = 0; i < branches.size() && v != 0; ++i) {
        const double branch = DcImpedance(branches[i]);
        if (branches[i].arm == filter::Arm::Shunt) {
            if (branch == 0)
                v = 0;
        } else if (std::isinf(branch)) {
            v = 0;
        } else if (!std::isinf(beyond[i + 1])) { // an open further on: no current, no drop here
            v *= beyond[i + 1] / (branch + beyond[i + 1]);
        }
    }
    s.s21 = s.s12 = 2 * v;
    return s;
}

} // namespace

SParameters LadderSParameters(const filter::Design &d, double hz, double z0)
{
    if (hz == 0)
        return DcSParameters(d, z0);
    const double w = 2 * M_PI * hz;
    // the chain matrix, branch by branch from the source; scaled by 2^-scale whenever it
    // grows large, as deep in a long ladder's stop band it would overflow
    Complex a = 1, b = 0, c = 0, dd = 1;
    int scale = 0;
    for (const filter::Branch &br : d.branches()) {
        const Complex z = BranchImpedance(br, w);
        if (br.arm == filter::Arm::Series) {
            b += a * z;
            dd += c * z;
        } else {
            const Complex y = 1.0 / z;
            a += b * y;
            c += dd * y;
        }
        const double largest = std::max({std::abs(a), std::abs(b) / z0, std::abs(c) * z0, std::abs(dd)});
        if (largest > 0x1p300 && std::isfinite(largest)) {
            const int e = std::ilogb(largest);
            for (Complex *x : {&a, &b, &c, &dd})
                *x = std::ldexp(1.0, -e) * *x;
            scale += e;
        }
    }
    const Complex den = a + b / z0 + c * z0 + dd;
    SParameters s;
    s.s11 = (a + b / z0 - c * z0 - dd) / den;
    s.s22 = (-a + b / z0 - c * z0 + dd) / den;
    // a passive ladder is reciprocal (AD - BC = 1)
    s.s21 = s.s12 = std::ldexp(1.0, -scale) * (2.0 / den);
    return s;
}

namespace
{

// The JSON arrays in the order QJsonDocument writes an object's keys, so that the streamed
// file is byte for byte what a whole QJsonObject gave.
const char *const JsonKeys[] = {"frequencyHz", "groupDelayS", "lossDb", "phaseDeg", "returnLossDb", "vswr"};
constexpr int JsonArrays = 6;

QByteArray CsvRows(const filter::Design &d, const std::vector<double> &hz)
{
    const filter::Response r = filter::ComputeResponse(d, hz);
    QByteArray out;
    for (size_t k = 0; k < hz.size(); ++k)
        out += CsvNumber(hz[k]) + ',' + CsvNumber(r.lossDb[k]) + ',' + CsvNumber(r.returnLossDb[k]) + ',' +
               CsvNumber(r.vswr[k]) + ',' + CsvNumber(r.phaseDeg[k]) + ',' + CsvNumber(r.groupDelay[k]) +
               '\n';
    return out;
}

std::vector<QByteArray> JsonRows(const filter::Design &d, const std::vector<double> &hz, size_t first)
{
    const filter::Response r = filter::ComputeResponse(d, hz);
    const std::vector<double> *columns[JsonArrays] = {&hz,         &r.groupDelay,   &r.lossDb,
                                                      &r.phaseDeg, &r.returnLossDb, &r.vswr};
    std::vector<QByteArray> pieces;
    for (const std::vector<double> *column : columns) {
        QByteArray piece;
        for (size_t k = 0; k < column->size(); ++k)
            piece += (first + k == 0 ? "        " : ",\n        ") + JsonNumber((*column)[k]);
        pieces.push_back(piece);
    }
    return pieces;
}

QByteArray TouchstoneRows(const filter::Design &d, const std::vector<double> &hz)
{
    QByteArray out;
    for (double f : hz) {
        const SParameters s = LadderSParameters(d, f, d.sourceOhms());
        QByteArray line = CsvNumber(f);
        bool finite = true;
        for (const Complex &x : {s.s11, s.s21, s.s12, s.s22}) {
            finite = finite && std::isfinite(x.real()) && std::isfinite(x.imag());
            line += ' ' + CsvNumber(x.real()) + ' ' + CsvNumber(x.imag());
        }
        out += finite ? line + '\n' : "! " + CsvNumber(f) + " Hz left out: S-parameters not finite there\n";
    }
    return out;
}

} // namespace

ResponseDocument::ResponseDocument(ResponseFormat format, const filter::Design &d)
    : m_format(format), m_design(d)
{
}

int ResponseDocument::sections() const
{
    return m_format == ResponseFormat::Json ? JsonArrays : 1;
}

QByteArray ResponseDocument::head(int section) const
{
    switch (m_format) {
    case ResponseFormat::Csv:
        return "frequency_Hz,loss_dB,return_loss_dB,vswr,phase_deg,group_delay_s\n";
    case ResponseFormat::Json:
        return (section == 0 ? "{\n" : "") + QByteArray("    \"") + JsonKeys[section] + "\": [\n";
    case ResponseFormat::Touchstone:
        break;
    }
    const QByteArray z0 = CsvNumber(m_design.sourceOhms());
    return "! LC ladder filter alone, between its source and load resistors\n"
           "! source resistance " +
           z0 + " ohm, load resistance " + CsvNumber(m_design.loadOhms()) +
           " ohm; reference impedance of both ports: the source resistance\n"
           "# HZ S RI R " +
           z0 + '\n';
}

QByteArray ResponseDocument::tail(int section) const
{
    if (m_format != ResponseFormat::Json)
        return {};
    return section + 1 < JsonArrays ? "\n    ],\n" : "\n    ]\n}\n";
}

std::vector<QByteArray> ResponseDocument::rows(const std::vector<double> &hz, size_t first) const
{
    switch (m_format) {
    case ResponseFormat::Csv:
        return {CsvRows(m_design, hz)};
    case ResponseFormat::Json:
        return JsonRows(m_design, hz, first);
    case ResponseFormat::Touchstone:
        break;
    }
    return {TouchstoneRows(m_design, hz)};
}

QByteArray WholeResponse(ResponseFormat format, const filter::Design &d, const std::vector<double> &hz)
{
    const ResponseDocument doc(format, d);
    const std::vector<QByteArray> pieces = doc.rows(hz, 0);
    QByteArray out;
    for (int s = 0; s < doc.sections(); ++s)
        out += doc.head(s) + pieces[size_t(s)] + doc.tail(s);
    return out;
}

QByteArray Touchstone(const filter::Design &d, const std::vector<double> &hz)
{
    return WholeResponse(ResponseFormat::Touchstone, d, hz);
}

} // namespace formats
