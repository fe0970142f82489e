#include "app/wiring.h"
#include "cli/cli.h"
#include "dialog/startup.h"
#include "model/designmodel.h"
#include "platform/quitsignals.h"

#include <QByteArray>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <csignal>
#include <cstdio>
#include <optional>

namespace
{

// --help and --version print and end before any window or the single-instance lock exists.
// Every other option stays the window system's, as before; a first word that is no option is
// a command (cli::IsCommand), a mistyped one refused there.
bool PrintsInformation(int argc, char **argv)
{
    bool asked = false;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        asked = asked || arg == "--help" || arg == "-h" || arg == "-?" || arg == "--version" || arg == "-v";
    }
    return asked;
}

std::optional<int> PrintInformation(int argc, char **argv)
{
    if (!PrintsInformation(argc, argv))
        return std::nullopt;
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("lcfilter"));
    QCoreApplication::setApplicationVersion(QStringLiteral(LCF_VERSION));
    // The parser reads the options; the text is our own, since Qt's headings are English.
    QCommandLineParser parser;
    const QCommandLineOption help(
        QStringList{QStringLiteral("h"), QStringLiteral("help"), QStringLiteral("?")});
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
    parser.addOption(help);
    parser.addOption(version);
    parser.parse(app.arguments());
    const QString text =
        parser.isSet(version) && !parser.isSet(help)
            ? QCoreApplication::applicationName() + u' ' + QCoreApplication::applicationVersion() + u'\n'
            : QStringLiteral("Расчёт пассивных лестничных LC-фильтров нижних и верхних частот, полосовых и "
                             "режекторных (Батерворт, Чебышев, Бессель, эллиптические): номиналы элементов, "
                             "схема, АЧХ, таблица HTML и рисунок BMP.\n\n") +
                  cli::UsageText();
    std::fputs(text.toLocal8Bit().constData(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    // A quit signal during start-up would meet the default action or a half-built program:
    // held back until the event loop can act on it.
    BlockQuitSignals();
    // A file-size limit then fails a write with EFBIG, reported like any other failure.
    std::signal(SIGXFSZ, SIG_IGN);
    if (cli::IsCommand(argc, argv) || PrintsInformation(argc, argv)) {
        // Printing only: the signals end it as they would any tool, and a closed pipe on
        // standard output becomes a write error and status 1.
        UnblockQuitSignals();
        std::signal(SIGPIPE, SIG_IGN);
    }
    // The command line needs no window: it runs before any application object exists.
    if (cli::IsCommand(argc, argv)) {
        QStringList args;
        for (int i = 1; i < argc; ++i)
            args << QString::fromLocal8Bit(argv[i]);
        return cli::Run(args);
    }
    if (const auto printed = PrintInformation(argc, argv))
        return *printed;
    model::DesignModel model;
    app::WireWindows(model);
    return RunProgram(argc, argv);
}
