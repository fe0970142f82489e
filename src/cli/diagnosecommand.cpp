/*
 * Parses the diagnose command's arguments and reads its measurement file. The measurement file
 * must come first. SplitVerbArgs then divides the remaining arguments into this command's own
 * options and the design options. The design options go through ParseDesignOptions, with its help
 * references rewritten for diagnose, and ReadOwn then fills the tolerances, the fit flag, the
 * format and the output. ReadMeasurement loads a Touchstone file and accepts only a two-port
 * measurement.
 */
#include "diagnosecommand.h"

#include "cli/numberargs.h"
#include "cli/verbargs.h"
#include "formats/touchstonereader.h"

namespace cli
{

namespace
{

// Names are the options that take a value, and Flags the ones that take none. SplitVerbArgs uses
// both to keep these options out of the design options.
const QStringList Names = {QStringLiteral("--tolerance-l"), QStringLiteral("--tolerance-c"),
                           QStringLiteral("--format"), QStringLiteral("--output"), QStringLiteral("-o")};
const QStringList Flags = {QStringLiteral("--fit-q")};

std::optional<UsageError> ReadOwn(const GivenOptions &g, DiagnoseRequest &r)
{
    // Each tolerance not given keeps its default in the options. A given one replaces it through
    // the paired pointer.
    for (const auto &[name, to] : {std::pair{"--tolerance-l", &r.options.toleranceLPercent},
                                   std::pair{"--tolerance-c", &r.options.toleranceCPercent}}) {
        const auto it = g.find(QLatin1String(name));
        if (it == g.end())
            continue;
        const auto x = DecimalNumber(it->second);
        // The negated range also refuses NaN. Both 0 and 100 are accepted.
        if (!x || !(*x >= 0 && *x <= 100))
            return UsageError{
                QStringLiteral("%1: ожидается число процентов от 0 до 100, получено «%2»").arg(name, it->second)};
        *to = *x;
    }
    r.options.fitQ = g.count(QStringLiteral("--fit-q")) > 0;
    if (g.count(QStringLiteral("--format"))) {
        // The format is trimmed and lowercased before it is compared, so " JSON" is accepted. The
        // message still shows the text as given.
        const QString format = g.at(QStringLiteral("--format")).trimmed().toLower();
        if (format != QLatin1String("text") && format != QLatin1String("json"))
            return UsageError{QStringLiteral("--format: ожидается text или json, получено «%1»")
                                  .arg(g.at(QStringLiteral("--format")))};
        r.json = format == QLatin1String("json");
    }
    // "-" leaves the output path empty, which WriteOut takes to mean standard output.
    if (g.count(QStringLiteral("--output")) && g.at(QStringLiteral("--output")) != QLatin1String("-"))
        r.outputPath = g.at(QStringLiteral("--output"));
    return std::nullopt;
}

} // namespace

std::variant<DiagnoseRequest, HelpRequest, UsageError> ParseDiagnoseOptions(const QStringList &args)
{
    // Help is recognised here only as the first argument. A later --help is reported by
    // SplitVerbArgs.
    if (!args.isEmpty() && (args.first() == QLatin1String("--help") || args.first() == QLatin1String("-h")))
        return HelpRequest{};
    // The file path must come first, so a path starting with "-" is refused as if it were an
    // option.
    if (args.isEmpty() || args.first().startsWith(u'-'))
        return UsageError{QStringLiteral("первым задаётся файл измерения .s2p (имя, которое начинается с «-», "
                                         "пишется как ./-имя); справка: lcfilter diagnose --help")};
    DiagnoseRequest r;
    r.measurementPath = args.first();
    const auto split = SplitVerbArgs(args.mid(1), Names, Flags);
    if (std::holds_alternative<HelpRequest>(split))
        return HelpRequest{};
    if (const auto *error = std::get_if<UsageError>(&split))
        return *error;
    const SplitOptions &s = std::get<SplitOptions>(split);
    const Parsed design = ParseDesignOptions(s.forDesign, Verb::Design);
    // The design parser's messages point to the design command, so its help reference and the
    // command name are rewritten to diagnose.
    if (const auto *error = std::get_if<UsageError>(&design))
        return UsageError{QString(error->message)
                              .replace(QLatin1String("lcfilter design --help"), QLatin1String("lcfilter diagnose --help"))
                              .replace(QStringLiteral("команде design"), QStringLiteral("команде diagnose"))};
    r.design = std::get<Request>(design);
    if (auto error = ReadOwn(s.own, r))
        return *error;
    return r;
}

std::variant<filter::MeasuredResponse, QString> ReadMeasurement(const QString &path)
{
    const formats::TouchstoneReading read = formats::ReadTouchstone(path);
    // A reader error that already names the path is returned as it is. Otherwise the path is put
    // in front of it.
    if (!read.measurement) // a line's fault without the file's name, a file's fault with it
        return read.error.contains(path) ? read.error : QStringLiteral("%1: %2").arg(path, read.error);
    const formats::Measurement &m = *read.measurement;
    // A one-port file has no S21 transmission, so only two-port data is accepted.
    if (m.ports != 2)
        return QStringLiteral("%1: в файле одного порта нет передачи S21; нужен файл .s2p").arg(path);
    return filter::MeasuredResponse{m.referenceOhms, m.hz, m.s21, m.s11};
}

QString DiagnoseHelpText()
{
    return QStringLiteral(
        "Использование: lcfilter diagnose ФАЙЛ.s2p [параметры фильтра] [параметры]\n"
        "Какие детали собранного фильтра ушли от расчёта: номиналы расчёта подбираются по\n"
        "измеренным S21 и S11 (файл Touchstone версии 1) методом наименьших квадратов, каждый\n"
        "в пределах от половины до двойного расчётного. Параметры фильтра — как у lcfilter design.\n"
        "Точки ниже 70 дБ (шум анализатора) и на 0 Гц не учитываются.\n"
        "\n"
        "  --tolerance-l ПРОЦЕНТ            допуск катушек, от 0 до 100 (5)\n"
        "  --tolerance-c ПРОЦЕНТ            допуск конденсаторов, от 0 до 100 (5)\n"
        "  --fit-q                          подобрать и добротность: одну для катушек, одну для\n"
        "                                   конденсаторов\n"
        "  --format text|json               текст или JSON (text)\n"
        "  -o, --output ФАЙЛ                записать в файл («-» — стандартный вывод)\n"
        "  -h, --help                       эта справка\n"
        "\n"
        "Код завершения: 0 — готово; 2 — ошибка в параметрах или в файле измерения, ничего не\n"
        "записано; 1 — не удалось записать вывод.\n");
}

} // namespace cli
