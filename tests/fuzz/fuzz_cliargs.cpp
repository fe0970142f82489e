// The command line's numbers and frequencies: whatever the bytes, a number read is finite and
// is what the C library reads from the same text with a point for the separator, a comma and
// a point read alike, the locale changes nothing, and a frequency is above 0 in its unit.
#include "cli/numberargs.h"
#include "filter/ladder.h"
#include "fuzzcheck.h"

#include <QLocale>
#include <QRegularExpression>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace
{

bool sameBits(const std::optional<double> &a, const std::optional<double> &b)
{
    return a.has_value() == b.has_value() && (!a || std::memcmp(&*a, &*b, sizeof(double)) == 0);
}

// The text with its first comma a point, read by strtod in the C locale: the reference.
std::optional<double> referenceNumber(const QString &text)
{
    QByteArray bytes = text.trimmed().toLatin1();
    bytes.replace(',', '.');
    if (bytes.isEmpty())
        return std::nullopt;
    char *end = nullptr;
    const double v = std::strtod(bytes.constData(), &end);
    if (end != bytes.constData() + bytes.size())
        return std::nullopt;
    return v;
}

// What a reader of either separator must take: plain ASCII digits, signs, exponent and one
// separator that strtod reads whole to a finite number, unless a comma may group thousands.
bool plainNumber(const QString &text, const std::optional<double> &reference)
{
    static const QRegularExpression grouped(QStringLiteral("^[+-]?[1-9][0-9]{0,2},[0-9]{3}$"));
    const QString t = text.trimmed();
    int separators = 0;
    for (QChar c : t) {
        if (c == u'.' || c == u',')
            ++separators;
        else if (!((c >= u'0' && c <= u'9') || QStringLiteral("+-eE").contains(c)))
            return false;
    }
    // a nonzero number that underflows to 0 has lost its value: refused, not read as 0
    const QString mantissa = t.section(QRegularExpression(QStringLiteral("[eE]")), 0, 0);
    const bool lost = reference && *reference == 0 && mantissa.contains(QRegularExpression(QStringLiteral("[1-9]")));
    return separators <= 1 && reference && std::isfinite(*reference) && !lost && !grouped.match(t).hasMatch();
}

void checkNumber(const QString &text)
{
    const auto n = cli::DecimalNumber(text);
    const auto reference = referenceNumber(text);
    // blanks beyond ASCII are the regular expressions' business: only a number read is checked
    bool ascii = true;
    for (QChar c : text)
        ascii = ascii && c.unicode() < 128;
    if (ascii)
        FUZZ_CHECK(n.has_value() == plainNumber(text, reference), text);
    if (!n)
        return;
    FUZZ_CHECK(std::isfinite(*n) && sameBits(n, reference), text);
    // the other separator reads the same (a point is never ambiguous)
    QString pointed = text;
    pointed.replace(u',', u'.');
    FUZZ_CHECK(sameBits(cli::DecimalNumber(pointed), n), text);
}

void checkFrequency(const QString &text)
{
    if (const auto f = cli::FrequencyOf(text)) {
        FUZZ_CHECK(f->unit >= 0 && f->unit <= 2, text);
        FUZZ_CHECK(std::isfinite(f->value) && f->value > 0 && std::isfinite(f->hz) && f->hz > 0, text);
        FUZZ_CHECK(f->hz == filter::FreqHz(f->value, f->unit), text);
        FUZZ_CHECK(sameBits(cli::FrequencyHz(text), f->hz), text);
        const auto start = cli::StartFrequencyOf(text);
        FUZZ_CHECK(start && start->hz == f->hz, text);
    } else {
        FUZZ_CHECK(!cli::FrequencyHz(text), text);
        if (const auto start = cli::StartFrequencyOf(text))
            FUZZ_CHECK(start->hz == 0 && start->value == 0, text);
    }
}

struct Reading {
    std::optional<double> number, hz, start;
};

Reading readUnder(const QLocale &locale, const QString &text)
{
    QLocale::setDefault(locale);
    checkNumber(text);
    checkFrequency(text);
    const auto start = cli::StartFrequencyOf(text);
    return {cli::DecimalNumber(text), cli::FrequencyHz(text),
            start ? std::optional<double>(start->hz) : std::nullopt};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::setlocale(LC_NUMERIC, "C");
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const Reading ru = readUnder(QLocale(QLocale::Russian, QLocale::Russia), text);
    const Reading c = readUnder(QLocale::c(), text);
    FUZZ_CHECK(sameBits(ru.number, c.number) && sameBits(ru.hz, c.hz) && sameBits(ru.start, c.start), text);
    return 0;
}
