#include "numberargs.h"

#include "filter/ladder.h"

#include <QRegularExpression>
#include <cmath>

namespace cli
{

namespace
{

// The decimal separator may be a point or a comma, as engineers type either.
const QString Number = QStringLiteral(R"([+-]?(?:\d+(?:[.,]\d*)?|[.,]\d+)(?:[eE][+-]?\d+)?)");

// "1,000" or "12,500": thousands with a group comma, or a decimal comma? Refused rather
// than read a thousand times too small.
bool Ambiguous(const QString &number)
{
    static const QRegularExpression grouped(QStringLiteral(R"(^[+-]?[1-9]\d{0,2},\d{3}$)"));
    return grouped.match(number).hasMatch();
}

// A frequency's unit as its factor in the dialog's units: {unit index, factor}; 0 MHz, 1 kHz,
// 2 Hz, GHz as a thousand MHz. Any case, except "mHz", which is millihertz and refused.
std::optional<std::pair<int, double>> UnitOf(const QString &suffix)
{
    if (const int shown = int(filter::UnitNames().indexOf(suffix)); shown >= 0)
        return std::pair{shown, 1.0}; // the dialog's own names: МГц, кГц, Гц
    if (suffix == QLatin1String("mHz"))
        return std::nullopt;
    const QString lower = suffix.toLower();
    if (lower == QLatin1String("ghz"))
        return std::pair{0, 1000.0};
    if (lower == QLatin1String("mhz"))
        return std::pair{0, 1.0};
    if (lower == QLatin1String("khz"))
        return std::pair{1, 1.0};
    if (lower == QLatin1String("hz"))
        return std::pair{2, 1.0};
    return std::nullopt;
}

} // namespace

std::optional<Frequency> FrequencyOf(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral(R"(^\s*(%1)\s*(\S+)\s*$)").arg(Number));
    const auto match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const double value = DecimalNumber(match.captured(1)).value_or(0);
    const auto unit = UnitOf(match.captured(2));
    if (!unit)
        return std::nullopt;
    Frequency f{value * unit->second, int16_t(unit->first), 0};
    f.hz = filter::FreqHz(f.value, f.unit);
    if (!(value > 0) || !std::isfinite(f.value) || !std::isfinite(f.hz) || !(f.hz > 0))
        return std::nullopt;
    return f;
}

// 0 is a fair start of a linear sweep.
std::optional<Frequency> StartFrequencyOf(const QString &text)
{
    static const QRegularExpression zero(QStringLiteral(R"(^\s*(%1)\s*(\S*)\s*$)").arg(Number));
    const auto match = zero.match(text);
    if (match.hasMatch() && DecimalNumber(match.captured(1)) == 0.0 &&
        (match.captured(2).isEmpty() || UnitOf(match.captured(2))))
        return Frequency{};
    return FrequencyOf(text);
}

std::optional<double> FrequencyHz(const QString &text)
{
    const auto f = FrequencyOf(text);
    return f ? std::optional<double>(f->hz) : std::nullopt;
}

std::optional<double> DecimalNumber(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral(R"(^\s*(%1)\s*$)").arg(Number));
    const auto match = pattern.match(text);
    if (!match.hasMatch() || Ambiguous(match.captured(1)))
        return std::nullopt;
    bool ok = false;
    const double value = match.captured(1).toLatin1().replace(',', '.').toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace cli
