#pragma once
// The yield of a design under its parts' tolerances, as the command line writes it: text
// people read, or JSON.
#include "filter/design.h"
#include "filter/eseries.h"
#include "filter/tolerance.h"

#include <QByteArray>
#include <QJsonObject>
#include <QStringList>
#include <optional>
#include <vector>

namespace formats
{

struct YieldReport {
    filter::ToleranceOptions options; // the criteria judged by, defaults filled in
    filter::Series series = filter::Series::Calculated;
    int trials = 0;
    double yieldPercent = 0;                    // the calculated values
    std::optional<double> standardYieldPercent; // the series' values, with a series
    filter::SensitivityResult sensitivity;      // of the calculated values
    // the yield with the ranking's part at its exact value, by place in the ranking; NaN
    // where it was not run
    std::vector<double> yieldWithoutIt;
};

// Each line indented by two spaces, ended by a line feed.
QString Indented(const QStringList &lines);

// Columns right-aligned under their headings, the first (the part's name) left-aligned.
QString TextTable(const QStringList &headings, const std::vector<QStringList> &rows);

// {"passBandsHz", "passLimitDb", "stopHz", "stopMinDb", "distribution", "seed", "tolerances"}
QJsonObject CriteriaJson(const filter::Design &d, const filter::ToleranceOptions &o);

// The design and the criteria as "name = value" lines, the yields, then the parts ranked.
QByteArray YieldText(const filter::Design &d, const YieldReport &r);

// {"yield", "yieldStandard", "series", "trials", "criteria": {...}, "nominal": {...},
//  "sensitivity": [{"part", "tolerancePercent", "yieldAlone", "worstPassLossDb",
//  "worstStopLossDb", "yieldWithoutIt"}]}; a number that is not one is null.
QByteArray YieldJson(const filter::Design &d, const YieldReport &r);

} // namespace formats
