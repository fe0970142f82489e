/*
 * Formats a yield report either as text people read or as indented JSON, from the same pieces.
 * YieldText stacks the yields, the design and criteria lines through Indented, the nominal
 * filter's verdict and a sensitivity table laid out by TextTable. YieldJson builds the same
 * content as one object and takes its criteria from CriteriaJson. Both find each ranked part's
 * name and tolerance by its 1-based part number, and read yieldWithoutIt by place in the ranking.
 * In text a number that is not finite shows as a dash or an infinity sign, and in JSON it becomes
 * null.
 */
#include "yieldformats.h"

#include "analysiscsv.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <cmath>

namespace formats
{

namespace
{

// One decimal place, for example 97.26 gives "97.3".
QString Percent(double x)
{
    return QString::number(x, 'f', 1);
}

// NaN prints a dash, an infinity prints a signed infinity sign, and anything else gets three
// decimals, for example 0.5 gives "0.500".
QString Db(double x)
{
    if (std::isnan(x))
        return QStringLiteral("—");
    if (std::isinf(x))
        return x > 0 ? QStringLiteral("∞") : QStringLiteral("−∞");
    return QString::number(x, 'f', 3);
}

// The stop-band figure is added only when a stop frequency is set (stopHz > 0), the same test that
// adds the table's stop column.
QString NominalLine(const YieldReport &r)
{
    const filter::SensitivityResult &s = r.sensitivity;
    QString line =
        QStringLiteral("Номинальный фильтр: потери в полосе пропускания до %1 дБ").arg(Db(s.nominalPassDb));
    if (r.options.stopHz > 0)
        line += QStringLiteral(", затухание на частоте задерживания %1 дБ").arg(Db(s.nominalStopDb));
    return line + (s.nominalPasses ? QStringLiteral("; условиям отвечает\n")
                                   : QStringLiteral("; условиям не отвечает\n"));
}

QString SensitivityTable(const filter::Design &d, const YieldReport &r)
{
    const QStringList names = PartNames(d);
    const std::vector<double> percent = filter::PartTolerances(d, r.options);
    const bool stop = r.options.stopHz > 0;
    QStringList headings{QStringLiteral("Деталь"), QStringLiteral("Допуск, %"), QStringLiteral("Выход, %"),
                         QStringLiteral("Потери в полосе, дБ")};
    if (stop)
        headings << QStringLiteral("Затухание задерж., дБ");
    headings << QStringLiteral("Выход без её допуска, %");
    std::vector<QStringList> rows;
    for (size_t k = 0; k < r.sensitivity.ranking.size(); ++k) {
        const filter::PartEffect &e = r.sensitivity.ranking[k];
        QStringList row{names.value(e.part - 1), QString::number(percent[size_t(e.part - 1)], 'g', 6),
                        Percent(e.yieldPercent), Db(e.worstPassDb)};
        if (stop)
            row << Db(e.worstStopDb);
        // yieldWithoutIt may be shorter than the ranking. Past its end the value is NaN, and a
        // NaN, here or stored, prints as a dash.
        const double without = k < r.yieldWithoutIt.size() ? r.yieldWithoutIt[k] : std::nan("");
        row << (std::isnan(without) ? QStringLiteral("—") : Percent(without));
        rows.push_back(row);
    }
    return TextTable(headings, rows);
}

// JSON has no NaN or infinity, so such values are written as null.
QJsonValue Number(double x)
{
    return std::isfinite(x) ? QJsonValue(x) : QJsonValue(QJsonValue::Null);
}

} // namespace

QString Indented(const QStringList &lines)
{
    QString out;
    for (const QString &l : lines)
        out += QStringLiteral("  ") + l + u'\n';
    return out;
}

// Each column is as wide as its widest cell or heading. For example, a heading "Деталь" (6
// characters) over cells "C1" and "L12" gives width 6.
QString TextTable(const QStringList &headings, const std::vector<QStringList> &rows)
{
    std::vector<qsizetype> width;
    for (const QString &h : headings)
        width.push_back(h.size());
    for (const QStringList &row : rows)
        for (qsizetype c = 0; c < row.size(); ++c)
            width[size_t(c)] = std::max(width[size_t(c)], row[c].size());
    // The first cell is padded on the right and the others on the left, with two spaces between
    // columns. Justifying only pads, so a cell is never cut short.
    const auto line = [&](const QStringList &cells) {
        QString out = cells[0].leftJustified(width[0]);
        for (qsizetype c = 1; c < cells.size(); ++c)
            out += QStringLiteral("  ") + cells[c].rightJustified(width[size_t(c)]);
        return out + u'\n';
    };
    QString out = line(headings);
    for (const QStringList &row : rows)
        out += line(row);
    return out;
}

// Pass bands are written as [from, to] pairs in Hz, and tolerances in part order with their names.
// The stop values are null when no stop frequency is set.
QJsonObject CriteriaJson(const filter::Design &d, const filter::ToleranceOptions &o)
{
    QJsonArray bands;
    for (const auto &[from, to] : filter::PassBands(d))
        bands.append(QJsonArray{from, to});
    QJsonArray tolerances;
    const QStringList names = PartNames(d);
    const std::vector<double> percent = filter::PartTolerances(d, o);
    for (size_t i = 0; i < percent.size(); ++i)
        tolerances.append(QJsonObject{{"part", names.value(qsizetype(i))}, {"percent", percent[i]}});
    const bool stop = o.stopHz > 0;
    return QJsonObject{{"passBandsHz", bands},
                       {"passLimitDb", o.passLimitDb},
                       {"stopHz", stop ? QJsonValue(o.stopHz) : QJsonValue(QJsonValue::Null)},
                       {"stopMinDb", stop ? QJsonValue(o.stopMinDb) : QJsonValue(QJsonValue::Null)},
                       {"distribution", o.spread == filter::Spread::Normal ? "normal" : "uniform"},
                       // a 64-bit seed is more than a JSON number holds exactly
                       {"seed", QString::number(o.seed)},
                       {"tolerances", tolerances}};
}

QByteArray YieldText(const filter::Design &d, const YieldReport &r)
{
    // The order is the calculated-value yield, then the series yield, the design, the criteria,
    // the nominal verdict and the ranked table.
    QString out = QStringLiteral("Выход годных (%1 испытаний):\n").arg(r.trials);
    out += QStringLiteral("  %1 % — расчётные номиналы\n").arg(Percent(r.yieldPercent));
    // The series line is added only when a standard-series yield was computed.
    if (r.standardYieldPercent)
        out += QStringLiteral("  %1 % — номиналы ряда %2\n")
                   .arg(Percent(*r.standardYieldPercent), filter::SeriesName(r.series));
    out += QStringLiteral("Фильтр:\n") + Indented(DesignLines(d, r.series));
    out += QStringLiteral("Условия:\n") + Indented(CriteriaLines(d, r.options));
    out += NominalLine(r);
    out += QStringLiteral("\nЧувствительность: каждая деталь во всём своём допуске, остальные с номиналом;\n"
                          "первой — та, что сильнее всего снижает выход годных:\n");
    out += SensitivityTable(d, r);
    return out.toUtf8();
}

QByteArray YieldJson(const filter::Design &d, const YieldReport &r)
{
    const QStringList names = PartNames(d);
    const std::vector<double> percent = filter::PartTolerances(d, r.options);
    QJsonArray ranking;
    // Each entry carries the same fields as a row of the text table. A missing yieldWithoutIt
    // value turns into null through Number.
    for (size_t k = 0; k < r.sensitivity.ranking.size(); ++k) {
        const filter::PartEffect &e = r.sensitivity.ranking[k];
        ranking.append(QJsonObject{
            {"part", names.value(e.part - 1)},
            {"tolerancePercent", percent[size_t(e.part - 1)]},
            {"yieldAlone", e.yieldPercent},
            {"worstPassLossDb", Number(e.worstPassDb)},
            {"worstStopLossDb", Number(e.worstStopDb)},
            {"yieldWithoutIt", Number(k < r.yieldWithoutIt.size() ? r.yieldWithoutIt[k] : std::nan(""))}});
    }
    const filter::SensitivityResult &s = r.sensitivity;
    QJsonObject root{{"yield", r.yieldPercent},
                     {"yieldStandard", r.standardYieldPercent ? QJsonValue(*r.standardYieldPercent)
                                                              : QJsonValue(QJsonValue::Null)},
                     {"series", r.series == filter::Series::Calculated ? QStringLiteral("calculated")
                                                                       : filter::SeriesName(r.series)},
                     {"trials", r.trials},
                     {"criteria", CriteriaJson(d, r.options)},
                     {"nominal", QJsonObject{{"passLossDb", Number(s.nominalPassDb)},
                                             {"stopLossDb", Number(s.nominalStopDb)},
                                             {"passes", s.nominalPasses}}},
                     {"sensitivity", ranking}};
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

} // namespace formats
