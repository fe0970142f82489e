/*
 * Parses the yield verb's command line, turns the parsed request into tolerance criteria for one
 * design, and runs the Monte Carlo analysis while showing progress. ParseYieldOptions splits the
 * verb's own options from the design's, hands the design's to the design parser, then runs four
 * readers in a fixed order; each fills its part of one YieldRequest, and the first usage error
 * ends the parse. YieldCriteria then fills each criterion left unset with the design's default and
 * checks the stop frequency against that design. ComputeYield runs every analysis on one worker
 * thread while the calling thread polls a shared counter to draw progress.
 */
#include "yieldcommand.h"

#include "cli/progress.h"
#include "cli/verbargs.h"
#include "filter/criteria.h"
#include "filter/numbers.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <future>
#include <map>
#include <thread>

namespace cli
{

namespace
{

// The verb's own options that take a value; everything else goes to the design parser as it was
// given. None of them is a flag, since SplitVerbArgs gets no flag list; "-o" is listed beside
// "--output" and is stored under "--output".
const QStringList Names = {
    QStringLiteral("--tolerance-l"), QStringLiteral("--tolerance-c"), QStringLiteral("--distribution"),
    QStringLiteral("--trials"),      QStringLiteral("--seed"),        QStringLiteral("--pass-limit"),
    QStringLiteral("--stop-freq"),   QStringLiteral("--stop-loss"),   QStringLiteral("--format"),
    QStringLiteral("--output"),      QStringLiteral("-o")};

// Parts whose yield with the part exact is run: those that matter most.
constexpr size_t ExactRuns = 3;

using Given = GivenOptions;

// Builds "name: expected …, got «text»", quoting the text exactly as given, untrimmed, so the user
// sees what they typed.
UsageError Invalid(const QString &name, const QString &expected, const QString &got)
{
    return UsageError{QStringLiteral("%1: ожидается %2, получено «%3»").arg(name, expected, got)};
}

// The number given for name, if any, within [lo, hi].
std::optional<UsageError> ReadNumber(const Given &g, const char *name, double lo, double hi,
                                     const QString &expected, std::optional<double> &to)
{
    // An absent option leaves `to` untouched, so the request keeps its default.
    const auto it = g.find(QLatin1String(name));
    if (it == g.end())
        return std::nullopt;
    const auto x = DecimalNumber(it->second);
    // The negated range test also refuses a NaN, which fails every comparison; the bounds are
    // inclusive.
    if (!x || !(*x >= lo && *x <= hi))
        return Invalid(it->first, expected, it->second);
    to = *x;
    return std::nullopt;
}

// The design's parser speaks of its own command; here it is this one.
UsageError FromDesignParser(QString message, const QString &verb)
{
    // Both search texts must match the design parser's wording exactly; any text that does not
    // match passes through unchanged.
    message.replace(QLatin1String("lcfilter design --help"), QStringLiteral("lcfilter %1 --help").arg(verb));
    message.replace(QStringLiteral("команде design"), QStringLiteral("команде ") + verb);
    return UsageError{message};
}

std::optional<UsageError> ReadTolerances(const Given &g, YieldRequest &r)
{
    const QString percent = QStringLiteral("число процентов от 0 до 100");
    std::optional<double> l, c;
    // Both tolerances are required; each name is paired with the optional it fills.
    for (const auto &[name, value] : {std::pair{"--tolerance-l", &l}, std::pair{"--tolerance-c", &c}}) {
        if (!g.count(QLatin1String(name)))
            return UsageError{QStringLiteral("%1: не задан (допуск в процентах, например %1 5)").arg(name)};
        if (auto error = ReadNumber(g, name, 0, 100, percent, *value))
            return error;
    }
    // Both optionals are set here: an absent name returned above, and a present one either
    // returned an error or was assigned.
    r.inductorPercent = *l;
    r.capacitorPercent = *c;
    return std::nullopt;
}

std::optional<UsageError> ReadRun(const Given &g, YieldRequest &r)
{
    if (g.count("--distribution")) {
        // Compared after trimming and lower-casing, so " Normal" is accepted; the error still
        // quotes the original text.
        const QString spread = g.at("--distribution").trimmed().toLower();
        if (spread != QLatin1String("uniform") && spread != QLatin1String("normal"))
            return Invalid(QStringLiteral("--distribution"), QStringLiteral("uniform или normal"),
                           g.at("--distribution"));
        r.spread = spread == QLatin1String("normal") ? filter::Spread::Normal : filter::Spread::Uniform;
    }
    std::optional<double> trials;
    const QString whole = QStringLiteral("целое число от 1 до %1").arg(filter::MaxTrials);
    if (auto error = ReadNumber(g, "--trials", 1, filter::MaxTrials, whole, trials))
        return error;
    // ReadNumber accepts any real in range, so a fraction such as 2.5 is refused here.
    if (trials && std::floor(*trials) != *trials)
        return Invalid(QStringLiteral("--trials"), whole, g.at("--trials"));
    // With no --trials the request keeps its default of 1000.
    r.trials = trials ? int(*trials) : r.trials;
    if (g.count("--seed")) {
        bool ok = false;
        const QString text = g.at("--seed").trimmed();
        // A leading sign skips the conversion and leaves ok false, so "-1" and "+1" are refused
        // rather than read; toULongLong also leaves ok false for text that is not a number or lies
        // past the 64-bit range.
        r.seed = text.startsWith(u'+') || text.startsWith(u'-') ? 0 : text.toULongLong(&ok);
        if (!ok)
            return Invalid(QStringLiteral("--seed"),
                           QStringLiteral("целое число от 0 до 18446744073709551615"), g.at("--seed"));
    }
    return std::nullopt;
}

std::optional<UsageError> ReadCriteria(const Given &g, YieldRequest &r)
{
    // The range [0, HUGE_VAL] lets 0 and infinity through; the next test removes both. For
    // example, "0" passes here and fails below.
    if (auto error =
            ReadNumber(g, "--pass-limit", 0, HUGE_VAL, QStringLiteral("число дБ больше 0"), r.passLimitDb))
        return error;
    if (r.passLimitDb && !(*r.passLimitDb > 0 && std::isfinite(*r.passLimitDb)))
        return Invalid(QStringLiteral("--pass-limit"), QStringLiteral("число дБ больше 0"),
                       g.at("--pass-limit"));
    if (g.count("--stop-freq")) {
        const QString text = g.at("--stop-freq");
        // "none", in any case and with surrounding spaces, turns the stop-band check off; any
        // other text must parse as a frequency with a unit.
        r.stopChecked = text.trimmed().toLower() != QLatin1String("none");
        // With "none", a stop frequency is not kept, so YieldCriteria sees no stop check at all.
        r.stopHz = r.stopChecked ? FrequencyHz(text) : std::nullopt;
        if (r.stopChecked && !r.stopHz)
            return Invalid(QStringLiteral("--stop-freq"),
                           QStringLiteral("частота больше 0 с единицей (например 30kHz) или none"), text);
    }
    // --stop-loss beside --stop-freq none is a conflict, not something ignored. With no
    // --stop-freq the check stays on by default.
    if (!r.stopChecked && g.count("--stop-loss"))
        return UsageError{
            QStringLiteral("--stop-loss: полоса задерживания не проверяется (--stop-freq none)")};
    // The stop demand is bounded above by MaxStopDemandDb, the same cap YieldCriteria puts on the
    // default demand.
    return ReadNumber(g, "--stop-loss", 0, filter::MaxStopDemandDb,
                      QStringLiteral("число дБ от 0 до %1").arg(filter::MaxStopDemandDb), r.stopMinDb);
}

std::optional<UsageError> ReadOutput(const Given &g, YieldRequest &r)
{
    if (g.count("--format")) {
        const QString format = g.at("--format").trimmed().toLower();
        if (format != QLatin1String("text") && format != QLatin1String("json"))
            return Invalid(QStringLiteral("--format"), QStringLiteral("text или json"), g.at("--format"));
        r.json = format == QLatin1String("json");
    }
    // "-" and an absent option both leave outputPath empty, which means standard output.
    if (g.count("--output") && g.at("--output") != QLatin1String("-"))
        r.outputPath = g.at("--output");
    return std::nullopt;
}

QString HzText(double hz)
{
    // Up to nine significant digits in 'g' form, so 15000 shows as "15000 Гц" and very large or
    // small values switch to an exponent.
    return QString::number(hz, 'g', 9) + QStringLiteral(" Гц");
}

// Where a stop-band demand would be judged instead: the part of the axis outside the pass band.
QString StopBandText(const filter::DesignInfo &info)
{
    // Band-stop leaves the switch and takes the shared return below, which also answers for any
    // type value the switch does not list.
    switch (info.type) {
    case filter::FilterType::LowPass:
        return QStringLiteral("выше ") + HzText(info.cutoffHz);
    case filter::FilterType::HighPass:
        return QStringLiteral("ниже ") + HzText(info.cutoffHz);
    case filter::FilterType::BandPass:
        return QStringLiteral("вне полосы %1 … %2").arg(HzText(info.lowerHz), HzText(info.upperHz));
    case filter::FilterType::BandStop:
        break;
    }
    return QStringLiteral("между %1 и %2").arg(HzText(info.lowerHz), HzText(info.upperHz));
}

std::optional<UsageError> CheckStopHz(const filter::Design &d, double hz)
{
    const double reference = d.info().referenceHz;
    // A reference of 0 or less skips the span test. Otherwise hz must lie between reference /
    // StopSpanFactor and reference × StopSpanFactor, both ends included.
    if (reference > 0 &&
        !(hz >= reference / filter::StopSpanFactor && hz <= reference * filter::StopSpanFactor))
        return UsageError{QStringLiteral("--stop-freq: %1 дальше 12 декад от частоты фильтра %2")
                              .arg(HzText(hz), HzText(reference))};
    // A frequency inside the pass band cannot test stop-band loss; the message tells the user
    // where the stop band lies for this type.
    if (filter::InPassBand(d, hz))
        return UsageError{QStringLiteral("--stop-freq: %1 лежит в полосе пропускания; ожидается частота %2")
                              .arg(HzText(hz), StopBandText(d.info()))};
    return std::nullopt;
}

} // namespace

std::variant<YieldRequest, HelpRequest, UsageError> ParseYieldOptions(const QStringList &args,
                                                                      const QString &verb)
{
    // Help and split errors return before anything else is read, so `-h` wins over every other
    // problem.
    const auto split = SplitVerbArgs(args, Names);
    if (std::holds_alternative<HelpRequest>(split))
        return HelpRequest{};
    if (const auto *error = std::get_if<UsageError>(&split))
        return *error;
    const SplitOptions &s = std::get<SplitOptions>(split);
    YieldRequest r;
    // The design's options are read as the design verb reads them, and their errors are reworded
    // to name this verb.
    const Parsed design = ParseDesignOptions(s.forDesign, Verb::Design);
    if (const auto *error = std::get_if<UsageError>(&design))
        return FromDesignParser(error->message, verb);
    r.design = std::get<Request>(design);
    // The readers run in this order and the first error wins, so a missing tolerance is reported
    // before any other bad option.
    for (const auto step : {ReadTolerances, ReadRun, ReadCriteria, ReadOutput})
        if (auto error = step(s.own, r))
            return *error;
    return r;
}

std::variant<filter::ToleranceOptions, UsageError> YieldCriteria(const YieldRequest &r,
                                                                 const filter::Design &d)
{
    filter::ToleranceOptions o;
    o.inductorPercent = r.inductorPercent;
    o.capacitorPercent = r.capacitorPercent;
    o.spread = r.spread;
    o.trials = r.trials;
    // Tolerances, spread, trials and seed pass through unchanged; only the pass/stop criteria take
    // design defaults.
    o.seed = r.seed;
    // as the analysis window offers them, to the digits it shows
    o.passLimitDb = r.passLimitDb ? *r.passLimitDb : filter::RoundDecimals(filter::DefaultPassLimitDb(d), 3);
    // With the stop check off, stopHz and stopMinDb keep ToleranceOptions' own initial values.
    if (!r.stopChecked)
        return o;
    o.stopHz = r.stopHz ? *r.stopHz : filter::DefaultStopPoint(d).hz();
    // The check also applies to the default point, so a design whose default lands in its pass
    // band gets an error here.
    if (const auto error = CheckStopHz(d, o.stopHz))
        return *error;
    // a nominal loss beyond what may be asked: what may be asked, which it meets
    o.stopMinDb =
        r.stopMinDb ? *r.stopMinDb : std::min(filter::DefaultStopMinDb(d, o.stopHz), filter::MaxStopDemandDb);
    return o;
}

std::optional<formats::YieldReport> ComputeYield(const filter::Design &d, filter::Series series,
                                                 const filter::ToleranceOptions &o)
{
    std::optional<filter::Design> standard;
    // With a standard series, a design that has no standard values for it makes the whole report
    // nothing; Calculated skips the standard design.
    if (series != filter::Series::Calculated && !(standard = filter::StandardDesign(d, series)))
        return std::nullopt;
    formats::YieldReport r;
    r.options = o;
    r.series = series;
    r.trials = o.trials;
    // hardware_concurrency may return 0; the max keeps at least one worker.
    const int workers = int(std::max(1u, std::thread::hardware_concurrency()));
    const size_t exactRuns = std::min(ExactRuns, size_t(d.partCount()));
    // The progress total: each part's sensitivity steps, plus one trial count for the nominal run,
    // one for the standard run when there is one, and one for each exact run. For example, 5 parts
    // × 10 steps with 1000 trials and a standard design gives 50 + 1000 × (1 + 1 + 3) = 5050.
    const size_t total = size_t(d.partCount()) * size_t(filter::SensitivitySteps(d, o)) +
                         size_t(o.trials) * (1 + (standard ? 1 : 0) + exactRuns);
    // Atomic because this thread reads it while the worker thread's runs hold a pointer to it.
    std::atomic<int> done{0};
    // The lambda captures d, o, r and standard by reference. This holds only because work.get()
    // below finishes before any of them goes out of scope.
    auto work = std::async(std::launch::async, [&] {
        r.sensitivity = filter::RunSensitivity(d, o, workers, nullptr, &done);
        r.yieldPercent = filter::RunTolerance(d, {}, o, workers, nullptr, &done).yieldPercent();
        if (standard)
            r.standardYieldPercent =
                filter::RunTolerance(*standard, {}, o, workers, nullptr, &done).yieldPercent();
        // Also bounded by the ranking's length, in case the sensitivity run ranks fewer parts than
        // exactRuns.
        for (size_t k = 0; k < std::min(exactRuns, r.sensitivity.ranking.size()); ++k)
            r.yieldWithoutIt.push_back(
                filter::YieldWithPartExact(d, o, r.sensitivity.ranking[k].part, workers, nullptr, &done));
    });
    Progress progress("lcfilter yield", false);
    // The calling thread only redraws progress, every 100 ms, until the worker finishes.
    while (work.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready)
        progress.show(size_t(done.load()), total);
    // get() rethrows here any exception the worker thread raised.
    work.get();
    return r;
}

QString YieldHelpText()
{
    // The defaults quoted in parentheses repeat YieldRequest's initial values (uniform, 1000
    // trials, seed 1, text), so a change to either needs the other.
    return QStringLiteral(
        "Использование: lcfilter yield [параметры фильтра] --tolerance-l ПРОЦЕНТ --tolerance-c ПРОЦЕНТ\n"
        "                              [параметры]\n"
        "Выход годных по методу Монте-Карло: доля плат, которые отвечают условиям, когда каждая\n"
        "деталь отклоняется от номинала в пределах своего допуска, и какие детали влияют сильнее.\n"
        "Параметры фильтра — как у lcfilter design; с --series — и выход годных с номиналами ряда.\n"
        "\n"
        "  --tolerance-l ПРОЦЕНТ            допуск катушек, от 0 до 100\n"
        "  --tolerance-c ПРОЦЕНТ            допуск конденсаторов, от 0 до 100\n"
        "  --distribution uniform|normal    равномерное или нормальное с σ = допуск/3 (uniform)\n"
        "  --trials N                       число испытаний, от 1 до 20000 (1000)\n"
        "  --seed S                         начальное число, от 0 до 18446744073709551615: с тем же\n"
        "                                   числом — тот же результат (1)\n"
        "  --pass-limit ДБ                  наибольшее затухание в полосе пропускания (пульсации\n"
        "                                   + 0,5 дБ у Чебышева и эллиптического, иначе 3,5 дБ)\n"
        "  --stop-freq ЧАСТОТА|none         частота, на которой проверяется полоса задерживания\n"
        "                                   (вдвое выше среза ФНЧ, вдвое ниже среза ФВЧ, у полосы —\n"
        "                                   октава прототипа); none — не проверять\n"
        "  --stop-loss ДБ                   наименьшее затухание на ней, от 0 до 10000 (то, что даёт\n"
        "                                   номинальный фильтр, с округлением вниз до целого дБ)\n"
        "  --format text|json               текст или JSON (text)\n"
        "  -o, --output ФАЙЛ                записать в файл («-» — стандартный вывод)\n"
        "  -h, --help                       эта справка\n"
        "\n"
        "Чувствительность: каждая деталь проходит весь свой допуск при остальных номинальных;\n"
        "первой идёт та, при которой выход годных падает сильнее (затем — рост потерь в полосе\n"
        "пропускания, затем — спад затухания задерживания); для трёх первых — выход годных,\n"
        "если бы эта деталь была точной.\n"
        "Код завершения: 0 — готово; 2 — ошибка в параметрах, ничего не записано;\n"
        "1 — не удалось записать вывод.\n");
}

} // namespace cli
