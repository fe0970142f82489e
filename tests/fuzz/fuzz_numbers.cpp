// The number rules under a Russian (decimal comma) and a point locale: what is accepted is
// finite, a number written by the program reads back as itself, and the locale-free forms
// read the same in both locales.
#include "filter/numbers.h"
#include "fuzzcheck.h"

#include <QLocale>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace
{

const QLocale Russian(QLocale::Russian, QLocale::Russia);
const QLocale Point = QLocale::c();

bool sameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Written with 15 significant digits, read back within their precision (a subnormal keeps
// fewer digits, hence the absolute part).
bool closeEnough(double a, double b)
{
    return std::fabs(a - b) <= 1e-14 * std::fabs(a) + 1e-320;
}

// Digits, signs, exponents and blanks only: no separator that one of the locales reads.
bool locallyNeutral(const QString &text)
{
    for (QChar c : text)
        if (!((c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'e' || c == u'E' || c == u' '))
            return false;
    return true;
}

struct Reading {
    std::optional<double> number;
    double leading = 0;
};

Reading readUnder(const QLocale &locale, const QString &text, int decimals)
{
    QLocale::setDefault(locale);
    Reading r{filter::LocaleNumber(text), filter::LeadingNumber(text)};
    if (r.number) {
        const double v = *r.number;
        FUZZ_CHECK(std::isfinite(v), text);
        const QString written = filter::NumberText(v);
        FUZZ_CHECK(!written.contains(u' ') && !written.contains(QChar(0xa0)), written);
        const auto back = filter::LocaleNumber(written);
        FUZZ_CHECK(back && closeEnough(v, *back), text + QStringLiteral(" -> ") + written);

        const float single = filter::SingleOf(v);
        FUZZ_CHECK(std::isinf(single) == (std::fabs(v) > double(std::numeric_limits<float>::max())), text);
        if (std::isfinite(single)) {
            const auto singleBack = filter::LocaleNumber(filter::NumberTextSingle(single));
            FUZZ_CHECK(singleBack && std::fabs(*singleBack - single) <= 1e-6 * std::fabs(single) + 1e-44,
                       text);
        }
        const double rounded = filter::RoundDecimals(v, decimals);
        FUZZ_CHECK(std::isfinite(rounded), text + QStringLiteral(" decimals ") + QString::number(decimals));
        if (const auto whole = filter::WholeNumber(v))
            FUZZ_CHECK(std::fabs(*whole - v) <= 0.5, text);
    }
    const auto whole = filter::WholeNumber(r.leading);
    if (whole)
        FUZZ_CHECK(std::fabs(*whole - r.leading) <= 0.5, text);
    else
        FUZZ_CHECK(std::isnan(r.leading) || std::fabs(r.leading) > 32767, text);
    return r;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte chooses the decimals of the rounding; the rest is the text.
    const int decimals = int(data[0]) - 64;
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));

    const Reading ru = readUnder(Russian, text, decimals);
    const Reading point = readUnder(Point, text, decimals);

    // The leading number knows no locale.
    FUZZ_CHECK(sameBits(ru.leading, point.leading), text);
    if (locallyNeutral(text))
        FUZZ_CHECK(ru.number.has_value() == point.number.has_value() &&
                       (!ru.number || sameBits(*ru.number, *point.number)),
                   text);
    return 0;
}
