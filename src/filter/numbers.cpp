#include "numbers.h"

#include <QLocale>
#include <cmath>
#include <limits>
#include <string>

namespace filter
{

namespace
{

QLocale formatLocale()
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    return locale;
}

bool isSkippedBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n';
}

// &H / &O literal: a value that fits 16 bits reads as a signed 16-bit number, one that
// fits 32 bits as a signed 32-bit number, a longer one as it stands.
double radixLiteral(const QString &digits, int base)
{
    double value = 0;
    for (QChar c : digits) {
        const char16_t u = c.toUpper().unicode();
        const int d = (u >= u'0' && u <= u'9') ? u - u'0' : (u >= u'A' && u <= u'F') ? u - u'A' + 10 : 99;
        if (d >= base)
            break;
        value = value * base + d;
    }
    if (value <= 65535.0)
        return value >= 32768.0 ? value - 65536.0 : value;
    if (value <= 4294967295.0)
        return value >= 2147483648.0 ? value - 4294967296.0 : value;
    return value;
}

} // namespace

std::optional<double> LocaleNumber(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double value = formatLocale().toDouble(trimmed, &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

double LeadingNumber(const QString &text)
{
    QString s;
    s.reserve(text.size());
    for (QChar c : text)
        if (!isSkippedBlank(c))
            s.append(c);

    if (s.startsWith(u'&') && s.size() >= 2) {
        const QChar r = s.at(1).toUpper();
        if (r == u'H')
            return radixLiteral(s.mid(2), 16);
        if (r == u'O')
            return radixLiteral(s.mid(2), 8);
    }

    std::string number;
    qsizetype i = 0;
    const qsizetype n = s.size();
    if (i < n && (s[i] == u'+' || s[i] == u'-'))
        number += char(s[i++].unicode());
    bool mantissaDigits = false;
    while (i < n && s[i].isDigit() && s[i].unicode() < 128) {
        number += char(s[i++].unicode());
        mantissaDigits = true;
    }
    if (i < n && s[i] == u'.') {
        number += '.';
        ++i;
        while (i < n && s[i].isDigit() && s[i].unicode() < 128) {
            number += char(s[i++].unicode());
            mantissaDigits = true;
        }
    }
    if (!mantissaDigits)
        return 0;
    if (i < n && (s[i].toUpper() == u'E' || s[i].toUpper() == u'D')) {
        std::string exponent = "e";
        qsizetype j = i + 1;
        if (j < n && (s[j] == u'+' || s[j] == u'-'))
            exponent += char(s[j++].unicode());
        bool exponentDigits = false;
        while (j < n && s[j].isDigit() && s[j].unicode() < 128) {
            exponent += char(s[j++].unicode());
            exponentDigits = true;
        }
        if (exponentDigits)
            number += exponent;
    }
    // Qt's C locale, not strtod: the program runs under the user's C locale, where strtod
    // may want a comma. Overflow gives +-infinity, underflow 0, whatever ok says.
    return QLocale::c().toDouble(QString::fromLatin1(number.c_str()));
}

std::optional<int16_t> WholeNumber(double value)
{
    const double r = std::nearbyint(value);
    if (!(r >= -32768.0 && r <= 32767.0))
        return std::nullopt;
    return static_cast<int16_t>(r);
}

double IntegerPart(double value)
{
    return std::floor(value);
}

float SingleOf(double value)
{
    if (std::fabs(value) > double(std::numeric_limits<float>::max()))
        return value > 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
    return static_cast<float>(value); // NaN stays NaN
}

double RoundDecimals(double x, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    const double scaled = x * scale;
    // a scale or a result beyond the double range: the value as it is (so large a value
    // has no such decimals anyway)
    if (!std::isfinite(scaled) || !(scale > 0) || !std::isfinite(scale))
        return x;
    const double rounded = std::nearbyint(scaled) / scale;
    return std::isfinite(rounded) ? rounded : x;
}

// 'G' writes the exponent as 1E+15 in every locale; the locale's own letter varies.
QString NumberText(double x)
{
    return formatLocale().toString(x, 'G', 15);
}

QString NumberTextSingle(float x)
{
    return formatLocale().toString(double(x), 'G', 7);
}

} // namespace filter
