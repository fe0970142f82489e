#include "cli/cli.h"
#include "dialog/startup.h"

int main(int argc, char **argv)
{
    // The command line needs no window: it runs before any application object exists.
    if (cli::IsCommand(argc, argv)) {
        QStringList args;
        for (int i = 1; i < argc; ++i)
            args << QString::fromLocal8Bit(argv[i]);
        return cli::Run(args);
    }
    return RunProgram(argc, argv);
}
