#pragma once
// Standard values chosen for yield, and values retuned for Q, as the command line writes
// them: text people read, or JSON.
#include "filter/design.h"
#include "filter/eseries.h"
#include "filter/qcompensation.h"
#include "filter/standardchoice.h"
#include "filter/tolerance.h"

#include <QByteArray>
#include <optional>

namespace formats
{

struct OptimizeReport {
    filter::ToleranceOptions options; // the criteria judged by, defaults filled in
    filter::Series series = filter::Series::E12;
    filter::StandardChoice choice;
    std::optional<filter::QCompensation> compensation; // with --compensate-q
};

// The yields of the nearest and the chosen sets, the parts, the design and the criteria.
QByteArray OptimizeText(const filter::Design &d, const OptimizeReport &r);

// {"series", "trials", "yieldNearest", "yieldChosen", "nearestKept",
//  "standardError": {"nearest", "chosen", "difference"}, "criteria": {...},
//  "parts": [{"name", "calculated", "nearest", "chosen", "combination"}]}, combination null
// or {"connection": "series"|"parallel", "values": [a, b]}; with compensation also
// "compensated" (the retuned values), "flatLossDb", "maxDeviationDb" and
// "maxDeviationBeforeDb".
QByteArray OptimizeJson(const filter::Design &d, const OptimizeReport &r);

} // namespace formats
