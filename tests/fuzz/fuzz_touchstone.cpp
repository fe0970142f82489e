// The Touchstone reader on any bytes: a file is taken whole or refused with a reason, what is
// taken is a measurement (rising finite frequencies, finite parameters, one per port pair and
// point), and written back as plain real and imaginary parts it reads again to the same bits.
#include "formats/touchstonereader.h"
#include "fuzzcheck.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{

// Writes a double with 17 significant digits in 'g' form, enough for the text to read back to the
// same double.
QByteArray Exact(double x)
{
    return QByteArray::number(x, 'g', 17);
}

// Compares the stored bytes rather than using ==, so 0.0 and -0.0 count as different.
bool SameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Beyond finite, positive values, this checks shape: s11 always has one value per frequency, while
// s21, s12 and s22 are full for two ports and must be empty for one.
void CheckMeasurement(const formats::Measurement &m, int ports)
{
    FUZZ_CHECK(m.ports == ports, QString::number(m.ports));
    FUZZ_CHECK(std::isfinite(m.referenceOhms) && m.referenceOhms > 0, QString::number(m.referenceOhms));
    FUZZ_CHECK(!m.hz.empty() && qsizetype(m.hz.size()) <= formats::TouchstoneMaxPoints, QString::number(m.hz.size()));
    for (size_t k = 0; k < m.hz.size(); ++k)
        FUZZ_CHECK(std::isfinite(m.hz[k]) && m.hz[k] >= 0 && (k == 0 || m.hz[k] > m.hz[k - 1]), QString::number(k));
    const size_t expected = ports == 2 ? m.hz.size() : 0;
    FUZZ_CHECK(m.s11.size() == m.hz.size() && m.s21.size() == expected && m.s12.size() == expected &&
                   m.s22.size() == expected,
               QString());
    for (const auto *column : {&m.s11, &m.s21, &m.s12, &m.s22})
        for (const auto &s : *column)
            FUZZ_CHECK(std::isfinite(s.real()) && std::isfinite(s.imag()), QString());
}

// Builds a Touchstone file with an option line for hertz, S parameters in real/imaginary form and
// the reference resistance. It writes one line per point with columns in the order s11, s21, s12,
// s22; empty columns are skipped, so a one-port file has just frequency and s11.
QByteArray Written(const formats::Measurement &m)
{
    QByteArray out = "# Hz S RI R " + Exact(m.referenceOhms) + '\n';
    for (size_t k = 0; k < m.hz.size(); ++k) {
        out += Exact(m.hz[k]);
        for (const auto *column : {&m.s11, &m.s21, &m.s12, &m.s22})
            if (!column->empty())
                out += ' ' + Exact((*column)[k].real()) + ' ' + Exact((*column)[k].imag());
        out += '\n';
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte's parity picks the port count: 0x04 gives 1, 0x05 gives 2.
    const int ports = data[0] % 2 + 1;
    const QByteArrayView file(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));
    const formats::TouchstoneReading read = formats::ParseTouchstone(file, ports);
    // A reading must either have a measurement and an empty error, or no measurement and a reason.
    FUZZ_CHECK(read.measurement.has_value() == read.error.isEmpty(), read.error);
    if (!read.measurement)
        return 0;
    const formats::Measurement &m = *read.measurement;
    CheckMeasurement(m, ports);
    const formats::TouchstoneReading again = formats::ParseTouchstone(Written(m), ports);
    FUZZ_CHECK(again.measurement, again.error);
    const formats::Measurement &b = *again.measurement;
    FUZZ_CHECK(SameBits(b.referenceOhms, m.referenceOhms) && b.hz.size() == m.hz.size(), QString());
    for (size_t k = 0; k < m.hz.size(); ++k) {
        FUZZ_CHECK(SameBits(b.hz[k], m.hz[k]), QString::number(k));
        // Complex values are compared exactly, and s21, s12 and s22 only when there are two ports.
        FUZZ_CHECK(b.s11[k] == m.s11[k] && (ports == 1 || (b.s21[k] == m.s21[k] && b.s12[k] == m.s12[k] &&
                                                           b.s22[k] == m.s22[k])),
                   QString::number(k));
    }
    return 0;
}
