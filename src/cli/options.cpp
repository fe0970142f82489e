#include "options.h"

#include "filter/numbers.h"

#include <QRegularExpression>
#include <cmath>

namespace cli
{

namespace
{

const QString Number = QStringLiteral(R"([+-]?(?:\d+(?:\.\d*)?|\.\d+)(?:[eE][+-]?\d+)?)");

UsageError invalid(const QString &option, const QString &expected, const QString &given)
{
    return {QStringLiteral("%1: ожидается %2, получено «%3»").arg(option, expected, given)};
}

// The unit index of a cut-off suffix: 0 MHz, 1 kHz, 2 Hz. "mHz" is not megahertz.
int UnitIndex(const QString &suffix)
{
    if (const int shown = int(filter::UnitNames().indexOf(suffix)); shown >= 0)
        return shown; // the dialog's own names: МГц, кГц, Гц
    if (suffix == QLatin1String("MHz") || suffix == QLatin1String("MHZ"))
        return 0;
    if (suffix.compare(QLatin1String("kHz"), Qt::CaseInsensitive) == 0)
        return 1;
    if (suffix.compare(QLatin1String("Hz"), Qt::CaseInsensitive) == 0)
        return 2;
    return -1;
}

std::optional<filter::Series> SeriesOf(const QString &name)
{
    if (name.compare(QLatin1String("calculated"), Qt::CaseInsensitive) == 0)
        return filter::Series::Calculated;
    for (const QString &known : filter::SeriesNames())
        if (name.compare(known, Qt::CaseInsensitive) == 0)
            return filter::SeriesFromName(known);
    return std::nullopt;
}

struct Given {
    QString type, response, ripple, order, cutoff, resistance, first, series, format, output;
};

} // namespace

std::optional<double> PointNumber(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral(R"(^\s*(%1)\s*$)").arg(Number));
    const auto match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = match.captured(1).toLatin1().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

Parsed ParseDesignOptions(const QStringList &args)
{
    Given given;
    const std::pair<const char *, QString Given::*> options[] = {
        {"--type", &Given::type},     {"--response", &Given::response},
        {"--ripple", &Given::ripple}, {"--order", &Given::order},
        {"--cutoff", &Given::cutoff}, {"--resistance", &Given::resistance},
        {"--first", &Given::first},   {"--series", &Given::series},
        {"--format", &Given::format}, {"--output", &Given::output},
        {"-o", &Given::output}};
    QStringList seen;
    for (int i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h"))
            return HelpRequest{};
        const int eq = arg.startsWith(QLatin1String("--")) ? int(arg.indexOf(u'=')) : -1;
        const QString name = eq < 0 ? arg : arg.left(eq);
        QString Given::*field = nullptr;
        for (const auto &[known, member] : options)
            if (name == QLatin1String(known))
                field = member;
        if (!field)
            return UsageError{
                arg.startsWith(u'-')
                    ? QStringLiteral("неизвестный параметр %1 (справка: lcfilter design --help)").arg(name)
                    : QStringLiteral("лишний аргумент «%1» (справка: lcfilter design --help)").arg(arg)};
        const QString shown = field == &Given::output ? QStringLiteral("-o/--output") : name;
        if (seen.contains(shown))
            return UsageError{QStringLiteral("%1: параметр задан дважды").arg(shown)};
        seen << shown;
        // "-o --help" is a forgotten file name, not a file called "--help".
        const bool optionNext = i + 1 < args.size() && args[i + 1].startsWith(u'-') && args[i + 1].size() > 1;
        if (eq < 0 && field == &Given::output && optionNext)
            return UsageError{
                QStringLiteral("%1: нет имени файла (имя, которое начинается с «-», пишется как "
                               "./-имя)")
                    .arg(name)};
        if (eq >= 0)
            given.*field = arg.mid(eq + 1);
        else if (i + 1 < args.size())
            given.*field = args[++i];
        if (eq < 0 && (given.*field).isNull())
            return UsageError{QStringLiteral("%1: нет значения").arg(name)};
        if ((given.*field).isEmpty())
            return UsageError{QStringLiteral("%1: пустое значение").arg(name)};
    }

    Request r;
    filter::DesignInputs &in = r.inputs;
    in.n = 3;
    in.f = 15;
    in.unit = 1;
    in.r = 50;

    if (!given.type.isNull()) {
        if (given.type.compare(QLatin1String("low"), Qt::CaseInsensitive) == 0)
            in.lowPass = true;
        else if (given.type.compare(QLatin1String("high"), Qt::CaseInsensitive) == 0)
            in.lowPass = false;
        else
            return invalid(QStringLiteral("--type"), QStringLiteral("low или high"), given.type);
    }
    if (!given.response.isNull()) {
        if (given.response.compare(QLatin1String("butterworth"), Qt::CaseInsensitive) == 0)
            in.butterworth = true;
        else if (given.response.compare(QLatin1String("chebyshev"), Qt::CaseInsensitive) == 0)
            in.butterworth = false;
        else
            return invalid(QStringLiteral("--response"), QStringLiteral("butterworth или chebyshev"),
                           given.response);
    }
    if (!given.ripple.isNull()) {
        const auto ripple = PointNumber(given.ripple);
        if (!ripple || !(*ripple > 0))
            return invalid(QStringLiteral("--ripple"),
                           QStringLiteral("число дБ больше 0 с десятичной точкой"), given.ripple);
        r.ripple = *ripple;
    }
    in.ripple = filter::SingleOf(r.ripple);
    if (!given.order.isNull()) {
        const auto order = PointNumber(given.order);
        if (!order || std::floor(*order) != *order || *order < 1 || *order > filter::MaxOrder)
            return invalid(QStringLiteral("--order"),
                           QStringLiteral("целое число от 1 до %1").arg(filter::MaxOrder), given.order);
        in.n = int16_t(*order);
    }
    if (!given.cutoff.isNull()) {
        static const QRegularExpression pattern(QStringLiteral(R"(^\s*(%1)\s*(\S+)\s*$)").arg(Number));
        const auto match = pattern.match(given.cutoff);
        double value = 0;
        int unit = -1;
        if (match.hasMatch()) {
            value = PointNumber(match.captured(1)).value_or(0);
            unit = UnitIndex(match.captured(2));
        }
        if (!(value > 0) || unit < 0 || !std::isfinite(filter::FreqHz(value, int16_t(unit))))
            return invalid(QStringLiteral("--cutoff"),
                           QStringLiteral("частота больше 0 с единицей MHz, kHz или Hz (например 15kHz)"),
                           given.cutoff);
        in.f = value;
        in.unit = int16_t(unit);
    }
    if (!given.resistance.isNull()) {
        const auto ohms = PointNumber(given.resistance);
        if (!ohms || !(*ohms > 0))
            return invalid(QStringLiteral("--resistance"), QStringLiteral("сопротивление в омах больше 0"),
                           given.resistance);
        in.r = *ohms;
    }
    if (!given.first.isNull()) {
        if (given.first.compare(QLatin1String("L"), Qt::CaseInsensitive) == 0)
            in.inductorFirst = true;
        else if (given.first.compare(QLatin1String("C"), Qt::CaseInsensitive) == 0)
            in.inductorFirst = false;
        else
            return invalid(QStringLiteral("--first"), QStringLiteral("L или C"), given.first);
    }
    // As in the dialog: a Chebyshev ladder starts with its series element. An explicit
    // choice of the other one is refused rather than silently changed.
    if (!in.butterworth) {
        if (!given.first.isNull() && in.inductorFirst != in.lowPass)
            return UsageError{
                QStringLiteral("--first: фильтр Чебышева %1 начинается с %2")
                    .arg(in.lowPass ? QStringLiteral("нижних частот") : QStringLiteral("верхних частот"),
                         in.lowPass ? QStringLiteral("индуктивности (L)") : QStringLiteral("ёмкости (C)"))};
        in.inductorFirst = in.lowPass;
    }
    if (!given.series.isNull()) {
        const auto series = SeriesOf(given.series);
        if (!series)
            return invalid(QStringLiteral("--series"),
                           QStringLiteral("calculated, E6, E12, E24, E48, E96 или E192"), given.series);
        r.series = *series;
    }
    if (!given.format.isNull()) {
        static const QStringList formats = {QStringLiteral("text"), QStringLiteral("json"),
                                            QStringLiteral("csv"), QStringLiteral("html"),
                                            QStringLiteral("spice")};
        const int index = int(formats.indexOf(given.format.toLower()));
        if (index < 0)
            return invalid(QStringLiteral("--format"), QStringLiteral("text, json, csv, html или spice"),
                           given.format);
        r.format = Format(index);
    }
    r.outputPath = given.output;

    if (!filter::PrototypeIsSound(in.n, in.butterworth, in.ripple))
        return UsageError{QStringLiteral("--ripple: пульсации %1 дБ вне рабочего диапазона для порядка %2")
                              .arg(given.ripple.isNull() ? QStringLiteral("1") : given.ripple.trimmed())
                              .arg(in.n)};
    return r;
}

scheme::DesignTexts TextsOf(const Request &r)
{
    const filter::DesignInputs &in = r.inputs;
    scheme::DesignTexts t;
    t.lowPass = in.lowPass;
    t.butterworth = in.butterworth;
    t.chebyshev = !in.butterworth;
    t.capacitorFirst = !in.inductorFirst;
    t.ripple = filter::NumberText(r.ripple);
    t.order = QString::number(in.n);
    t.cutoff = filter::NumberText(in.f);
    t.unitIndex = in.unit;
    t.unitShown = filter::UnitNames().at(in.unit);
    t.resistance = filter::NumberText(in.r);
    return t;
}

} // namespace cli
