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
        const filter::SParameters s = filter::LadderSParameters(d, f, z0);
        out += Number(f);
        for (const Complex &x : {s.s11, s.s21, s.s12, s.s22})
            out += ' ' + Number(Finite(x.real())) + ' ' + Number(Finite(x.imag()));
        out += '\n';
    }
    return out;
}

} // namespace formats
