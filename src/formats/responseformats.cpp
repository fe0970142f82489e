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

QByteArray Number(double x)
{
    return QByteArray::number(x, 'g', QLocale::FloatingPointShortest);
}

double Finite(double x)
{
    if (std::isnan(x))
        return 0;
    return std::clamp(x, -DBL_MAX, DBL_MAX);
}

// Above this loss |Γ| of a lossless ladder is too close to 1 to take it from Γ itself.
constexpr double DeepStopDb = 150;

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

} // namespace

ResponseTable TableOf(const filter::Design &d, const std::vector<double> &hz)
{
    const filter::Response r = filter::ComputeResponse(d, hz);
    bool lossless = true;
    for (const filter::Branch &b : d.branches())
        lossless = lossless && !b.lossy();
    ResponseTable t;
    t.hz = hz;
    for (size_t k = 0; k < hz.size(); ++k) {
        double returnLoss = r.returnLossDb[k];
        double vswr = r.vswr[k];
        if (lossless && r.lossDb[k] > DeepStopDb) {
            const double gamma = std::pow(10.0, -r.returnLossDb[k] / 20);
            const double oneMinus = std::pow(10.0, -r.lossDb[k] / 10) / (1 + gamma);
            returnLoss = -20 / std::log(10.0) * std::log1p(-oneMinus);
            vswr = (2 - oneMinus) / oneMinus;
        }
        t.lossDb.push_back(Finite(r.lossDb[k]));
        t.returnLossDb.push_back(Finite(returnLoss));
        t.vswr.push_back(Finite(vswr));
        t.phaseDeg.push_back(Finite(r.phaseDeg[k]));
        t.groupDelayS.push_back(Finite(r.groupDelay[k]));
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
    const double w = 2 * M_PI * hz;
    // the chain matrix, branch by branch from the source
    Complex a = 1, b = 0, c = 0, dd = 1;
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
    }
    const Complex den = a + b / z0 + c * z0 + dd;
    SParameters s;
    s.s11 = (a + b / z0 - c * z0 - dd) / den;
    s.s21 = 2.0 / den;
    s.s12 = 2.0 * (a * dd - b * c) / den;
    s.s22 = (-a + b / z0 - c * z0 + dd) / den;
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
