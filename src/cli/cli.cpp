/*
 * Runs the command-line commands without a window. Run dispatches on the first word: order, yield,
 * optimize and diagnose go to their own runners, while design and response are handled in place.
 * Each path follows the same order: set Prefix, parse the options, build the design through
 * DesignOf, produce bytes, and write them through WriteOut or WriteResponse. Errors in the options
 * end with status 2 via Fail, and a failed write ends with status 1. Prefix is file-wide mutable
 * state that starts every message Fail writes, so each runner sets it before its first possible
 * Fail.
 */
#include "cli.h"

#include "cli/diagnosecommand.h"
#include "cli/optimizecommand.h"
#include "cli/options.h"
#include "cli/ordercommand.h"
#include "cli/responseoutput.h"
#include "cli/sweepcheck.h"
#include "cli/yieldcommand.h"
#include "filter/design.h"
#include "filter/eseries.h"
#include "filter/response.h"
#include "filter/synthesis.h"
#include "formats/designformats.h"
#include "formats/diagnosisformats.h"
#include "formats/exportformat.h"
#include "formats/orderformats.h"
#include "formats/responseformats.h"
#include "formats/spiceformat.h"
#include "formats/yieldformats.h"
#include "platform/privatefiles.h"

#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <vector>

namespace cli
{

namespace
{

// Reassigned at the start of each command. The initial value covers the design command.
QByteArray Prefix = "lcfilter design: ";

// True only when every byte was written and the flush succeeded. On a failure, errno is left from
// the failing call for PrintTo to read.
bool WriteStream(FILE *stream, const QByteArray &bytes)
{
    return std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream) == size_t(bytes.size()) &&
           std::fflush(stream) == 0;
}

// A value from the command line may hold anything: control characters are shown escaped, so
// the message stays one line and cannot drive the terminal.
QString OneLine(const QString &message)
{
    QString out;
    for (QChar c : message) {
        const char16_t u = c.unicode();
        if (u == u'\n')
            out += QLatin1String("\\n");
        else if (u == u'\r')
            out += QLatin1String("\\r");
        else if (u == u'\t')
            out += QLatin1String("\\t");
        else if (u < 0x20 || (u >= 0x7F && u <= 0x9F))
            out += QStringLiteral("\\x%1").arg(uint(u), 2, 16, QLatin1Char('0'));
        else if (u == 0x2028 || u == 0x2029)
            out += QStringLiteral("\\u%1").arg(uint(u), 4, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

// Writes the prefix, the one-line message and a newline to standard error. It ignores whether that
// write succeeded and returns the status it was given.
int Fail(int status, const QString &message)
{
    WriteStream(stderr, Prefix + OneLine(message).toUtf8() + '\n');
    return status;
}

// Standard output closed or full (a pipe into head, /dev/full): status 1 and the reason.
int PrintTo(const QByteArray &bytes)
{
    if (WriteStream(stdout, bytes))
        return 0;
    // errno is read right after the failed write, before FailureReason or further writes can
    // change it.
    const int error = errno;
    return Fail(1, QStringLiteral("не удалось записать стандартный вывод: %1")
                       .arg(platform::FailureReason(error, QString())));
}

// The frequencies of the response command: as given, or the graph's automatic range.
formats::SweepRange SweepOf(const Request &r, const filter::Design &d)
{
    // The automatic range is replaced only when --to was given (toHz > 0), and then --from is
    // taken together with it.
    auto sweep = formats::AutomaticSweep(d);
    if (r.toHz > 0)
        sweep = {r.fromHz, r.toHz};
    // A logarithmic scale cannot start at 0, so the start becomes a thousandth of the top. For
    // example, an automatic range of 0…2 MHz becomes 2 kHz…2 MHz.
    if (r.logarithmic && sweep.fromHz == 0) // a band's automatic range may start at 0
        sweep.fromHz = sweep.toHz / 1000;
    return sweep;
}

formats::ResponseFormat ResponseFormatOf(Format f)
{
    // Every format other than Json and Touchstone maps to Csv.
    return f == Format::Json         ? formats::ResponseFormat::Json
           : f == Format::Touchstone ? formats::ResponseFormat::Touchstone
                                     : formats::ResponseFormat::Csv;
}

// Edits that turn one word into the other (insert, delete, replace, swap neighbours).
int EditDistance(const QString &a, const QString &b)
{
    // d[i][j] is the distance between the first i characters of a and the first j of b. The first
    // row and first column are i + j, the cost of inserting or deleting everything. Each cell is
    // one more than the cheapest neighbour, or the diagonal value unchanged when the characters
    // match.
    const int n = int(a.size()), m = int(b.size());
    std::vector<std::vector<int>> d(size_t(n + 1), std::vector<int>(size_t(m + 1)));
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= m; ++j) {
            int &x = d[size_t(i)][size_t(j)];
            if (i == 0 || j == 0) {
                x = i + j;
                continue;
            }
            x = std::min({d[size_t(i - 1)][size_t(j)] + 1, d[size_t(i)][size_t(j - 1)] + 1,
                          d[size_t(i - 1)][size_t(j - 1)] + (a[i - 1] == b[j - 1] ? 0 : 1)});
            // Two adjacent characters swapped cost a single edit, so "desgin" is one edit from
            // "design".
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                x = std::min(x, d[size_t(i - 2)][size_t(j - 2)] + 1);
        }
    return d[size_t(n)][size_t(m)];
}

QString UnknownCommand(const QString &word)
{
    const QString commands[] = {QStringLiteral("design"), QStringLiteral("response"), QStringLiteral("order"),
                                QStringLiteral("yield"), QStringLiteral("optimize"), QStringLiteral("diagnose")};
    const QString *nearest = nullptr;
    int best = 0;
    // The comparison is strict, so on a tie the command earlier in the list is kept. The word is
    // lowercased first, so "Design" matches exactly.
    for (const QString &c : commands) {
        const int distance = EditDistance(word.toLower(), c);
        if (!nearest || distance < best) {
            nearest = &c;
            best = distance;
        }
    }
    // a suggestion only for a word that is more like the command than not
    const QString advice = best <= nearest->size() / 2
                               ? QStringLiteral("может быть, %1?").arg(*nearest)
                               : QStringLiteral("команды: design, response, order, yield, optimize, diagnose");
    return QStringLiteral("неизвестная команда «%1»; %2 (справка: lcfilter --help)").arg(word, advice);
}

// Why a writer gave nothing: standard parts beyond the doubles, or a netlist's sweep.
QString EmptyOutputCause(const Request &r, const filter::Design &d)
{
    // Causes are checked in order. First, standard-series values that StandardDesign cannot give;
    // next, a SPICE sweep; otherwise a general message for empty output.
    if (r.series != filter::Series::Calculated && !filter::StandardDesign(d, r.series))
        return QStringLiteral("--series: номиналы ряда %1 выходят за пределы чисел двойной точности")
            .arg(filter::SeriesName(r.series));
    if (r.format == Format::Spice) {
        const auto sweep = formats::AutomaticSweep(d);
        return QStringLiteral(
                   "--format spice: диапазон анализа %1…%2 Гц не переносится числами двойной точности")
            .arg(QString::number(sweep.fromHz, 'g', 6), QString::number(sweep.toHz, 'g', 6));
    }
    return QStringLiteral("--format: вывод этого фильтра в таком формате пуст");
}

// The core's reason; values beyond the doubles of a low- or high-pass come from its cut-off
// and resistance.
QString Refused(const filter::DesignRequest &asked, const filter::DesignOutcome &made)
{
    // Only value refusals of low- and high-pass filters get the "--cutoff, --resistance" prefix.
    // Band filters and other refusals keep the core's message unchanged.
    const bool values =
        made.refusal == filter::Refusal::Unrepresentable || made.refusal == filter::Refusal::ValueOutside;
    const bool band =
        asked.type == filter::FilterType::BandPass || asked.type == filter::FilterType::BandStop;
    return values && !band ? QStringLiteral("--cutoff, --resistance: ") + made.error : made.error;
}

// The design the options ask for, or why there is none.
std::variant<filter::Design, QString> DesignOf(const Request &r)
{
    filter::DesignOutcome made = filter::MakeDesign(r.design);
    if (!made.design)
        return Refused(r.design, made);
    // Some loads are reached only by the other form of the ladder; one asked for by name
    // is not changed behind the user's back.
    if (r.firstGiven && made.design->inputs().inductorFirst != r.design.inductorFirst)
        return QStringLiteral("--first: с такой нагрузкой лестница начинается с %1")
            .arg(made.design->inputs().inductorFirst ? QStringLiteral("индуктивности (L)")
                                                     : QStringLiteral("ёмкости (C)"));
    // The design is moved out of the outcome's optional rather than copied.
    return std::move(*made.design);
}

QByteArray Output(const Request &r, const filter::Design &d)
{
    switch (r.format) {
    case Format::Text:
        return formats::TextFormat(d, r.series);
    case Format::Json:
        return formats::JsonFormat(d, r.series);
    case Format::Csv:
        return formats::CsvFormat(d, r.series);
    // The design command yields nothing for Touchstone. Touchstone output is written only by the
    // response command, through WriteResponse.
    case Format::Touchstone:
        return {};
    case Format::Html:
        return formats::HtmlTable(d, r.series);
    case Format::Spice: {
        const auto sweep = formats::AutomaticSweep(d);
        // A netlist the writer cannot produce becomes empty bytes, which Run reports through
        // EmptyOutputCause.
        return formats::SpiceNetlist(d, r.series, sweep.fromHz, sweep.toHz).value_or(QByteArray());
    }
    }
    return {};
}

} // namespace

// Only argv[1] is looked at. An empty first argument also counts as a command, because its first
// character is the terminator and not '-'.
bool IsCommand(int argc, char **argv)
{
    // a first word that is no option is a command, known or not; options may be the window
    // system's
    return argc >= 2 && argv[1][0] != '-';
}

QString DesignHelpText()
{
    return QStringLiteral(
        "Использование: lcfilter design [параметры]\n"
        "Рассчитывает фильтр без окон и выводит номиналы. Без параметров — фильтр первого запуска\n"
        "программы: ФНЧ Батерворта, порядок 3, 15 кГц, 50 Ом, первый элемент — индуктивность.\n"
        "\n"
        "  --type low|high|bandpass|bandstop\n"
        "                                   нижних или верхних частот, полосовой или режекторный (low)\n"
        "  --response butterworth|chebyshev|bessel|elliptic\n"
        "                                   характеристика Батерворта, Чебышева, Бесселя или\n"
        "                                   эллиптическая (butterworth)\n"
        "  --ripple ДБ                      пульсации Чебышева и эллиптического в дБ, больше 0 (1)\n"
        "  --stopband ДБ                    эллиптический: наименьшее затухание в полосе задерживания\n"
        "  --order N                        порядок, целое от 1 до 16383 (3), или auto: наименьший,\n"
        "                                   что выполняет маску --stop-freq (или --stop-lower и\n"
        "                                   --stop-upper у полос) и --stop-loss\n"
        "  --stop-freq ЧАСТОТА              с --order auto: граница полосы задерживания ФНЧ и ФВЧ\n"
        "  --stop-lower ЧАСТОТА             с --order auto: её нижняя...\n"
        "  --stop-upper ЧАСТОТА             ...и верхняя граница у полосового и режекторного\n"
        "  --stop-loss ДБ                   с --order auto: наименьшее затухание от этих границ\n"
        "  --pass-loss ДБ                   с --order auto: потери на границе пропускания Батерворта\n"
        "                                   и Бесселя (3.0103, частота среза); у Чебышева и\n"
        "                                   эллиптического это --ripple\n"
        "  --cutoff ЧАСТОТА                 частота среза ФНЧ и ФВЧ с единицей: 800Hz, 15kHz, 1.5MHz,\n"
        "                                   1.2GHz, в любом регистре (15kHz)\n"
        "  --center ЧАСТОТА                 полосового и режекторного: центр полосы (среднее\n"
        "                                   геометрическое краёв)...\n"
        "  --bandwidth ЧАСТОТА              ...и её ширина,\n"
        "  --lower ЧАСТОТА                  или нижний край полосы...\n"
        "  --upper ЧАСТОТА                  ...и верхний\n"
        "  --topology ladder|coupled        полосовой: лестница из резонаторов (ladder) или связанные\n"
        "                                   резонаторы с равными индуктивностями (coupled), которые\n"
        "                                   можно собрать и при узкой полосе (ladder)\n"
        "  --resonator-inductance L         coupled: индуктивность резонаторов в генри, можно с\n"
        "                                   приставкой: 820nH, 1.5uH (ближайшая из E12 к R/ω0)\n"
        "  --resistance ОМ                  входное сопротивление в омах, больше 0 (50)\n"
        "  --load ОМ                        сопротивление нагрузки, если оно иное\n"
        "  --q-inductor Q                   добротность индуктивностей на частоте среза или в центре\n"
        "  --q-capacitor Q                  добротность ёмкостей (без них — идеальные элементы)\n"
        "  --first L|C                      первый элемент: индуктивность или ёмкость (L).\n"
        "                                   Фильтр Чебышева начинается с последовательного элемента:\n"
        "                                   L у нижних частот, C у верхних; без --first он выбирается\n"
        "                                   сам, другой первый элемент — ошибка; так же, если\n"
        "                                   нагрузка --load достижима только с другим\n"
        "  --series calculated|E6|E12|E24|E48|E96|E192\n"
        "                                   расчётные номиналы или ближайшие из ряда (calculated)\n"
        "  --format text|json|csv|html|spice\n"
        "                                   text — как в окне «Номиналы»; json, csv — числа полностью;\n"
        "                                   html — таблица, как при сохранении из окна;\n"
        "                                   spice — схема для SPICE, 0,01…2 частоты среза (text)\n"
        "  -o, --output ФАЙЛ                записать в файл («-» — стандартный вывод)\n"
        "  -h, --help                       эта справка\n"
        "\n"
        "Параметр, который к выбранному фильтру не относится, или недостающий — ошибка.\n"
        "Числа пишутся с десятичной точкой или запятой при любом языке системы: --ripple 0.5\n"
        "или 0,5; разделителя тысяч нет. Номиналы и сопротивления — от 1e-300 до 1e300, полоса —\n"
        "не уже 1e-9 центра, нагрузка — не дальше 40 дБ рассогласования (lcfilter(1)).\n"
        "Значение идёт через пробел или «=»: --order 5, --order=5.\n"
        "Код завершения: 0 — готово; 2 — ошибка в параметрах, ничего не записано;\n"
        "1 — не удалось записать вывод.\n");
}

QString ResponseHelpText()
{
    return QStringLiteral(
        "Использование: lcfilter response [параметры фильтра] [параметры]\n"
        "Рассчитывает частотную характеристику фильтра без окон: затухание, возвратные потери,\n"
        "КСВ, фазу и групповое время запаздывания. Параметры фильтра — как у lcfilter design,\n"
        "кроме --series и --format.\n"
        "\n"
        "  --from ЧАСТОТА --to ЧАСТОТА      диапазон (как на графике: 0,01…2 частоты среза; у полосы —\n"
        "                                   центр ± две ширины полосы, не ниже 0)\n"
        "  --points N                       число частот, от 2 до 1000000 (1000)\n"
        "  --scale lin|log                  шкала частот (lin)\n"
        "  --format csv|json|touchstone     csv — столбцы с единицами в заголовке; json; touchstone —\n"
        "                                   S-параметры цепочки (.s2p) при сопротивлении источника (csv)\n"
        "  -o, --output ФАЙЛ                записать в файл («-» — стандартный вывод)\n"
        "  -h, --help                       эта справка\n"
        "\n"
        "Соседние частоты отличаются не меньше чем на 1e-13 частоты.\n"
        "Код завершения: 0 — готово; 2 — ошибка в параметрах, ничего не записано;\n"
        "1 — не удалось записать вывод.\n");
}

// The general usage lines come first, followed by the full help of the design command.
QString UsageText()
{
    return QStringLiteral("Использование:\n"
                          "  lcfilter                    открыть окно программы\n"
                          "  lcfilter design [параметры] рассчитать фильтр без окон\n"
                          "  lcfilter response [параметры] его частотная характеристика\n"
                          "  lcfilter order [параметры]  порядок фильтра по маске затухания\n"
                          "  lcfilter yield [параметры]  выход годных при допусках деталей\n"
                          "  lcfilter optimize [параметры] номиналы ряда, подобранные по выходу годных\n"
                          "  lcfilter diagnose ФАЙЛ.s2p [параметры] какие детали ушли, по измерению\n"
                          "  lcfilter --help, -h         эта справка\n"
                          "  lcfilter --version, -v      версия программы\n"
                          "\n") +
           DesignHelpText();
}

// The written bytes to the file named, or to standard output without a name.
int WriteOut(const QString &path, const QByteArray &bytes)
{
    // An empty path means standard output. Option parsers leave the path empty for "-".
    if (path.isEmpty())
        return PrintTo(bytes);
    // WriteWholeFile returns a reason only when writing failed; a write failure ends with status
    // 1.
    if (const auto failure = platform::WriteWholeFile(path, bytes))
        return Fail(1, QStringLiteral("файл «%1» не записан: %2").arg(path, *failure));
    return 0;
}

int RunOrder(const QStringList &args)
{
    Prefix = "lcfilter order: ";
    const auto parsed = ParseOrderOptions(args);
    if (const auto *error = std::get_if<OrderError>(&parsed))
        return Fail(2, error->message);
    if (std::holds_alternative<OrderHelp>(parsed))
        return PrintTo(OrderHelpText().toUtf8());
    const OrderRequest &r = std::get<OrderRequest>(parsed);
    // The order command builds no design. The table carries its own error, which is reported with
    // status 2.
    const filter::OrderTable table = filter::MinimumOrders(r.mask);
    if (!table.error.isEmpty())
        return Fail(2, table.error);
    return WriteOut(r.outputPath, r.json ? formats::OrderJson(table) : formats::OrderText(table));
}

int RunYield(const QStringList &args)
{
    Prefix = "lcfilter yield: ";
    const auto parsed = ParseYieldOptions(args);
    if (const auto *error = std::get_if<UsageError>(&parsed))
        return Fail(2, error->message);
    if (std::holds_alternative<HelpRequest>(parsed))
        return PrintTo(YieldHelpText().toUtf8());
    const YieldRequest &r = std::get<YieldRequest>(parsed);
    // The design is made before the tolerance criteria are read, because YieldCriteria needs the
    // design.
    const auto made = DesignOf(r.design);
    if (const auto *error = std::get_if<QString>(&made))
        return Fail(2, *error);
    const auto &design = std::get<filter::Design>(made);
    const auto criteria = YieldCriteria(r, design);
    if (const auto *error = std::get_if<UsageError>(&criteria))
        return Fail(2, error->message);
    const auto report = ComputeYield(design, r.design.series, std::get<filter::ToleranceOptions>(criteria));
    // An empty report is explained the same way as empty design output, through the series limits
    // or the SPICE sweep.
    if (!report)
        return Fail(2, EmptyOutputCause(r.design, design));
    return WriteOut(r.outputPath,
                    r.json ? formats::YieldJson(design, *report) : formats::YieldText(design, *report));
}

int RunOptimize(const QStringList &args)
{
    Prefix = "lcfilter optimize: ";
    const auto parsed = ParseOptimizeOptions(args);
    if (const auto *error = std::get_if<UsageError>(&parsed))
        return Fail(2, error->message);
    if (std::holds_alternative<HelpRequest>(parsed))
        return PrintTo(OptimizeHelpText().toUtf8());
    const OptimizeRequest &r = std::get<OptimizeRequest>(parsed);
    const auto made = DesignOf(r.yield.design);
    if (const auto *error = std::get_if<QString>(&made))
        return Fail(2, *error);
    const auto &design = std::get<filter::Design>(made);
    // ComputeOptimize can still refuse the options once the design is known, and such a refusal is
    // still a usage error with status 2.
    const auto report = ComputeOptimize(r, design);
    if (const auto *error = std::get_if<UsageError>(&report))
        return Fail(2, error->message);
    const auto &done = std::get<formats::OptimizeReport>(report);
    return WriteOut(r.yield.outputPath,
                    r.yield.json ? formats::OptimizeJson(design, done) : formats::OptimizeText(design, done));
}

int RunDiagnose(const QStringList &args)
{
    Prefix = "lcfilter diagnose: ";
    const auto parsed = ParseDiagnoseOptions(args);
    if (const auto *error = std::get_if<UsageError>(&parsed))
        return Fail(2, error->message);
    if (std::holds_alternative<HelpRequest>(parsed))
        return PrintTo(DiagnoseHelpText().toUtf8());
    const DiagnoseRequest &r = std::get<DiagnoseRequest>(parsed);
    // The design is built before the measurement file is read, so an error in the options is
    // reported before any error in the file.
    const auto made = DesignOf(r.design);
    if (const auto *error = std::get_if<QString>(&made))
        return Fail(2, *error);
    const auto &design = std::get<filter::Design>(made);
    const auto measured = ReadMeasurement(r.measurementPath);
    if (const auto *error = std::get_if<QString>(&measured))
        return Fail(2, *error);
    const auto outcome = filter::Diagnose(design, std::get<filter::MeasuredResponse>(measured), r.options);
    if (!outcome.diagnosis)
        return Fail(2, outcome.error);
    // Only the file's name, without its directory, is handed to the writers.
    const QString name = QFileInfo(r.measurementPath).fileName();
    return WriteOut(r.outputPath, r.json ? formats::DiagnosisJson(design, *outcome.diagnosis, name, r.options)
                                         : formats::DiagnosisText(design, *outcome.diagnosis, name, r.options));
}

int Run(const QStringList &args)
{
    // With no arguments the usage is printed to standard output and the status is 0.
    if (args.isEmpty())
        return PrintTo(UsageText().toUtf8());
    if (args.first() == QLatin1String("order"))
        return RunOrder(args.mid(1));
    if (args.first() == QLatin1String("yield"))
        return RunYield(args.mid(1));
    if (args.first() == QLatin1String("optimize"))
        return RunOptimize(args.mid(1));
    if (args.first() == QLatin1String("diagnose"))
        return RunDiagnose(args.mid(1));
    const bool response = args.first() == QLatin1String("response");
    // Any word other than the six commands ends here with a suggestion, under the plain "lcfilter:
    // " prefix.
    if (args.first() != QLatin1String("design") && !response) {
        Prefix = "lcfilter: ";
        return Fail(2, UnknownCommand(args.first()));
    }
    Prefix = response ? "lcfilter response: " : "lcfilter design: ";
    const Parsed parsed = ParseDesignOptions(args.mid(1), response ? Verb::Response : Verb::Design);
    if (const auto *error = std::get_if<UsageError>(&parsed))
        return Fail(2, error->message);
    if (std::holds_alternative<HelpRequest>(parsed)) {
        return PrintTo((response ? ResponseHelpText() : DesignHelpText()).toUtf8());
    }
    const Request &r = std::get<Request>(parsed);
    const auto made = DesignOf(r);
    if (const auto *error = std::get_if<QString>(&made))
        return Fail(2, *error);
    // Cannot be null, because the QString case returned just above.
    const auto design = std::get_if<filter::Design>(&made);
    if (r.verb == Verb::Response) {
        const auto sweep = SweepOf(r, *design);
        // toHz == 0 tells SweepError that the range is the automatic one rather than given.
        if (const auto wrong = SweepError(sweep.fromHz, sweep.toHz, r.points, r.logarithmic, r.toHz == 0))
            return Fail(2, *wrong);
        if (const auto wrong = EmptyResponse(*design, sweep.fromHz, sweep.toHz, r.points, r.logarithmic,
                                             r.format == Format::Touchstone))
            return Fail(2, *wrong);
        // The frequency grid is built only after both checks pass. WriteResponse writes to the
        // output path itself and returns a reason only on failure.
        const auto failure = WriteResponse(*design, ResponseFormatOf(r.format),
                                           filter::FrequencyGrid(sweep.fromHz, sweep.toHz, r.points, r.logarithmic),
                                           r.outputPath);
        return failure ? Fail(1, *failure) : 0;
    }
    const QByteArray bytes = Output(r, *design);
    // Empty bytes from a writer are treated as an error in the options, with status 2, and nothing
    // is written.
    if (bytes.isEmpty())
        return Fail(2, EmptyOutputCause(r, *design));
    return WriteOut(r.outputPath, bytes);
}

} // namespace cli
