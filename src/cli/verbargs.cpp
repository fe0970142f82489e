/*
 * Separates a verb's own options from those passed on to the design option parser. Caller-named
 * flags, which take no value, and caller-named valued options go into own, keyed by name with "-o"
 * folded into "--output". Every other argument is forwarded to forDesign in its original order,
 * together with the argument after it when it is a "--" option without "=".
 */
#include "verbargs.h"

namespace cli
{

std::variant<SplitOptions, HelpRequest, UsageError> SplitVerbArgs(const QStringList &args,
                                                                 const QStringList &names,
                                                                 const QStringList &flags)
{
    SplitOptions s;
    for (int i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h"))
            return HelpRequest{};
        const int eq = arg.startsWith(QLatin1String("--")) ? int(arg.indexOf(u'=')) : -1;
        QString name = eq < 0 ? arg : arg.left(eq);
        // A flag given "=value" or given twice is refused; it is stored with an empty value.
        if (flags.contains(name)) {
            if (eq >= 0)
                return UsageError{QStringLiteral("%1: параметр без значения").arg(name)};
            if (s.own.count(name))
                return UsageError{QStringLiteral("%1: параметр задан дважды").arg(name)};
            s.own[name] = QString();
            continue;
        }
        if (!names.contains(name)) {
            // every design option takes a value: it goes along, whatever it looks like
            s.forDesign << arg;
            // Only a "--name" without "=" takes the next argument along; a short option or a bare
            // word is forwarded alone.
            if (eq < 0 && arg.startsWith(QLatin1String("--")) && i + 1 < args.size())
                s.forDesign << args[++i];
            continue;
        }
        const QString typed = name;
        if (name == QLatin1String("-o"))
            name = QStringLiteral("--output");
        if (s.own.count(name))
            return UsageError{
                QStringLiteral("%1: параметр задан дважды")
                    .arg(name == QLatin1String("--output") ? QStringLiteral("-o/--output") : name)};
        // A lone "-" is not counted as an option, so "-o -" still names standard output.
        const bool optionNext = i + 1 < args.size() && args[i + 1].startsWith(u'-') && args[i + 1].size() > 1;
        if (eq < 0 && name == QLatin1String("--output") && optionNext)
            return UsageError{
                QStringLiteral("%1: нет имени файла (имя, которое начинается с «-», пишется как ./-имя)")
                    .arg(arg)};
        const QString value = eq >= 0 ? arg.mid(eq + 1) : i + 1 < args.size() ? args[++i] : QString();
        // A value of only spaces is refused too, and the message uses the spelling the user typed,
        // "-o" or "--output".
        if (value.trimmed().isEmpty())
            return UsageError{QStringLiteral("%1: нет значения").arg(typed)};
        s.own[name] = value;
    }
    return s;
}

} // namespace cli
