/*
 * Writes the report of a standard-value choice as text or indented JSON. The report covers the
 * yield with the nearest values against the yield with the chosen ones, the Q compensation when
 * the report carries one, and each part's calculated, nearest and chosen value with any two-part
 * combination. Parts are numbered from 1 in the order of r.choice.parts. That number picks the
 * part's kind in the design and, minus one, its name from PartNames. The text ends with the design
 * and criteria lines of the shared analysis writers.
 */
#include "optimizeformats.h"

#include "analysiscsv.h"
#include "filter/valuetext.h"
#include "yieldformats.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

namespace formats
{

namespace
{

// Inductors in series and capacitors in parallel add up.
const char *Connection(const filter::Design &d, int part, filter::Pairing p)
{
    // Sum on an inductor, or any other pairing on a capacitor, gives "series"; the other two cases
    // give "parallel". Pairing::None also falls into the non-Sum case, so the callers test for
    // None first.
    const bool adds = p == filter::Pairing::Sum;
    return adds == d.isInductor(int16_t(part)) ? "series" : "parallel";
}

QString ValueOf(const filter::Design &d, int part, double value)
{
    // The lone value is put into slot 1 of a three-slot array, with slot 1's kind set to the
    // part's kind, so that ValueText writes it as the part would be written.
    return filter::ValueText(1, {0, value, 0}, {false, d.isInductor(int16_t(part))});
}

QString ChosenText(const filter::Design &d, int part, const filter::StandardCandidate &c)
{
    // A single standard value is written alone. A pair is written as its total followed by both
    // values and how they are joined, for example "total (a и b последовательно)".
    if (c.pairing == filter::Pairing::None)
        return ValueOf(d, part, c.value);
    const bool series = QLatin1String(Connection(d, part, c.pairing)) == QLatin1String("series");
    return QStringLiteral("%1 (%2 и %3 %4)")
        .arg(ValueOf(d, part, c.value), ValueOf(d, part, c.first), ValueOf(d, part, c.second),
             series ? QStringLiteral("последовательно") : QStringLiteral("параллельно"));
}

QString PercentPm(double percent, double error)
{
    // Both numbers are written to one decimal, so 87.34 and 1.26 give "87.3 % ± 1.3 %".
    return QStringLiteral("%1 % ± %2 %").arg(percent, 0, 'f', 1).arg(error, 0, 'f', 1);
}

QString YieldLines(const OptimizeReport &r)
{
    const filter::StandardChoice &c = r.choice;
    const QString series = filter::SeriesName(r.series);
    // All candidate sets were tested with the same trials, so the two yields can be compared
    // directly. The difference line uses its own standard error rather than one derived from the
    // two yields.
    QString out =
        QStringLiteral("Выход годных (%1 испытаний на каждый набор, одни и те же для всех):\n").arg(c.trials);
    out += QStringLiteral("  %1 — ближайшие номиналы ряда %2\n")
               .arg(PercentPm(c.yieldNearest(), c.standardErrorNearest), series);
    out += QStringLiteral("  %1 — подобранные номиналы ряда %2 (разница %3)\n")
               .arg(PercentPm(c.yieldChosen(), c.standardErrorChosen), series,
                    PercentPm(c.yieldChosen() - c.yieldNearest(), c.standardErrorDifference));
    // When no chosen set passes the criteria, that message replaces the nearestKept remark, so at
    // most one of the two is written.
    if (c.passedChosen == 0)
        out += QStringLiteral("Ни один проверенный набор не отвечает условиям: нужны более точные детали, "
                              "более частый ряд или более мягкие условия.\n");
    else if (c.nearestKept)
        out += QStringLiteral(
            "Ближайшие номиналы уже лучшие: ни одна замена не дала выигрыша больше случайного.\n");
    return out;
}

QString CompensationLines(const filter::QCompensation &q)
{
    // This shows the largest passband deviation from the lossless shape before and after the
    // compensation, and the flat loss after it, each to three decimals.
    return QStringLiteral("Поправка на добротность: отклонение полосы пропускания от формы без потерь "
                          "%1 дБ → %2 дБ, постоянные потери %3 дБ\n")
        .arg(q.before.maxDeviationDb, 0, 'f', 3)
        .arg(q.after.maxDeviationDb, 0, 'f', 3)
        .arg(q.after.flatLossDb, 0, 'f', 3);
}

QString PartsTable(const filter::Design &d, const OptimizeReport &r)
{
    QStringList headings{QStringLiteral("Деталь"), QStringLiteral("Расчётный")};
    // The "С поправкой" column appears only with a compensation, and it shows each part's starting
    // value p.start.
    if (r.compensation)
        headings << QStringLiteral("С поправкой");
    headings << QStringLiteral("Ближайший") << QStringLiteral("Подобранный");
    const QStringList names = PartNames(d);
    std::vector<QStringList> rows;
    for (size_t i = 0; i < r.choice.parts.size(); ++i) {
        const int part = int(i + 1);
        const filter::StandardPart &p = r.choice.parts[i];
        QStringList row{names.value(qsizetype(i)), ValueOf(d, part, d.value(int16_t(part)))};
        if (r.compensation)
            row << ValueOf(d, part, p.start);
        row << ValueOf(d, part, p.nearest) << ChosenText(d, part, p.chosen);
        rows.push_back(row);
    }
    return TextTable(headings, rows);
}

QJsonValue Combination(const filter::Design &d, int part, const filter::StandardCandidate &c)
{
    // A single standard value has null here; a pair has its connection and both values.
    if (c.pairing == filter::Pairing::None)
        return QJsonValue(QJsonValue::Null);
    return QJsonObject{{"connection", Connection(d, part, c.pairing)},
                       {"values", QJsonArray{c.first, c.second}}};
}

} // namespace

QByteArray OptimizeText(const filter::Design &d, const OptimizeReport &r)
{
    // The sections are, in order: yield, the compensation line if any, the parts table, the
    // design, and the criteria.
    QString out = YieldLines(r);
    if (r.compensation)
        out += CompensationLines(*r.compensation);
    out += QStringLiteral("Номиналы:\n") + PartsTable(d, r);
    out += QStringLiteral("Фильтр:\n") + Indented(DesignLines(d, filter::Series::Calculated));
    out += QStringLiteral("Условия:\n") + Indented(CriteriaLines(d, r.options));
    return out.toUtf8();
}

QByteArray OptimizeJson(const filter::Design &d, const OptimizeReport &r)
{
    const filter::StandardChoice &c = r.choice;
    const QStringList names = PartNames(d);
    QJsonArray parts;
    for (size_t i = 0; i < c.parts.size(); ++i) {
        const int part = int(i + 1);
        const filter::StandardPart &p = c.parts[i];
        parts.append(QJsonObject{{"name", names.value(qsizetype(i))},
                                 {"calculated", d.value(int16_t(part))},
                                 {"nearest", p.nearest},
                                 {"chosen", p.chosen.value},
                                 {"combination", Combination(d, part, p.chosen)}});
    }
    QJsonObject root{{"series", filter::SeriesName(r.series)},
                     {"trials", c.trials},
                     {"yieldNearest", c.yieldNearest()},
                     {"yieldChosen", c.yieldChosen()},
                     {"nearestKept", c.nearestKept},
                     {"standardError", QJsonObject{{"nearest", c.standardErrorNearest},
                                                   {"chosen", c.standardErrorChosen},
                                                   {"difference", c.standardErrorDifference}}},
                     {"criteria", CriteriaJson(d, r.options)},
                     {"parts", parts}};
    // The compensation keys are written only when the report has a compensation, so a reader must
    // treat "compensated", "flatLossDb", "maxDeviationDb" and "maxDeviationBeforeDb" as optional.
    if (r.compensation) {
        QJsonArray compensated;
        for (double v : r.compensation->values)
            compensated.append(v);
        root.insert("compensated", compensated);
        root.insert("flatLossDb", r.compensation->after.flatLossDb);
        root.insert("maxDeviationDb", r.compensation->after.maxDeviationDb);
        root.insert("maxDeviationBeforeDb", r.compensation->before.maxDeviationDb);
    }
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

} // namespace formats
