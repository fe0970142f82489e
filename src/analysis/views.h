#pragma once
// The numbers behind the analysis window's four views, apart from any chart: every curve on
// one frequency grid, with the names the legend and the CSV header use.
#include "curvestyle.h"
#include "filter/response.h"
#include "filter/tolerance.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace analysis
{

// A value with an SI prefix: "15 кГц", "52,76 мкс"; in the default locale, 4 digits.
struct SiScale {
    double factor; // 1e-12 … 1e9
    QString prefix;
};
// From the largest factor down.
const std::vector<SiScale> &SiScales();
SiScale ScaleFor(double magnitude);
QString SiText(double value, const QString &unit);

struct Curve {
    enum Kind { Line, BandLow, BandHigh, Envelope };
    QString name;
    std::vector<double> y;
    int design = 0; // 0 the calculated values, 1 the standard ones, 2 the calculated with losses
    int axis = 0;   // 0 left, 1 right
    Kind kind = Line;
    Quantity quantity = Quantity::Loss;
};

struct ViewData {
    std::vector<double> hz;
    std::vector<Curve> curves;
    QString leftTitle, rightTitle; // right empty: one axis
    QString rightUnit;             // unit of the right axis when it takes an SI prefix ("с")
};

// One design's response or tolerance run, and the name it goes by in the legend.
struct Named {
    QString label; // "расчётные", "E24"
    filter::Response response;
    int design = -1; // as Curve::design; -1: by its place in the list
};
struct NamedRun {
    QString label;
    filter::ToleranceResult run;
};

ViewData AttenuationView(const std::vector<Named> &designs);
ViewData MatchView(const std::vector<Named> &designs);
ViewData PhaseView(const std::vector<Named> &designs);
ViewData ToleranceView(const std::vector<NamedRun> &runs);

// The name without its unit, for the legend and the readout, where the axis or the value
// carries it: "Фаза — E24" for "Фаза, ° — E24".
QString ShortName(const QString &name);

// The curve at hz, linearly between grid points; NaN outside the grid.
double ValueAt(const ViewData &v, const Curve &c, double hz);

// The view's curves as the analysis CSV's table (formats/analysiscsv.h).
QByteArray Csv(const ViewData &v);

} // namespace analysis
