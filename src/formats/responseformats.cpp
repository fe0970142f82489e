/*
 * Turns a design's computed response over a frequency grid into CSV, JSON or Touchstone bytes.
 * ResponseDocument splits the output into sections, each written as head(s), then the pieces for
 * that section, then tail(s). rows() returns one piece per section for each stretch of the grid.
 * For JSON, every stretch of section 0 must be written before section 1 starts. WholeResponse does
 * the whole grid in a single rows call with first = 0. Numbers are formatted into the fixed Line
 * buffer and then appended.
 */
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
// The number of JsonKeys entries and of the columns JsonRows builds; sections() reports it for
// JSON.
constexpr int JsonArrays = 6;

// Rows are written into a buffer with room for their longest, then appended: no allocation
// per number.
template <size_t Numbers> struct Line {
    char text[Numbers * (MaxNumberText + 1) + 8];
    // end is the write position. appendTo rewinds it, so a single Line is reused for every row.
    char *end = text;

    void csv(double x, char after)
    {
        end = WriteCsvNumber(end, x);
        *end++ = after;
    }
    void put(const char *s, size_t n) { end = std::copy_n(s, n, end); }
    void appendTo(QByteArray &out)
    {
        out.append(text, end - text);
        end = text;
    }
};

QByteArray CsvRows(const filter::Design &d, const std::vector<double> &hz)
{
    const filter::Response r = filter::ComputeResponse(d, hz);
    QByteArray out;
    // Reserves about 100 bytes per row as an estimate, to avoid repeated growth.
    out.reserve(qsizetype(hz.size() * 100));
    Line<6> line;
    for (size_t k = 0; k < hz.size(); ++k) {
        // The column order matches the CSV header that head() writes.
        line.csv(hz[k], ',');
        line.csv(r.lossDb[k], ',');
        line.csv(r.returnLossDb[k], ',');
        line.csv(r.vswr[k], ',');
        line.csv(r.phaseDeg[k], ',');
        line.csv(r.groupDelay[k], '\n');
        line.appendTo(out);
    }
    return out;
}

std::vector<QByteArray> JsonRows(const filter::Design &d, const std::vector<double> &hz, size_t first)
{
    const filter::Response r = filter::ComputeResponse(d, hz);
    // The columns follow JsonKeys order, so piece s belongs under key s of head(s).
    const std::vector<double> *columns[JsonArrays] = {&hz,         &r.groupDelay,   &r.lossDb,
                                                      &r.phaseDeg, &r.returnLossDb, &r.vswr};
    // Separator + 2 skips ",\n" and leaves only the eight-space indent.
    static constexpr char Separator[] = ",\n        ";
    constexpr size_t Indent = 8;
    std::vector<QByteArray> pieces;
    Line<1> line;
    for (const std::vector<double> *column : columns) {
        QByteArray piece;
        piece.reserve(qsizetype(column->size() * 32));
        // first + k counts rows across the whole grid, not just this stretch. Only row 0 lacks the
        // leading comma, so a later stretch's piece continues the array with ",\n".
        for (size_t k = 0; k < column->size(); ++k) {
            // the first number of the array has only the indent before it
            if (first + k == 0)
                line.put(Separator + 2, Indent);
            else
                line.put(Separator, Indent + 2);
            line.end = WriteJsonNumber(line.end, (*column)[k]);
            line.appendTo(piece);
        }
        pieces.push_back(piece);
    }
    return pieces;
}

QByteArray TouchstoneRows(const filter::Design &d, const std::vector<double> &hz)
{
    QByteArray out;
    Line<9> line;
    for (double f : hz) {
        // The reference impedance is the source resistance, which matches the "# HZ S RI R" line
        // of head().
        const filter::SParameters s = filter::LadderSParameters(d, f, d.sourceOhms());
        bool finite = true;
        line.end = WriteCsvNumber(line.end, f);
        // Touchstone 1.1 two-port data lists S11 S21 S12 S22, in that order.
        for (const Complex &x : {s.s11, s.s21, s.s12, s.s22}) {
            finite = finite && std::isfinite(x.real()) && std::isfinite(x.imag());
            *line.end++ = ' ';
            line.csv(x.real(), ' ');
            line.end = WriteCsvNumber(line.end, x.imag());
        }
        if (finite) {
            *line.end++ = '\n';
            line.appendTo(out);
        } else {
            // Rewinding end discards the whole row, so a partial row never reaches the output; a
            // comment line takes its place.
            line.end = line.text;
            out += "! " + CsvNumber(f) + " Hz left out: S-parameters not finite there\n";
        }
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
        // Section 0 also opens the object; each section opens the array under its own key.
        return (section == 0 ? "{\n" : "") + QByteArray("    \"") + JsonKeys[section] + "\": [\n";
    case ResponseFormat::Touchstone:
        // Touchstone leaves the switch and builds its header below.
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
    // Every array but the last is followed by a comma; the last one also closes the object.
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
    // With first = 0 and the whole grid, each piece is a complete section, ready to be wrapped by
    // head and tail.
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
