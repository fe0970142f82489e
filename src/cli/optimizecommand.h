#pragma once
// "lcfilter optimize": standard values chosen for the Monte Carlo yield rather than by
// nearness, and with --compensate-q the values first retuned for the parts' Q.
#include "cli/yieldcommand.h"
#include "filter/design.h"
#include "formats/optimizeformats.h"

#include <QString>
#include <QStringList>
#include <variant>

namespace cli
{

struct OptimizeRequest {
    YieldRequest yield; // the design, its series, the tolerances, the criteria, the output
    bool combine = false;
    bool compensateQ = false;
};

// args: what follows "optimize".
std::variant<OptimizeRequest, HelpRequest, UsageError> ParseOptimizeOptions(const QStringList &args);

// The retuning where asked, then the choice on every core; how far it got on standard error
// while that is a terminal. The reason when a given criterion cannot apply to the design.
std::variant<formats::OptimizeReport, UsageError> ComputeOptimize(const OptimizeRequest &r,
                                                                  const filter::Design &d);

QString OptimizeHelpText();

} // namespace cli
