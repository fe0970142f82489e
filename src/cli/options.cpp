/*
 * Parses the arguments of the design and response commands into a Request in two passes. ReadGiven
 * first collects each option's raw text into Given, checking names, duplicates and missing or
 * empty values. A fixed chain of steps then converts those texts with DecimalNumber and
 * FrequencyOf and checks them against each other; the first failure ends parsing with a Russian
 * UsageError. The steps share the Request they fill, and later steps rely on fields that earlier
 * ones set: type and response, band, ripple and order.
 */
#include "options.h"

#include "autoorder.h"
#include "filter/numbers.h"

#include <QRegularExpression>
#include <cmath>

namespace cli
{

namespace
{

// Builds every wrong-value message: the option, what it wants and the text as given. A hint is
// added when that text holds a comma that may group thousands.
UsageError invalid(const QString &option, const QString &expected, const QString &given)
{
    // Matches a 1–3 digit group with no leading zero, a comma and exactly three digits, not inside
    // a longer number. For example, "1,000kHz" and "12,500" get the hint, while "1,0005" and
    // "0,500" do not.
    static const QRegularExpression grouped(QStringLiteral(R"((^|[^\d.,])[1-9]\d{0,2},\d{3}($|[^\d.,eE]))"));
    const QString hint = given.contains(grouped)
                             ? QStringLiteral(" (запятая здесь неоднозначна: тысячи пишутся без разделителя, "
                                              "дробь — 1.000 или 1,0)")
                             : QString();
    return {QStringLiteral("%1: ожидается %2, получено «%3»%4").arg(option, expected, given, hint)};
}

// Shared by the message of every frequency option.
const QString FrequencyExpected =
    QStringLiteral("частота больше 0 с единицей GHz, MHz, kHz или Hz (например 15kHz)");

// Case is ignored, and a standard series is resolved through its listed spelling, so "e12" and
// "E12" give the same series.
std::optional<filter::Series> SeriesOf(const QString &name)
{
    if (name.compare(QLatin1String("calculated"), Qt::CaseInsensitive) == 0)
        return filter::Series::Calculated;
    for (const QString &known : filter::SeriesNames())
        if (name.compare(known, Qt::CaseInsensitive) == 0)
            return filter::SeriesFromName(known);
    return std::nullopt;
}

// Holds each option's raw text. A null QString means the option was not given, because ReadGiven
// refuses an empty value.
struct Given {
    QString type, response, ripple, order, cutoff, resistance, first, series, format, output;
    QString center, bandwidth, lower, upper, stopband, load, qInductor, qCapacitor;
    QString from, to, points, scale;
    QString stopFreq, stopLower, stopUpper, stopLoss, passLoss; // with --order auto
    QString topology, inductance;                               // band-pass: coupled resonators
    // The five texts of the auto-order mask, passed together to ApplyMask.
    MaskTexts mask() const { return {stopFreq, stopLower, stopUpper, stopLoss, passLoss}; }
    // Surrounding blanks and case are ignored, so " Auto " counts.
    bool autoOrder() const { return order.trimmed().compare(QLatin1String("auto"), Qt::CaseInsensitive) == 0; }
};

bool Is(const QString &given, const char *name)
{
    return given.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

// Returns the position of the first name the text matches, or -1. Callers cast that position to an
// enum, so each list of names follows its enum's order.
template <size_t N> int IndexOf(const QString &given, const char *const (&names)[N])
{
    for (size_t k = 0; k < N; ++k)
        if (Is(given, names[k]))
            return int(k);
    return -1;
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
    const QString responseName = response == ResponseType::Butterworth ? QStringLiteral("Батерворта")
                                 : response == ResponseType::Chebyshev ? QStringLiteral("Чебышева")
                                 : response == ResponseType::Bessel    ? QStringLiteral("Бесселя")
                                                                    : QStringLiteral("эллиптической");
    const auto notFor = [](const char *option, const QString &what) {
        return UsageError{QStringLiteral("%1: не применяется для %2").arg(QLatin1String(option), what)};
    };
    // The ripple applies only to Chebyshev and elliptic responses, and the stopband attenuation
    // only to elliptic ones.
    if (!rippled && !g.ripple.isNull())
        return notFor("--ripple", QStringLiteral("характеристики ") + responseName);
    if (response != ResponseType::Elliptic && !g.stopband.isNull())
        return notFor("--stopband", QStringLiteral("характеристики ") + responseName);
    // An elliptic design needs --stopband unless the order is auto; in that case ReadMask tells
    // ApplyMask whether --stopband was given.
    if (response == ResponseType::Elliptic && g.stopband.isNull() && !g.autoOrder())
        return UsageError{QStringLiteral("--stopband: эллиптическому фильтру нужно затухание в полосе "
                                         "задерживания в дБ")};
    if (band) {
        if (!g.cutoff.isNull())
            return notFor("--cutoff", typeName + QStringLiteral(" (полоса: --center и --bandwidth или "
                                                                "--lower и --upper)"));
        // A band is given either by centre and width or by its two edges, never by a mix, and the
        // chosen pair must be complete.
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
        // i runs over the chosen pair: 0 and 1 for centre and width, 2 and 3 for the edges. For
        // example, --center 10MHz alone gives "--bandwidth: не задано".
        for (int i = centred ? 0 : 2, end = i + 2; i < end; ++i)
            if (pairs[i].second->isNull())
                return UsageError{QStringLiteral("%1: не задано").arg(QLatin1String(pairs[i].first))};
    } else {
        // Low-pass and high-pass filters take --cutoff, so any band option is refused for them.
        for (const auto &[option, value] :
             {std::pair{"--center", &g.center}, std::pair{"--bandwidth", &g.bandwidth},
              std::pair{"--lower", &g.lower}, std::pair{"--upper", &g.upper}})
            if (!value->isNull())
                return notFor(option, typeName + QStringLiteral(" (у них --cutoff)"));
    }
    return std::nullopt;
}

} // namespace

namespace
{

using Options = std::vector<std::pair<const char *, QString Given::*>>;

// Options both commands take; "-o" and "--output" fill the same field.
const Options CommonOptions = {
    {"--type", &Given::type},   {"--response", &Given::response},    {"--ripple", &Given::ripple},
    {"--order", &Given::order}, {"--cutoff", &Given::cutoff},        {"--resistance", &Given::resistance},
    {"--first", &Given::first}, {"--format", &Given::format},        {"--output", &Given::output},
    {"-o", &Given::output},     {"--center", &Given::center},        {"--bandwidth", &Given::bandwidth},
    {"--lower", &Given::lower}, {"--upper", &Given::upper},          {"--stopband", &Given::stopband},
    {"--load", &Given::load},   {"--q-inductor", &Given::qInductor}, {"--q-capacitor", &Given::qCapacitor},
    {"--stop-freq", &Given::stopFreq}, {"--stop-lower", &Given::stopLower}, {"--stop-upper", &Given::stopUpper},
    {"--stop-loss", &Given::stopLoss}, {"--pass-loss", &Given::passLoss},
    {"--topology", &Given::topology}, {"--resonator-inductance", &Given::inductance}};
// The sweep options are taken only by response, and --series only by design.
const Options ResponseOnly = {
    {"--from", &Given::from}, {"--to", &Given::to}, {"--points", &Given::points}, {"--scale", &Given::scale}};
const Options DesignOnly = {{"--series", &Given::series}};

QString VerbName(Verb verb)
{
    // Only Verb::Response is named response; any other verb is named design here.
    return verb == Verb::Response ? QStringLiteral("response") : QStringLiteral("design");
}

QString HelpHint(Verb verb)
{
    return QStringLiteral("lcfilter %1 --help").arg(VerbName(verb));
}

// The option named by an argument ("--order" or "--order=5"): its field, or the reason it is
// not one of this command's.
std::variant<QString Given::*, UsageError> FieldOf(const QString &arg, const QString &name, Verb verb)
{
    // own and others swap with the verb, so an option of the other command gets its own message
    // instead of "unknown".
    const bool response = verb == Verb::Response;
    const Options &own = response ? ResponseOnly : DesignOnly;
    const Options &others = response ? DesignOnly : ResponseOnly;
    for (const Options *options : {&CommonOptions, &own})
        for (const auto &[known, member] : *options)
            if (name == QLatin1String(known))
                return member;
    // the other command's own options are known, just not here
    for (const auto &option : others)
        if (name == QLatin1String(option.first))
            return UsageError{QStringLiteral("параметр %1 не относится к команде %2 (справка: %3)")
                                  .arg(name, VerbName(verb), HelpHint(verb))};
    // An argument that does not start with '-' and was not taken as an option's value is reported
    // as superfluous.
    return UsageError{arg.startsWith(u'-')
                          ? QStringLiteral("неизвестный параметр %1 (справка: %2)").arg(name, HelpHint(verb))
                          : QStringLiteral("лишний аргумент «%1» (справка: %2)").arg(arg, HelpHint(verb))};
}

// Each option's text as given, each at most once; nothing is read as a number yet.
std::variant<Given, HelpRequest, UsageError> ReadGiven(const QStringList &args, Verb verb)
{
    Given given;
    QStringList seen;
    // No value is converted here; the steps read the texts later, so every naming, duplicate or
    // missing-value error shows before any value error.
    for (int i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        // --help or -h ends parsing wherever it stands, unless an earlier argument already failed
        // or it was taken as another option's value.
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h"))
            return HelpRequest{};
        // Only a long option splits at '=': "--order=5" gives the name "--order" and the value
        // "5", while "-o=file" stays whole and is refused as unknown.
        const int eq = arg.startsWith(QLatin1String("--")) ? int(arg.indexOf(u'=')) : -1;
        const QString name = eq < 0 ? arg : arg.left(eq);
        const auto found = FieldOf(arg, name, verb);
        if (const auto *error = std::get_if<UsageError>(&found))
            return *error;
        QString Given::*field = std::get<QString Given::*>(found);
        // -o and --output share one key in seen, so giving both counts as giving the option twice.
        const QString shown = field == &Given::output ? QStringLiteral("-o/--output") : name;
        if (seen.contains(shown))
            return UsageError{QStringLiteral("%1: параметр задан дважды").arg(shown)};
        seen << shown;
        // "-o --help" is a forgotten file name, not a file called "--help"; "-o -" is
        // standard output.
        const bool optionNext = i + 1 < args.size() && args[i + 1].startsWith(u'-') && args[i + 1].size() > 1;
        if (eq < 0 && field == &Given::output && optionNext)
            return UsageError{
                QStringLiteral("%1: нет имени файла (имя, которое начинается с «-», пишется как "
                               "./-имя)")
                    .arg(name)};
        // The value is the text after '=' or the next argument, whatever it starts with; only
        // -o/--output checks that the next argument is not an option.
        if (eq >= 0)
            given.*field = arg.mid(eq + 1);
        else if (i + 1 < args.size())
            given.*field = args[++i];
        // The option came last with no '=', so its field stayed null.
        if (eq < 0 && (given.*field).isNull())
            return UsageError{QStringLiteral("%1: нет значения").arg(name)};
        // isEmpty also holds for a null string, so "--order=" and an empty argument both end here.
        if ((given.*field).isEmpty())
            return UsageError{QStringLiteral("%1: пустое значение").arg(name)};
    }
    return given;
}

using Step = std::optional<UsageError> (*)(const Given &, Request &);

// Options that were not given keep the request's defaults, and CheckApplies then judges every
// option against the resulting type and response.
std::optional<UsageError> ReadKind(const Given &given, Request &r)
{
    filter::DesignRequest &req = r.design;
    if (!given.type.isNull()) {
        const char *const names[] = {"low", "high", "bandpass", "bandstop"};
        const int index = IndexOf(given.type, names);
        if (index < 0)
            return invalid(QStringLiteral("--type"), QStringLiteral("low, high, bandpass или bandstop"),
                           given.type);
        req.type = filter::FilterType(index);
    }
    if (!given.response.isNull()) {
        const char *const names[] = {"butterworth", "chebyshev", "bessel", "elliptic"};
        const int index = IndexOf(given.response, names);
        if (index < 0)
            return invalid(QStringLiteral("--response"),
                           QStringLiteral("butterworth, chebyshev, bessel или elliptic"), given.response);
        req.response = filter::ResponseType(index);
    }
    return CheckApplies(given, req.type, req.response);
}

std::optional<UsageError> ReadRippleOrderCutoff(const Given &given, Request &r)
{
    filter::DesignRequest &req = r.design;
    if (!given.ripple.isNull()) {
        const auto ripple = DecimalNumber(given.ripple);
        if (!ripple || !(*ripple > 0))
            return invalid(QStringLiteral("--ripple"), QStringLiteral("число дБ больше 0"), given.ripple);
        req.rippleDb = *ripple;
    }
    if (!given.order.isNull() && !given.autoOrder()) {
        const auto order = DecimalNumber(given.order);
        // The order must be a whole number from 1 to MaxOrder: "5.0" is read as 5, while "5.5" and
        // "0" are refused. With --order auto the order is left to ReadMask.
        if (!order || std::floor(*order) != *order || *order < 1 || *order > filter::MaxOrder)
            return invalid(QStringLiteral("--order"),
                           QStringLiteral("целое число от 1 до %1").arg(filter::MaxOrder), given.order);
        req.n = int(*order);
    }
    if (!given.cutoff.isNull()) {
        const auto f = FrequencyOf(given.cutoff);
        if (!f)
            return invalid(QStringLiteral("--cutoff"), FrequencyExpected, given.cutoff);
        // The cutoff keeps the dialog's value and unit rather than hertz, so "1.2GHz" becomes 1200
        // with unit 0 (MHz).
        req.cutoff = f->value;
        req.unit = f->unit;
    }
    return std::nullopt;
}

std::optional<UsageError> ReadBand(const Given &given, Request &r)
{
    filter::DesignRequest &req = r.design;
    const std::pair<const char *, double filter::DesignRequest::*> bands[] = {
        {"--center", &filter::DesignRequest::centerHz},
        {"--bandwidth", &filter::DesignRequest::bandwidthHz},
        {"--lower", &filter::DesignRequest::lowerHz},
        {"--upper", &filter::DesignRequest::upperHz}};
    const QString *texts[] = {&given.center, &given.bandwidth, &given.lower, &given.upper};
    for (int k = 0; k < 4; ++k) {
        if (texts[k]->isNull())
            continue;
        const auto f = FrequencyOf(*texts[k]);
        if (!f)
            return invalid(QLatin1String(bands[k].first), FrequencyExpected, *texts[k]);
        // The centre, the width and the band edges are stored in hertz.
        req.*(bands[k].second) = f->hz;
    }
    // CheckApplies has already required the edges to come as a pair, so a given lower edge means
    // an upper one too; centre and width are not compared.
    if (!given.lower.isNull() && !(req.lowerHz < req.upperHz))
        return UsageError{QStringLiteral("--lower, --upper: нижняя граница полосы должна быть ниже верхней")};
    return std::nullopt;
}

// The stop band, the load, the parts' Q and the source resistance: numbers above 0.
std::optional<UsageError> ReadPositives(const Given &given, Request &r)
{
    filter::DesignRequest &req = r.design;
    // Each entry ties an option to its text, the request field it fills and its expected-value
    // message, so one check serves all five options.
    const struct {
        const char *option;
        const QString *text;
        double *target;
        QString expected;
    } positives[] = {
        {"--stopband", &given.stopband, &req.stopbandDb, QStringLiteral("затухание в дБ больше 0")},
        {"--load", &given.load, &req.loadOhms, QStringLiteral("сопротивление нагрузки в омах больше 0")},
        {"--q-inductor", &given.qInductor, &req.qInductor, QStringLiteral("добротность больше 0")},
        {"--q-capacitor", &given.qCapacitor, &req.qCapacitor, QStringLiteral("добротность больше 0")},
        {"--resistance", &given.resistance, &req.sourceOhms,
         QStringLiteral("сопротивление в омах больше 0")}};
    for (const auto &p : positives) {
        if (p.text->isNull())
            continue;
        const auto x = DecimalNumber(*p.text);
        // The negated test refuses zero and negative values.
        if (!x || !(*x > 0))
            return invalid(QLatin1String(p.option), p.expected, *p.text);
        *p.target = *x;
    }
    return std::nullopt;
}

// The band-pass's topology and its resonators' inductance ("820nH", "1.5uH", "2e-6"); the core
// says which designs the coupled resonators cannot be.
std::optional<UsageError> ReadTopology(const Given &given, Request &r)
{
    filter::DesignRequest &req = r.design;
    if (!given.topology.isNull()) {
        const char *const names[] = {"ladder", "coupled"};
        const int index = IndexOf(given.topology, names);
        if (index < 0)
            return invalid(QStringLiteral("--topology"), QStringLiteral("ladder или coupled"),
                           given.topology);
        req.topology = filter::Topology(index);
    }
    if (given.inductance.isNull())
        return std::nullopt;
    // The topology may come from --topology or from the request's default; the inductance is
    // refused for anything but coupled.
    if (req.topology != filter::Topology::Coupled)
        return UsageError{QStringLiteral("--resonator-inductance: только с --topology coupled")};
    // Reads a number, an optional metric prefix and an optional H, ignoring case. For example,
    // "820nH" gives 820 × 1e-9, "1.5uH" and "1.5µH" give 1.5e-6, and a bare "2e-6" is taken in
    // henries. Because case is ignored, "M" is read as milli.
    static const QRegularExpression henries(QStringLiteral(R"(^\s*(.*?)\s*([pnuµm]?)H?\s*$)"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = henries.match(given.inductance);
    // The lazy first group leaves the prefix and the H to the later groups, and what remains must
    // be a plain number.
    const auto value = m.hasMatch() ? DecimalNumber(m.captured(1)) : std::nullopt;
    const QString prefix = m.captured(2).toLower();
    const double scale = prefix == u"p"                     ? 1e-12
                         : prefix == u"n"                   ? 1e-9
                         : prefix == u"u" || prefix == u"µ" ? 1e-6
                         : prefix == u"m"                   ? 1e-3
                                                            : 1;
    if (!value || !(*value > 0) || !std::isfinite(*value * scale))
        return invalid(QStringLiteral("--resonator-inductance"),
                       QStringLiteral("индуктивность больше 0 в генри, можно с приставкой (820nH, 1.5uH)"),
                       given.inductance);
    req.resonatorInductance = *value * scale;
    return std::nullopt;
}

// The order from the mask, once the band and the ripple are read.
std::optional<UsageError> ReadMask(const Given &given, Request &r)
{
    // The mask texts are accepted only with --order auto.
    if (!given.autoOrder()) {
        if (given.mask().any())
            return UsageError{QStringLiteral("--stop-freq, --stop-lower, --stop-upper, --stop-loss, --pass-loss: "
                                             "только с --order auto")};
        return std::nullopt;
    }
    // ApplyMask receives the request after the kind, ripple, order, cutoff, band and positive
    // values are read, plus whether --stopband was given. Any reason it returns becomes the error.
    if (const auto wrong = ApplyMask(given.mask(), !given.stopband.isNull(), r.design))
        return UsageError{*wrong};
    return std::nullopt;
}

bool LowOrHighChebyshev(const filter::DesignRequest &req)
{
    return (req.type == filter::FilterType::LowPass || req.type == filter::FilterType::HighPass) &&
           req.response == filter::ResponseType::Chebyshev;
}

// Neither a load nor a Q given: the design the dialog's classic boxes make, with their rules.
bool ClassicBoxes(const Given &given, const filter::DesignRequest &req)
{
    return (req.type == filter::FilterType::LowPass || req.type == filter::FilterType::HighPass) &&
           (req.response == filter::ResponseType::Butterworth ||
            req.response == filter::ResponseType::Chebyshev) &&
           given.load.isNull() && given.qInductor.isNull() && given.qCapacitor.isNull();
}

// The first element; a Chebyshev low- or high-pass ladder starts with its series element, as
// in the dialog, and where the dialog's classic boxes would make it an explicit choice of the
// other one is refused rather than silently changed.
std::optional<UsageError> ReadFirst(const Given &given, Request &r)
{
    filter::DesignRequest &req = r.design;
    // Band-pass and band-stop count as low-pass here, which matters only for the Chebyshev rule
    // below, and that rule applies to low-pass and high-pass alone.
    const bool lowPass = req.type != filter::FilterType::HighPass;
    r.firstGiven = !given.first.isNull();
    if (r.firstGiven) {
        if (Is(given.first, "L"))
            req.inductorFirst = true;
        else if (Is(given.first, "C"))
            req.inductorFirst = false;
        else
            return invalid(QStringLiteral("--first"), QStringLiteral("L или C"), given.first);
    }
    if (!LowOrHighChebyshev(req))
        return std::nullopt;
    // The choice is refused only when it differs from the series element and the classic boxes
    // apply; with a load or a Q given, either first element passes. For example, --type high
    // --response chebyshev --first L alone is refused.
    if (r.firstGiven && req.inductorFirst != lowPass && ClassicBoxes(given, req))
        return UsageError{
            QStringLiteral("--first: фильтр Чебышева %1 начинается с %2")
                .arg(lowPass ? QStringLiteral("нижних частот") : QStringLiteral("верхних частот"),
                     lowPass ? QStringLiteral("индуктивности (L)") : QStringLiteral("ёмкости (C)"))};
    // Without --first, a Chebyshev ladder starts with L for low-pass and C for high-pass; other
    // responses keep the request's default.
    if (!r.firstGiven)
        req.inductorFirst = lowPass;
    return std::nullopt;
}

std::optional<UsageError> ReadOutput(const Given &given, Request &r)
{
    const bool response = r.verb == Verb::Response;
    if (!given.series.isNull()) {
        const auto series = SeriesOf(given.series);
        if (!series)
            return invalid(QStringLiteral("--series"),
                           QStringLiteral("calculated, E6, E12, E24, E48, E96 или E192"), given.series);
        r.series = *series;
    }
    // The default format is CSV for response and text for design.
    r.format = response ? Format::Csv : Format::Text;
    if (!given.format.isNull()) {
        static const QStringList formats = {QStringLiteral("text"),  QStringLiteral("json"),
                                            QStringLiteral("csv"),   QStringLiteral("html"),
                                            QStringLiteral("spice"), QStringLiteral("touchstone")};
        // The positions in formats are Format values, so the list follows Format's order. taken is
        // indexed by the verb's value, and its rows list each command's formats, matching the two
        // expected texts below.
        static const QList<Format> taken[] = {
            {Format::Text, Format::Json, Format::Csv, Format::Html, Format::Spice},
            {Format::Csv, Format::Json, Format::Touchstone}};
        const int index = int(formats.indexOf(given.format.toLower()));
        if (index < 0 || !taken[int(r.verb)].contains(Format(index)))
            return invalid(QStringLiteral("--format"),
                           response ? QStringLiteral("csv, json или touchstone")
                                    : QStringLiteral("text, json, csv, html или spice"),
                           given.format);
        r.format = Format(index);
    }
    // A "-" output becomes an empty path, which stands for standard output.
    r.outputPath = given.output == QLatin1String("-") ? QString() : given.output;
    return std::nullopt;
}

std::optional<UsageError> ReadSweep(const Given &given, Request &r)
{
    // The sweep options belong only to response, and FieldOf already refused them for design.
    if (r.verb != Verb::Response)
        return std::nullopt;
    if (given.from.isNull() != given.to.isNull())
        return UsageError{QStringLiteral("--from, --to: диапазон задаётся обеими границами")};
    if (!given.from.isNull()) {
        // The start may be 0 through StartFrequencyOf, but the end must be above 0.
        const auto from = StartFrequencyOf(given.from);
        if (!from)
            return invalid(QStringLiteral("--from"), FrequencyExpected, given.from);
        const auto to = FrequencyOf(given.to);
        if (!to)
            return invalid(QStringLiteral("--to"), FrequencyExpected, given.to);
        // The bounds are compared in hertz, so "500kHz" to "1MHz" passes whatever the units.
        if (!(from->hz < to->hz))
            return UsageError{QStringLiteral("--from, --to: начало диапазона должно быть ниже конца")};
        r.fromHz = from->hz;
        r.toHz = to->hz;
    }
    if (!given.points.isNull()) {
        const auto points = DecimalNumber(given.points);
        // Must be a whole number from 2 to MaxPoints; "100.0" passes as 100.
        if (!points || std::floor(*points) != *points || *points < 2 || *points > MaxPoints)
            return invalid(QStringLiteral("--points"),
                           QStringLiteral("целое число от 2 до %1").arg(MaxPoints), given.points);
        r.points = int(*points);
    }
    if (!given.scale.isNull()) {
        if (!Is(given.scale, "lin") && !Is(given.scale, "log"))
            return invalid(QStringLiteral("--scale"), QStringLiteral("lin или log"), given.scale);
        r.logarithmic = Is(given.scale, "log");
    }
    // This check comes after --scale is read, so "--scale log --from 0Hz" fails in either order.
    // When --from is not given, the request's own start is not checked here.
    if (r.logarithmic && r.fromHz == 0 && !given.from.isNull())
        return UsageError{QStringLiteral("--from: логарифмическая шкала начинается выше 0 Гц")};
    return std::nullopt;
}

// The classic prototype's own limit, and the dialog's texts of the numbers read.
std::optional<UsageError> Finish(const Given &given, Request &r)
{
    filter::DesignRequest &req = r.design;
    const bool butterworth = req.response == filter::ResponseType::Butterworth;
    // Only the classic boxes' design is checked against the prototype's limit; the message shows
    // "1" when --ripple was not given.
    if (ClassicBoxes(given, req) &&
        !filter::PrototypeIsSound(int16_t(req.n), butterworth, filter::SingleOf(req.rippleDb)))
        return UsageError{QStringLiteral("--ripple: пульсации %1 дБ вне рабочего диапазона для порядка %2")
                              .arg(given.ripple.isNull() ? QStringLiteral("1") : given.ripple.trimmed())
                              .arg(req.n)};
    // The dialog's texts are made last, from numbers that any earlier step, the mask included, may
    // have set.
    req.texts = {filter::NumberText(req.rippleDb), QString::number(req.n), filter::NumberText(req.cutoff),
                 filter::NumberText(req.sourceOhms)};
    return std::nullopt;
}

} // namespace

Parsed ParseDesignOptions(const QStringList &args, Verb verb)
{
    auto read = ReadGiven(args, verb);
    if (const auto *error = std::get_if<UsageError>(&read))
        return *error;
    if (std::holds_alternative<HelpRequest>(read))
        return HelpRequest{};
    const Given &given = std::get<Given>(read);
    Request r;
    r.verb = verb;
    // The steps run in this order and the first error stops them. ReadKind goes first because the
    // others depend on type and response; ReadMask follows the band and ripple it uses; ReadFirst
    // needs the type; Finish comes last.
    for (const Step step :
         {ReadKind, ReadRippleOrderCutoff, ReadBand, ReadPositives, ReadTopology, ReadMask, ReadFirst, ReadOutput,
          ReadSweep, Finish})
        if (const auto error = step(given, r))
            return *error;
    return r;
}

} // namespace cli
