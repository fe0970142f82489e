#include "views.h"

#include "formats/analysiscsv.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace analysis
{

const std::vector<SiScale> &SiScales()
{
    static const std::vector<SiScale> scales{{1e9, QStringLiteral("Г")},  {1e6, QStringLiteral("М")},
                                             {1e3, QStringLiteral("к")},  {1, QString()},
                                             {1e-3, QStringLiteral("м")}, {1e-6, QStringLiteral("мк")},
                                             {1e-9, QStringLiteral("н")}, {1e-12, QStringLiteral("п")}};
    return scales;
}

SiScale ScaleFor(double magnitude)
{
    const std::vector<SiScale> &scales = SiScales();
    magnitude = std::fabs(magnitude);
    if (!(magnitude > 0) || !std::isfinite(magnitude))
        return {1, QString()};
    for (const SiScale &s : scales) {
        // 999.95 shows as "1000" at 4 digits: take the next prefix up from there
        if (magnitude >= s.factor * (1 - 5e-5))
            return s;
    }
    return scales.back();
}

QString SiText(double value, const QString &unit)
{
    if (!std::isfinite(value))
        return value > 0 ? QStringLiteral("∞") : value < 0 ? QStringLiteral("−∞") : QStringLiteral("—");
    const SiScale s = ScaleFor(value);
    return QLocale().toString(value / s.factor, 'g', 4) + u' ' + s.prefix + unit;
}

namespace
{

int DesignOf(const Named &d, int place)
{
    return d.design >= 0 ? d.design : place;
}

QString named(const QString &what, const QString &label)
{
    return what + QStringLiteral(" — ") + label;
}

} // namespace

ViewData AttenuationView(const std::vector<Named> &designs)
{
    ViewData v;
    v.leftTitle = QStringLiteral("Затухание, дБ");
    int index = 0;
    for (const Named &d : designs) {
        if (v.hz.empty())
            v.hz = d.response.hz;
        v.curves.push_back(
            {named(QStringLiteral("Затухание, дБ"), d.label), d.response.lossDb, DesignOf(d, index), 0});
        ++index;
    }
    return v;
}

ViewData MatchView(const std::vector<Named> &designs)
{
    ViewData v;
    v.leftTitle = QStringLiteral("Обратные потери, дБ");
    v.rightTitle = QStringLiteral("КСВ");
    int index = 0;
    for (const Named &d : designs) {
        if (v.hz.empty())
            v.hz = d.response.hz;
        v.curves.push_back({named(QStringLiteral("Обратные потери, дБ"), d.label), d.response.returnLossDb,
                            DesignOf(d, index), 0, Curve::Line, Quantity::ReturnLoss});
        v.curves.push_back({named(QStringLiteral("КСВ"), d.label), d.response.vswr, DesignOf(d, index), 1,
                            Curve::Line, Quantity::Vswr});
        ++index;
    }
    return v;
}

ViewData PhaseView(const std::vector<Named> &designs)
{
    ViewData v;
    v.leftTitle = QStringLiteral("Фаза, °");
    v.rightTitle = QStringLiteral("Групповая задержка");
    v.rightUnit = QStringLiteral("с");
    int index = 0;
    for (const Named &d : designs) {
        if (v.hz.empty())
            v.hz = d.response.hz;
        v.curves.push_back({named(QStringLiteral("Фаза, °"), d.label), d.response.phaseDeg,
                            DesignOf(d, index), 0, Curve::Line, Quantity::Phase});
        v.curves.push_back({named(QStringLiteral("Групповая задержка, с"), d.label), d.response.groupDelay,
                            DesignOf(d, index), 1, Curve::Line, Quantity::Delay});
        ++index;
    }
    return v;
}

ViewData ToleranceView(const std::vector<NamedRun> &runs)
{
    ViewData v;
    v.leftTitle = QStringLiteral("Затухание, дБ");
    int index = 0;
    for (const NamedRun &r : runs) {
        if (v.hz.empty())
            v.hz = r.run.hz;
        v.curves.push_back(
            {named(QStringLiteral("Медиана, дБ"), r.label), r.run.median, index, 0, Curve::Line});
        v.curves.push_back({named(QStringLiteral("5 %, дБ"), r.label), r.run.low5, index, 0, Curve::BandLow});
        v.curves.push_back(
            {named(QStringLiteral("95 %, дБ"), r.label), r.run.high95, index, 0, Curve::BandHigh});
        v.curves.push_back(
            {named(QStringLiteral("Минимум, дБ"), r.label), r.run.min, index, 0, Curve::Envelope});
        v.curves.push_back(
            {named(QStringLiteral("Максимум, дБ"), r.label), r.run.max, index, 0, Curve::Envelope});
        ++index;
    }
    return v;
}

QString ShortName(const QString &name)
{
    const qsizetype dash = name.indexOf(QStringLiteral(" — "));
    const qsizetype comma = name.lastIndexOf(QStringLiteral(", "), dash);
    return comma >= 0 && dash > comma ? name.left(comma) + name.mid(dash) : name;
}

double ValueAt(const ViewData &v, const Curve &c, double hz)
{
    if (v.hz.empty() || c.y.size() != v.hz.size())
        return std::nan("");
    const bool rising = v.hz.back() >= v.hz.front();
    const double lo = rising ? v.hz.front() : v.hz.back();
    const double hi = rising ? v.hz.back() : v.hz.front();
    if (!(hz >= lo && hz <= hi))
        return std::nan("");
    if (v.hz.size() == 1)
        return c.y[0];
    const auto it = rising ? std::lower_bound(v.hz.begin(), v.hz.end(), hz)
                           : std::lower_bound(v.hz.begin(), v.hz.end(), hz, std::greater<double>());
    size_t k = size_t(it - v.hz.begin());
    if (k == 0)
        return c.y[0];
    const double f0 = v.hz[k - 1], f1 = v.hz[k];
    const double y0 = c.y[k - 1], y1 = c.y[k];
    if (hz == f1 || !std::isfinite(y0) || !std::isfinite(y1))
        return hz - f0 < f1 - hz ? y0 : y1;
    return y0 + (y1 - y0) * ((hz - f0) / (f1 - f0));
}

QByteArray Csv(const ViewData &v)
{
    std::vector<formats::CsvColumn> columns;
    for (const Curve &c : v.curves)
        columns.push_back({c.name, c.y});
    return formats::AnalysisCsv(v.hz, columns);
}

} // namespace analysis
