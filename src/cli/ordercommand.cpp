/*
 * Turns the arguments after "order" into a mask for the order search, a help request, or a
 * one-line error. ReadGiven first gathers every known option into a name-to-value map, refusing
 * unknown names, bare words, repeats and empty values. ParseOrderOptions then reads the type,
 * checks that only that type's frequency options are present, and reads the two losses and the
 * frequencies into the mask's fields through member pointers. Last come the output format and
 * path; the first error met is the one returned.
 */
#include "ordercommand.h"

#include "options.h"

#include <map>

namespace cli
{

namespace
{

// The accepted spellings; "-o" is stored under "--output", and anything not listed, a bare word
// included, is refused.
const char *const Names[] = {"--type",  "--pass-loss",  "--stop-loss",  "--cutoff", "--stop-freq", "--lower",
                             "--upper", "--stop-lower", "--stop-upper", "--format", "--output",    "-o"};

using Given = std::map<QString, QString>;

// Walks the arguments left to right, so --help wins only when no earlier argument was refused:
// "--foo --help" reports --foo.
std::variant<Given, OrderHelp, OrderError> ReadGiven(const QStringList &args)
{
    Given given;
    for (int i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h"))
            return OrderHelp{};
        // Only "--" options may carry "=value"; "-o=x" keeps its whole text as the name and is
        // refused as unknown.
        const int eq = arg.startsWith(QLatin1String("--")) ? int(arg.indexOf(u'=')) : -1;
        QString name = eq < 0 ? arg : arg.left(eq);
        if (std::find(std::begin(Names), std::end(Names), name) == std::end(Names))
            return OrderError{arg.startsWith(u'-')
                                  ? QStringLiteral("неизвестный параметр %1 (справка: lcfilter "
                                                   "order --help)")
                                        .arg(name)
                                  : QStringLiteral("лишний аргумент «%1»").arg(arg)};
        if (name == QLatin1String("-o"))
            name = QStringLiteral("--output");
        // Checked after "-o" is folded into "--output", so "-o a --output b" counts as a repeat.
        if (given.count(name))
            return OrderError{QStringLiteral("%1: параметр задан дважды").arg(name)};
        // Without "=", the next argument is the value whatever it looks like, so "--cutoff --type"
        // takes "--type" as the cutoff and fails later as a number; "--cutoff=" or a last option
        // with nothing after gives an empty value, refused below.
        const QString value = eq >= 0 ? arg.mid(eq + 1) : i + 1 < args.size() ? args[++i] : QString();
        if (value.isEmpty())
            return OrderError{QStringLiteral("%1: нет значения").arg(name)};
        given[name] = value;
    }
    return given;
}

// The options a filter type reads; any other frequency option is a mistake.
std::optional<OrderError> CheckFrequencies(const Given &g, bool band)
{
    const QStringList own = band ? QStringList{"--lower", "--upper", "--stop-lower", "--stop-upper"}
                                 : QStringList{"--cutoff", "--stop-freq"};
    const QStringList other = band ? QStringList{"--cutoff", "--stop-freq"}
                                   : QStringList{"--lower", "--upper", "--stop-lower", "--stop-upper"};
    // Options of the other family are reported before missing ones, so a band-pass given --cutoff
    // and no --lower names --cutoff.
    for (const QString &name : other)
        if (g.count(name))
            return OrderError{QStringLiteral("%1: не относится к фильтру этого типа").arg(name)};
    for (const QString &name : own)
        if (!g.count(name))
            return OrderError{QStringLiteral("%1: не задан").arg(name)};
    return std::nullopt;
}

// Writes to only on success; frequencies go through FrequencyHz, which takes a unit, losses
// through DecimalNumber.
std::optional<OrderError> ReadNumber(const Given &g, const char *name, double &to, bool frequency)
{
    const QString key = QLatin1String(name);
    const auto it = g.find(key);
    if (it == g.end())
        return OrderError{QStringLiteral("%1: не задан").arg(key)};
    const auto value = frequency ? FrequencyHz(it->second) : DecimalNumber(it->second);
    // The negated comparison also refuses NaN, which "<= 0" would let through.
    if (!value || !(*value > 0))
        return OrderError{QStringLiteral("%1: ожидается %2, получено «%3»")
                              .arg(key,
                                   frequency ? QStringLiteral("частота больше 0 с единицей (например 14MHz)")
                                             : QStringLiteral("число дБ больше 0"),
                                   it->second)};
    to = *value;
    return std::nullopt;
}

} // namespace

std::variant<OrderRequest, OrderHelp, OrderError> ParseOrderOptions(const QStringList &args)
{
    const auto read = ReadGiven(args);
    if (std::holds_alternative<OrderHelp>(read))
        return OrderHelp{};
    if (const auto *error = std::get_if<OrderError>(&read))
        return *error;
    const Given &g = std::get<Given>(read);
    OrderRequest r;
    // The type is matched case-insensitively and defaults to low when --type is absent, so
    // g.at("--type") below is reached only when it was given.
    const QString type = g.count("--type") ? g.at("--type").toLower() : QStringLiteral("low");
    const QStringList types{"low", "high", "bandpass", "bandstop"};
    if (!types.contains(type))
        return OrderError{QStringLiteral("--type: ожидается low, high, bandpass или bandstop, получено «%1»")
                              .arg(g.at("--type"))};
    // The list's position becomes the FilterType value, so its order must stay that of the enum:
    // "bandpass" at index 2 becomes FilterType(2).
    r.mask.type = filter::FilterType(types.indexOf(type));
    const bool band =
        r.mask.type == filter::FilterType::BandPass || r.mask.type == filter::FilterType::BandStop;
    // Each later read runs only while no error is held, so the first failure wins: a wrong
    // frequency family, then --pass-loss, --stop-loss, then the frequencies in listed order.
    std::optional<OrderError> error = CheckFrequencies(g, band);
    // Member pointers let one loop fill different Mask fields with the same checks.
    const std::pair<const char *, double filter::Mask::*> numbers[] = {
        {"--pass-loss", &filter::Mask::passLossDb}, {"--stop-loss", &filter::Mask::stopLossDb}};
    for (const auto &[name, field] : numbers)
        error = error ? error : ReadNumber(g, name, r.mask.*field, false);
    const std::pair<const char *, double filter::Mask::*> lowHigh[] = {
        {"--cutoff", &filter::Mask::passHz}, {"--stop-freq", &filter::Mask::stopHz}};
    const std::pair<const char *, double filter::Mask::*> bands[] = {
        {"--lower", &filter::Mask::passLowerHz},
        {"--upper", &filter::Mask::passUpperHz},
        {"--stop-lower", &filter::Mask::stopLowerHz},
        {"--stop-upper", &filter::Mask::stopUpperHz}};
    // Only the family that matches the type is read; the other family's fields keep their
    // defaults.
    if (band)
        for (const auto &[name, field] : bands)
            error = error ? error : ReadNumber(g, name, r.mask.*field, true);
    else
        for (const auto &[name, field] : lowHigh)
            error = error ? error : ReadNumber(g, name, r.mask.*field, true);
    if (error)
        return *error;
    // Like the type, the format is case-insensitive and defaults to text; only text and json are
    // accepted.
    const QString format = g.count("--format") ? g.at("--format").toLower() : QStringLiteral("text");
    if (format != QLatin1String("text") && format != QLatin1String("json"))
        return OrderError{
            QStringLiteral("--format: ожидается text или json, получено «%1»").arg(g.at("--format"))};
    r.json = format == QLatin1String("json");
    // An absent --output or "-" leaves outputPath empty, which means standard output.
    if (g.count("--output") && g.at("--output") != QLatin1String("-"))
        r.outputPath = g.at("--output");
    return r;
}

// Fixed help text; the exit codes it lists are set by the caller, not here.
QString OrderHelpText()
{
    return QStringLiteral(
        "Использование: lcfilter order --pass-loss ДБ --stop-loss ДБ [--type ТИП] ЧАСТОТЫ [параметры]\n"
        "Подбирает наименьший порядок каждой характеристики (Батерворта, Чебышева, Бесселя,\n"
        "эллиптической), при котором затухание до границы полосы пропускания не больше\n"
        "--pass-loss, а от границы полосы задерживания не меньше --stop-loss, и рекомендует\n"
        "фильтр с наименьшим числом элементов (при равенстве — с большим запасом затухания).\n"
        "\n"
        "  --type low|high|bandpass|bandstop\n"
        "                                   нижних или верхних частот, полосовой или режекторный (low)\n"
        "  --pass-loss ДБ                   наибольшее затухание в полосе пропускания, больше 0;\n"
        "                                   у Чебышева и эллиптического — пульсации\n"
        "  --stop-loss ДБ                   наименьшее затухание в полосе задерживания, больше\n"
        "                                   --pass-loss\n"
        "  --cutoff ЧАСТОТА                 ФНЧ и ФВЧ: граница полосы пропускания (например 10MHz)\n"
        "  --stop-freq ЧАСТОТА              ФНЧ и ФВЧ: граница полосы задерживания\n"
        "  --lower ЧАСТОТА --upper ЧАСТОТА  полосового и режекторного: края полосы пропускания\n"
        "  --stop-lower ЧАСТОТА --stop-upper ЧАСТОТА\n"
        "                                   ...и края полосы задерживания (у полосового — снаружи,\n"
        "                                   у режекторного — внутри полосы пропускания)\n"
        "  --format text|json               таблица или JSON (text)\n"
        "  -o, --output ФАЙЛ                записать в файл («-» — стандартный вывод)\n"
        "  -h, --help                       эта справка\n"
        "\n"
        "Полосы пересчитываются к ФНЧ-прототипу относительно среднего геометрического краёв\n"
        "полосы пропускания; решает более строгая из двух границ задерживания.\n"
        "Код завершения: 0 — готово; 2 — ошибка в параметрах или маска невыполнима, ничего\n"
        "не записано; 1 — не удалось записать вывод.\n");
}

} // namespace cli
