#include "responseformats.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <algorithm>
#include <cfloat>
#include <cmath>

namespace formats
{

namespace
{

// A value the response has not (NaN) is an empty field.
QByteArray Number(double x)
{
    return std::isnan(x) ? QByteArray() : QByteArray::number(x, 'g', QLocale::FloatingPointShortest);
}

// An infinity as the largest double; a missing value stays missing.
double Bounded(double x)
{
    return std::isnan(x) ? x : std::clamp(x, -DBL_MAX, DBL_MAX);
}

// Touchstone has no empty field: a missing S-parameter is written as 0.
double Finite(double x)
{
    return std::isnan(x) ? 0 : Bounded(x);
}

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

ResponseTable TableOf(const filter::Design &d, const std::vector<double> &hz)
{
    const filter::Response r = filter::ComputeResponse(d, hz);
    ResponseTable t;
    t.hz = hz;
    for (size_t k = 0; k < hz.size(); ++k) {
        t.lossDb.push_back(Bounded(r.lossDb[k]));
        t.returnLossDb.push_back(Bounded(r.returnLossDb[k]));
        t.vswr.push_back(Bounded(r.vswr[k]));
        t.phaseDeg.push_back(Bounded(r.phaseDeg[k]));
        t.groupDelayS.push_back(Bounded(r.groupDelay[k]));
    }
    return t;
}

QByteArray ResponseCsv(const ResponseTable &t)
{
    QByteArray out = "frequency_Hz,loss_dB,return_loss_dB,vswr,phase_deg,group_delay_s\n";
    for (size_t k = 0; k < t.hz.size(); ++k)
        out += Number(t.hz[k]) + ',' + Number(t.lossDb[k]) + ',' + Number(t.returnLossDb[k]) + ',' +
               Number(t.vswr[k]) + ',' + Number(t.phaseDeg[k]) + ',' + Number(t.groupDelayS[k]) + '\n';
    return out;
}

QByteArray ResponseJson(const ResponseTable &t)
{
    const auto array = [](const std::vector<double> &xs) {
        QJsonArray a;
        for (double x : xs)
            a.append(x);
        return a;
    };
    const QJsonObject root{{QStringLiteral("frequencyHz"), array(t.hz)},
                           {QStringLiteral("lossDb"), array(t.lossDb)},
                           {QStringLiteral("returnLossDb"), array(t.returnLossDb)},
                           {QStringLiteral("vswr"), array(t.vswr)},
                           {QStringLiteral("phaseDeg"), array(t.phaseDeg)},
                           {QStringLiteral("groupDelayS"), array(t.groupDelayS)}};
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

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

QByteArray Touchstone(const filter::Design &d, const std::vector<double> &hz)
{
    const double z0 = d.sourceOhms();
    QByteArray out = "! LC ladder filter alone, between its source and load resistors\n"
                     "! source resistance " +
                     Number(z0) + " ohm, load resistance " + Number(d.loadOhms()) +
                     " ohm; reference impedance of both ports: the source resistance\n"
                     "# HZ S RI R " +
                     Number(z0) + '\n';
    for (double f : hz) {
        const SParameters s = LadderSParameters(d, f, z0);
        out += Number(f);
        for (const Complex &x : {s.s11, s.s21, s.s12, s.s22})
            out += ' ' + Number(Finite(x.real())) + ' ' + Number(Finite(x.imag()));
        out += '\n';
    }
    return out;
}

} // namespace formats
