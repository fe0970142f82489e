#pragma once
// The arguments of a verb that takes the design's options and some of its own: its own are
// picked out, the rest go to the design's parser as they were given.
#include "cli/options.h"

#include <QString>
#include <QStringList>
#include <map>
#include <variant>

namespace cli
{

using GivenOptions = std::map<QString, QString>; // name ("--output" for -o): value

struct SplitOptions {
    GivenOptions own;      // the verb's own; a flag's value is empty
    QStringList forDesign; // the rest, for the design's parser
};

// names: the verb's options that take a value; flags: those that take none.
std::variant<SplitOptions, HelpRequest, UsageError> SplitVerbArgs(const QStringList &args,
                                                                 const QStringList &names,
                                                                 const QStringList &flags = {});

} // namespace cli
