/*
 * Parses the optimize command by taking its own two flags out of the arguments and handing the
 * rest to the yield command's parser, then adds the checks that only optimize needs.
 * ComputeOptimize can first retune the design for the parts' Q. It then derives the yield criteria
 * from the values the choice will start from. The choice of standard values runs on a worker
 * thread, while the calling thread polls a shared atomic counter to draw progress. The worker
 * fills the report, which is returned only after its future is collected.
 */
#include "optimizecommand.h"

#include "cli/progress.h"
#include "cli/verbargs.h"
#include "filter/qcompensation.h"
#include "filter/standardchoice.h"

#include <algorithm>
#include <chrono>
#include <future>
#include <thread>

namespace cli
{

namespace
{

// ParseOptimizeOptions reads these by index, Flags[0] as --combine and Flags[1] as --compensate-q,
// so their order is fixed.
const QStringList Flags = {QStringLiteral("--combine"), QStringLiteral("--compensate-q")};

} // namespace

std::variant<OptimizeRequest, HelpRequest, UsageError> ParseOptimizeOptions(const QStringList &args)
{
    OptimizeRequest r;
    // This command's flags taken out; the rest, values with their options, is the yield command's.
    const auto taken = SplitVerbArgs(args, {}, Flags);
    if (std::holds_alternative<HelpRequest>(taken))
        return HelpRequest{};
    if (const auto *error = std::get_if<UsageError>(&taken))
        return *error;
    const SplitOptions &split = std::get<SplitOptions>(taken);
    // A flag counts as set when it appears in split.own at least once.
    r.combine = split.own.count(Flags[0]) > 0;
    r.compensateQ = split.own.count(Flags[1]) > 0;
    // Everything else, that is the design, the series, the tolerances, the criteria and the
    // output, belongs to the yield command, so it is read and checked exactly as there.
    const auto parsed = ParseYieldOptions(split.forDesign, QStringLiteral("optimize"));
    if (std::holds_alternative<HelpRequest>(parsed))
        return HelpRequest{};
    if (const auto *error = std::get_if<UsageError>(&parsed))
        return *error;
    r.yield = std::get<YieldRequest>(parsed);
    // The choice needs a series of standard values to pick from, so the calculated series is
    // refused here.
    if (r.yield.design.series == filter::Series::Calculated)
        return UsageError{QStringLiteral(
            "--series: не задан ряд номиналов (E6, E12, E24, E48, E96 или E192, например --series E12)")};
    const filter::DesignRequest &d = r.yield.design.design;
    // Retuning needs at least one of the two Qs above zero; because the test is negated, a NaN Q
    // also counts as not above zero.
    if (r.compensateQ && !(d.qInductor > 0) && !(d.qCapacitor > 0))
        return UsageError{
            QStringLiteral("--compensate-q: добротность деталей не задана (--q-inductor, --q-capacitor)")};
    return r;
}

std::variant<formats::OptimizeReport, UsageError> ComputeOptimize(const OptimizeRequest &r,
                                                                  const filter::Design &d)
{
    formats::OptimizeReport report;
    report.series = r.yield.design.series;
    // start is the design the choice works on: the given one, unless the retuning below produces
    // other values.
    std::optional<filter::Design> start = d;
    if (r.compensateQ) {
        // When CompensateQ gives nothing, report.compensation stays empty and the design is used
        // as it is.
        report.compensation = filter::CompensateQ(d);
        if (report.compensation)
            start = d.withValues(report.compensation->values);
        if (!start) // a retuned value beyond the doubles: the values as designed
            start = d;
    }
    // the criteria of the values the choice starts from: retuned, their flat loss is the nominal
    const auto criteria = YieldCriteria(r.yield, *start);
    if (const auto *error = std::get_if<UsageError>(&criteria))
        return *error;
    report.options = std::get<filter::ToleranceOptions>(criteria);

    // hardware_concurrency may report 0 when the count is unknown, so at least one worker is
    // always used.
    const int workers = int(std::max(1u, std::thread::hardware_concurrency()));
    // total is the trial count the choice is expected to run, and it sets the scale of the
    // progress bar.
    const long total = filter::StandardChoiceTrials(*start, report.series, r.combine, report.options);
    std::atomic<int> done{0};
    // The worker captures report, start and done by reference; they stay alive because work.get()
    // waits for it before the function returns. Until then the calling thread reads only done.
    auto work = std::async(std::launch::async, [&] {
        report.choice = filter::ChooseStandardValues(*start, report.series, r.combine, report.options,
                                                     workers, nullptr, &done);
    });
    Progress progress("lcfilter optimize", false);
    // the passes that follow a move are not known ahead: the bar waits short of the end
    while (work.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready)
        progress.show(size_t(std::min<long>(done.load(), total * 99 / 100)), size_t(total));
    // get() also rethrows here any exception the choice threw on the worker.
    work.get();
    return report;
}

// The help text is in Russian and also gives the exit codes: 0 done, 2 usage error with nothing
// written, 1 output not written.
QString OptimizeHelpText()
{
    return QStringLiteral(
        "Использование: lcfilter optimize [параметры фильтра] --series РЯД --tolerance-l ПРОЦЕНТ\n"
        "                                 --tolerance-c ПРОЦЕНТ [параметры]\n"
        "Номиналы ряда, подобранные по выходу годных: для каждой детали — соседний номинал ниже\n"
        "или выше расчётного значения (с --combine — и пара номиналов), так что по методу\n"
        "Монте-Карло условиям отвечает больше плат, чем с ближайшими номиналами. Наборы\n"
        "сравниваются на одних и тех же испытаниях; детали перебираются в порядке\n"
        "чувствительности, замена принимается, только если выигрыш больше случайного.\n"
        "Параметры фильтра — как у lcfilter design, условия и испытания — как у lcfilter yield.\n"
        "\n"
        "  --series E6|E12|E24|E48|E96|E192 ряд номиналов (обязателен)\n"
        "  --combine                        где шаг ряда больше 5 % (E6, E12, E24), предлагать и\n"
        "                                   пару номиналов: катушки последовательно или\n"
        "                                   параллельно, конденсаторы параллельно или\n"
        "                                   последовательно\n"
        "  --compensate-q                   сначала подстроить значения под добротность деталей\n"
        "                                   (--q-inductor, --q-capacitor), чтобы полоса пропускания\n"
        "                                   повторяла форму фильтра без потерь с постоянным\n"
        "                                   затуханием; номиналы подбираются от подстроенных\n"
        "  --tolerance-l ПРОЦЕНТ            допуск катушек, от 0 до 100\n"
        "  --tolerance-c ПРОЦЕНТ            допуск конденсаторов, от 0 до 100\n"
        "  --distribution uniform|normal    равномерное или нормальное с σ = допуск/3 (uniform)\n"
        "  --trials N                       испытаний на каждый набор, от 1 до 20000 (1000)\n"
        "  --seed S                         начальное число, от 0 до 18446744073709551615: с тем же\n"
        "                                   числом — тот же результат (1)\n"
        "  --pass-limit ДБ                  как у lcfilter yield\n"
        "  --stop-freq ЧАСТОТА|none         как у lcfilter yield\n"
        "  --stop-loss ДБ                   как у lcfilter yield\n"
        "  --format text|json               текст или JSON (text)\n"
        "  -o, --output ФАЙЛ                записать в файл («-» — стандартный вывод)\n"
        "  -h, --help                       эта справка\n"
        "\n"
        "Выход годных — с биномиальной стандартной ошибкой; ошибка разницы — по парам испытаний.\n"
        "Код завершения: 0 — готово; 2 — ошибка в параметрах, ничего не записано;\n"
        "1 — не удалось записать вывод.\n");
}

} // namespace cli
