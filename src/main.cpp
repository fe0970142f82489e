#include "dialog/startup.h"

#include <QByteArray>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>
#include <optional>

namespace
{

// --help and --version print and end before any window or the single-instance lock exists.
// Every other argument stays the window system's, as before.
std::optional<int> PrintInformation(int argc, char **argv)
{
    bool asked = false;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        asked = asked || arg == "--help" || arg == "-h" || arg == "-?" || arg == "--version" || arg == "-v";
    }
    if (!asked)
        return std::nullopt;
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("lcfilter"));
    QCoreApplication::setApplicationVersion(QStringLiteral(LCF_VERSION));
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Расчёт пассивных лестничных LC-фильтров нижних и верхних частот (Баттерворт, "
                       "Чебышев): номиналы элементов, схема, АЧХ, таблица HTML и рисунок BMP."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help"), QStringLiteral("?")},
                                  QStringLiteral("Показать эту справку и выйти."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Показать версию программы и выйти."));
    parser.addOption(help);
    parser.addOption(version);
    parser.parse(app.arguments());
    const QString text =
        parser.isSet(version) && !parser.isSet(help)
            ? QCoreApplication::applicationName() + u' ' + QCoreApplication::applicationVersion() + u'\n'
            : parser.helpText();
    std::fputs(text.toLocal8Bit().constData(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    if (const auto printed = PrintInformation(argc, argv))
        return *printed;
    return RunProgram(argc, argv);
}
