#pragma once
// "lcfilter yield": the share of boards that meet the yield criteria when every part is off
// by up to its tolerance, and which parts matter most.
#include "cli/options.h"
#include "filter/design.h"
#include "formats/yieldformats.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <variant>

namespace cli
{

struct YieldRequest {
    Request design; // the design's options as "lcfilter design" reads them, --series among them
    double inductorPercent = 0, capacitorPercent = 0;
    filter::Spread spread = filter::Spread::Uniform;
    int trials = 1000;
    uint64_t seed = 1;
    std::optional<double> passLimitDb; // nothing: the design's default
    bool stopChecked = true;           // false: --stop-freq none
    std::optional<double> stopHz;      // nothing: the design's default point
    std::optional<double> stopMinDb;   // nothing: what the nominal design gives there
    bool json = false;
    QString outputPath; // empty: standard output
};

// args: what follows "yield", or the verb that takes the same options (its name in messages).
std::variant<YieldRequest, HelpRequest, UsageError>
ParseYieldOptions(const QStringList &args, const QString &verb = QStringLiteral("yield"));

// The criteria for this design: the defaults of the analysis window where none were given;
// the reason when a given one cannot apply to it (a stop frequency in the pass band).
std::variant<filter::ToleranceOptions, UsageError> YieldCriteria(const YieldRequest &r,
                                                                 const filter::Design &d);

// The yields and the ranking, on every core; how far it got on standard error while that is
// a terminal. Nothing when standard values were asked for and the series has none.
std::optional<formats::YieldReport> ComputeYield(const filter::Design &d, filter::Series series,
                                                 const filter::ToleranceOptions &o);

QString YieldHelpText();

} // namespace cli
