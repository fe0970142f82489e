#include "responseformats.h"

#include "numberfield.h"

#include <algorithm>
#include <cmath>

namespace formats
{

namespace
{

using Complex = std::complex<double>;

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
        const filter::SParameters s = filter::LadderSParameters(d, f, d.sourceOhms());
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
