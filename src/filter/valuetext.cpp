#include "valuetext.h"

#include "numbers.h"

#include <QLocale>
#include <cmath>

namespace filter
{

namespace
{

const char16_t *const Prefixes[] = {u"f", u"p", u"n", u"\u00b5", u"m", u"", u"k"}; // c = -5 .. 1
constexpr int FirstPrefix = -5;
constexpr int LastPrefix = 1;

double decadeLog(double x)
{
    return std::log(x) / std::log(10.0);
}

// For values the prefixes cannot hold: four significant digits, in exponent form where
// the size calls for it (1E+06, 2,5E-16), "0" for zero.
QString plainValueText(double x)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(x, 'G', 4);
}

} // namespace

double Round4(double x)
{
    if (!(x > 0) || !std::isfinite(x))
        return x; // no significant digits to count
    // finite: ln of a positive finite double lies within about +-745
    const double d = 3 - std::floor(decadeLog(x));
    return RoundDecimals(x, static_cast<int>(d));
}

QString ValueText(int16_t i, const KoefArray &koef, const IsIndArray &isInd)
{
    if (i < 1 || size_t(i) >= koef.size() || size_t(i) >= isInd.size())
        return {};
    double x = koef[i];
    const QString unit = isInd[i] ? QStringLiteral("H") : QStringLiteral("F");
    const double group = std::floor(decadeLog(x) / 3);
    if (!(group >= FirstPrefix && group <= LastPrefix))
        return plainValueText(x) + u' ' + unit;
    const int16_t c = static_cast<int16_t>(group);
    x = x * std::pow(10.0, -3 * c);
    return NumberText(Round4(x)) + u' ' + QString::fromUtf16(Prefixes[c - FirstPrefix]) + unit;
}

} // namespace filter
