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

struct Frequency {
    double value = 0; // in the unit below
    int16_t unit = 0;
    double hz = 0;
};

// "15kHz", "1.2GHz", "10 mhz": above 0 and finite in hertz.
std::optional<Frequency> FrequencyOf(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral(R"(^\s*(%1)\s*(\S+)\s*$)").arg(Number));
    const auto match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const double value = PointNumber(match.captured(1)).value_or(0);
    const auto unit = UnitOf(match.captured(2));
    if (!unit)
        return std::nullopt;
    Frequency f{value * unit->second, int16_t(unit->first), 0};
    f.hz = filter::FreqHz(f.value, f.unit);
    if (!(value > 0) || !std::isfinite(f.value) || !std::isfinite(f.hz) || !(f.hz > 0))
        return std::nullopt;
    return f;
}

// The start of a sweep: a frequency, or 0 with or without a unit ("0", "0Hz", "0 kHz"),
// a fair start of a linear sweep.
std::optional<Frequency> StartFrequencyOf(const QString &text)
{
    static const QRegularExpression zero(QStringLiteral(R"(^\s*(%1)\s*(\S*)\s*$)").arg(Number));
    const auto match = zero.match(text);
    if (match.hasMatch() && PointNumber(match.captured(1)) == 0.0 &&
        (match.captured(2).isEmpty() || UnitOf(match.captured(2))))
        return Frequency{};
    return FrequencyOf(text);
}

const QString FrequencyExpected =
    QStringLiteral("частота больше 0 с единицей GHz, MHz, kHz или Hz (например 15kHz)");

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
    QString center, bandwidth, lower, upper, stopband, load, qInductor, qCapacitor;
    QString from, to, points, scale;
};

// An option's value that must be a number above 0.
std::optional<double> Positive(const QString &text)
{
    const auto x = PointNumber(text);
    return x && *x > 0 ? x : std::nullopt;
}

bool Is(const QString &given, const char *name)
{
    return given.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

// Options that the chosen design does not take, and those it needs but lacks.
std::optional<UsageError> CheckApplies(const Given &g, filter::FilterType type, filter::ResponseType response)
{
    using filter::FilterType;
    using filter::ResponseType;
    const bool band = type == FilterType::BandPass || type == FilterType::BandStop;
    const bool rippled = response == ResponseType::Chebyshev || response == ResponseType::Elliptic;
    const QString typeName = band ? QStringLiteral("полосового и режекторного фильтров")
                                  : QStringLiteral("фильтров нижних и верхних частот");
    const QString responseName = response == ResponseType::Butterworth ? QStringLiteral("Баттерворта")
                                 : response == ResponseType::Chebyshev ? QStringLiteral("Чебышёва")
                                 : response == ResponseType::Bessel    ? QStringLiteral("Бесселя")
                                                                    : QStringLiteral("эллиптической");
    const auto notFor = [](const char *option, const QString &what) {
        return UsageError{QStringLiteral("%1: не применяется для %2").arg(QLatin1String(option), what)};
    };
    if (!rippled && !g.ripple.isNull())
        return notFor("--ripple", QStringLiteral("характеристики ") + responseName);
    if (response != ResponseType::Elliptic && !g.stopband.isNull())
        return notFor("--stopband", QStringLiteral("характеристики ") + responseName);
    if (response == ResponseType::Elliptic && g.stopband.isNull())
        return UsageError{QStringLiteral("--stopband: эллиптическому фильтру нужно затухание в полосе "
                                         "задерживания в дБ")};
    if (band) {
        if (!g.cutoff.isNull())
            return notFor("--cutoff", typeName + QStringLiteral(" (полоса: --center и --bandwidth или "
                                                                "--lower и --upper)"));
        const bool centred = !g.center.isNull() || !g.bandwidth.isNull();
        const bool edged = !g.lower.isNull() || !g.upper.isNull();
        if (centred && edged)
            return UsageError{QStringLiteral("--center, --bandwidth: полоса задаётся либо центром и "
                                             "шириной, либо --lower и --upper")};
        if (!centred && !edged)
            return UsageError{QStringLiteral("--center, --bandwidth: нужна полоса: --center и --bandwidth "
                                             "или --lower и --upper")};
        const std::pair<const char *, const QString *> pairs[] = {{"--center", &g.center},
                                                                  {"--bandwidth", &g.bandwidth},
                                                                  {"--lower", &g.lower},
                                                                  {"--upper", &g.upper}};
        for (int i = centred ? 0 : 2, end = i + 2; i < end; ++i)
            if (pairs[i].second->isNull())
                return UsageError{QStringLiteral("%1: не задано").arg(QLatin1String(pairs[i].first))};
    } else {
        for (const auto &[option, value] :
             {std::pair{"--center", &g.center}, std::pair{"--bandwidth", &g.bandwidth},
              std::pair{"--lower", &g.lower}, std::pair{"--upper", &g.upper}})
            if (!value->isNull())
                return notFor(option, typeName + QStringLiteral(" (у них --cutoff)"));
    }
    return std::nullopt;
}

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

Parsed ParseDesignOptions(const QStringList &args, Verb verb)
{
    Given given;
    const bool response = verb == Verb::Response;
    std::vector<std::pair<const char *, QString Given::*>> options = {{"--type", &Given::type},
                                                                      {"--response", &Given::response},
                                                                      {"--ripple", &Given::ripple},
                                                                      {"--order", &Given::order},
                                                                      {"--cutoff", &Given::cutoff},
                                                                      {"--resistance", &Given::resistance},
                                                                      {"--first", &Given::first},
                                                                      {"--format", &Given::format},
                                                                      {"--output", &Given::output},
                                                                      {"-o", &Given::output},
                                                                      {"--center", &Given::center},
                                                                      {"--bandwidth", &Given::bandwidth},
                                                                      {"--lower", &Given::lower},
                                                                      {"--upper", &Given::upper},
                                                                      {"--stopband", &Given::stopband},
                                                                      {"--load", &Given::load},
                                                                      {"--q-inductor", &Given::qInductor},
                                                                      {"--q-capacitor", &Given::qCapacitor}};
    using Options = std::vector<std::pair<const char *, QString Given::*>>;
    const Options responseOnly = {{"--from", &Given::from},
                                  {"--to", &Given::to},
                                  {"--points", &Given::points},
                                  {"--scale", &Given::scale}};
    const Options designOnly = {{"--series", &Given::series}};
    const Options &own = response ? responseOnly : designOnly;
    const Options &others = response ? designOnly : responseOnly;
    options.insert(options.end(), own.begin(), own.end());
    const QString help =
        response ? QStringLiteral("lcfilter response --help") : QStringLiteral("lcfilter design --help");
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
        // the other command's own options are known, just not here
        const bool othersOption = std::any_of(others.begin(), others.end(), [&name](const auto &option) {
            return name == QLatin1String(option.first);
        });
        if (!field && othersOption)
            return UsageError{
                QStringLiteral("параметр %1 не относится к команде %2 (справка: %3)")
                    .arg(name, response ? QStringLiteral("response") : QStringLiteral("design"), help)};
        if (!field)
            return UsageError{arg.startsWith(u'-')
                                  ? QStringLiteral("неизвестный параметр %1 (справка: %2)").arg(name, help)
                                  : QStringLiteral("лишний аргумент «%1» (справка: %2)").arg(arg, help)};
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
    r.verb = verb;
    filter::DesignInputs &in = r.inputs;
    filter::DesignRequest &req = r.general;
    in.n = 3;
    in.f = 15;
    in.unit = 1;
    in.r = 50;

    if (!given.type.isNull()) {
        if (Is(given.type, "low"))
            req.type = filter::FilterType::LowPass;
        else if (Is(given.type, "high"))
            req.type = filter::FilterType::HighPass;
        else if (Is(given.type, "bandpass"))
            req.type = filter::FilterType::BandPass;
        else if (Is(given.type, "bandstop"))
            req.type = filter::FilterType::BandStop;
        else
            return invalid(QStringLiteral("--type"), QStringLiteral("low, high, bandpass или bandstop"),
                           given.type);
        in.lowPass = req.type != filter::FilterType::HighPass;
    }
    if (!given.response.isNull()) {
        const char *const names[] = {"butterworth", "chebyshev", "bessel", "elliptic"};
        int index = -1;
        for (int k = 0; k < 4; ++k)
            if (Is(given.response, names[k]))
                index = k;
        if (index < 0)
            return invalid(QStringLiteral("--response"),
                           QStringLiteral("butterworth, chebyshev, bessel или elliptic"), given.response);
        req.response = filter::ResponseType(index);
        in.butterworth = req.response != filter::ResponseType::Chebyshev;
    }
    if (const auto wrong = CheckApplies(given, req.type, req.response))
        return *wrong;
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
        const auto f = FrequencyOf(given.cutoff);
        if (!f)
            return invalid(QStringLiteral("--cutoff"), FrequencyExpected, given.cutoff);
        in.f = f->value;
        in.unit = f->unit;
    }
    const std::pair<const char *, double filter::DesignRequest::*> bands[] = {
        {"--center", &filter::DesignRequest::centerHz},
        {"--bandwidth", &filter::DesignRequest::bandwidthHz},
        {"--lower", &filter::DesignRequest::lowerHz},
        {"--upper", &filter::DesignRequest::upperHz}};
    const QString *bandTexts[] = {&given.center, &given.bandwidth, &given.lower, &given.upper};
    for (int k = 0; k < 4; ++k) {
        if (bandTexts[k]->isNull())
            continue;
        const auto f = FrequencyOf(*bandTexts[k]);
        if (!f)
            return invalid(QLatin1String(bands[k].first), FrequencyExpected, *bandTexts[k]);
        req.*(bands[k].second) = f->hz;
    }
    if (!given.lower.isNull() && !(req.lowerHz < req.upperHz))
        return UsageError{QStringLiteral("--lower, --upper: нижняя граница полосы должна быть ниже верхней")};
    const std::pair<const char *, const QString *> positives[] = {{"--stopband", &given.stopband},
                                                                  {"--load", &given.load},
                                                                  {"--q-inductor", &given.qInductor},
                                                                  {"--q-capacitor", &given.qCapacitor}};
    double *targets[] = {&req.stopbandDb, &req.loadOhms, &req.qInductor, &req.qCapacitor};
    const QString expected[] = {
        QStringLiteral("затухание в дБ больше 0"), QStringLiteral("сопротивление нагрузки в омах больше 0"),
        QStringLiteral("добротность больше 0"), QStringLiteral("добротность больше 0")};
    for (int k = 0; k < 4; ++k) {
        if (positives[k].second->isNull())
            continue;
        const auto x = Positive(*positives[k].second);
        if (!x)
            return invalid(QLatin1String(positives[k].first), expected[k], *positives[k].second);
        *targets[k] = *x;
    }
    if (!given.resistance.isNull()) {
        const auto ohms = PointNumber(given.resistance);
        if (!ohms || !(*ohms > 0))
            return invalid(QStringLiteral("--resistance"), QStringLiteral("сопротивление в омах больше 0"),
                           given.resistance);
        in.r = *ohms;
    }
    r.firstGiven = !given.first.isNull();
    if (r.firstGiven) {
        if (given.first.compare(QLatin1String("L"), Qt::CaseInsensitive) == 0)
            in.inductorFirst = true;
        else if (given.first.compare(QLatin1String("C"), Qt::CaseInsensitive) == 0)
            in.inductorFirst = false;
        else
            return invalid(QStringLiteral("--first"), QStringLiteral("L или C"), given.first);
    }
    r.classic = (req.type == filter::FilterType::LowPass || req.type == filter::FilterType::HighPass) &&
                (req.response == filter::ResponseType::Butterworth ||
                 req.response == filter::ResponseType::Chebyshev) &&
                given.load.isNull() && given.qInductor.isNull() && given.qCapacitor.isNull();
    // As in the dialog: a classic Chebyshev ladder starts with its series element. An explicit
    // choice of the other one is refused rather than silently changed.
    if (r.classic && !in.butterworth) {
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
        static const QStringList formats = {QStringLiteral("text"),  QStringLiteral("json"),
                                            QStringLiteral("csv"),   QStringLiteral("html"),
                                            QStringLiteral("spice"), QStringLiteral("touchstone")};
        static const QList<Format> taken[] = {
            {Format::Text, Format::Json, Format::Csv, Format::Html, Format::Spice},
            {Format::Csv, Format::Json, Format::Touchstone}};
        const int index = int(formats.indexOf(given.format.toLower()));
        if (index < 0 || !taken[int(verb)].contains(Format(index)))
            return invalid(QStringLiteral("--format"),
                           response ? QStringLiteral("csv, json или touchstone")
                                    : QStringLiteral("text, json, csv, html или spice"),
                           given.format);
        r.format = Format(index);
    } else if (response) {
        r.format = Format::Csv;
    }
    if (response) {
        if (given.from.isNull() != given.to.isNull())
            return UsageError{QStringLiteral("--from, --to: диапазон задаётся обеими границами")};
        if (!given.from.isNull()) {
            const auto from = StartFrequencyOf(given.from);
            if (!from)
                return invalid(QStringLiteral("--from"), FrequencyExpected, given.from);
            const auto to = FrequencyOf(given.to);
            if (!to)
                return invalid(QStringLiteral("--to"), FrequencyExpected, given.to);
            if (!(from->hz < to->hz))
                return UsageError{QStringLiteral("--from, --to: начало диапазона должно быть ниже конца")};
            r.fromHz = from->hz;
            r.toHz = to->hz;
        }
        if (!given.points.isNull()) {
            const auto points = PointNumber(given.points);
            if (!points || std::floor(*points) != *points || *points < 2 || *points > 1000000)
                return invalid(QStringLiteral("--points"), QStringLiteral("целое число от 2 до 1000000"),
                               given.points);
            r.points = int(*points);
        }
        if (!given.scale.isNull()) {
            if (!Is(given.scale, "lin") && !Is(given.scale, "log"))
                return invalid(QStringLiteral("--scale"), QStringLiteral("lin или log"), given.scale);
            r.logarithmic = Is(given.scale, "log");
        }
        if (r.logarithmic && r.fromHz == 0 && !given.from.isNull())
            return UsageError{QStringLiteral("--from: логарифмическая шкала начинается выше 0 Гц")};
    }
    r.outputPath = given.output;

    req.n = in.n;
    req.cutoff = in.f;
    req.unit = in.unit;
    req.rippleDb = r.ripple;
    req.sourceOhms = in.r;
    req.inductorFirst = in.inductorFirst;
    if (r.classic && !filter::PrototypeIsSound(in.n, in.butterworth, in.ripple))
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
