#pragma once
// The command line: "lcfilter design [options]" computes a design and writes it without a
// window, a display, the single-instance lock or the settings file.
#include <QString>
#include <QStringList>

namespace cli
{

// True when the first argument is a word rather than an option: a command, known or not,
// and no window.
bool IsCommand(int argc, char **argv);

// args: the arguments after the program's name. Returns the exit status: 0 done, 1 the
// output could not be written, 2 an unknown command or invalid options (a one-line message
// on standard error, nothing written).
int Run(const QStringList &args);

// "lcfilter --help" (printed by the program's start): its usage with every option of the
// design command.
QString UsageText();
// "lcfilter design --help".
QString DesignHelpText();
// "lcfilter response --help".
QString ResponseHelpText();

} // namespace cli
