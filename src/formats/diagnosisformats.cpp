/*
 * Writes a diagnosis of a design, measured parts against calculated ones, either as text people
 * read or as indented JSON, and both come out as UTF-8 bytes. The parts table sets each fitted
 * part's calculated value beside its fitted value, its signed deviation and its tolerance.
 * DiagnosisWarnings builds the warning lines, and both writers call it, so the text and the JSON
 * list the same warnings. Part names come from PartNames and are looked up by part number minus
 * one; a number outside that list gives an empty name.
 */
#include "diagnosisformats.h"

#include "formats/analysiscsv.h"
#include "formats/yieldformats.h"
#include "filter/numbers.h"
#include "filter/valuetext.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

namespace formats
{

namespace
{

// The design's own kind of the part picks the tolerance: an inductor takes the L tolerance and any
// other part takes the C one.
double TolerancePercent(const filter::Design &d, const filter::FittedPart &p, const filter::DiagnosisOptions &o)
{
    return d.isInductor(int16_t(p.part)) ? o.toleranceLPercent : o.toleranceCPercent;
}

// Writes the sign, then the magnitude to two decimals, using the minus sign U+2212 rather than a
// hyphen. For example, −1.234 gives "−1.23", and both 0 and −0.0 give "+0.00".
QString Signed(double percent)
{
    return (percent >= 0 ? QStringLiteral("+") : QStringLiteral("−")) + QString::number(std::abs(percent), 'f', 2);
}

// A Q of zero or below stands for a lossless part. Any other Q is written to four significant
// digits, so 123.456 gives "123.5", and it is marked as fitted when the options asked for Q to be
// fitted.
QString QualityText(double q, bool fitted)
{
    if (q <= 0)
        return QStringLiteral("без потерь");
    return QString::number(q, 'g', 4) + (fitted ? QStringLiteral(" (подобрана по измерению)") : QString());
}

QString PartsTable(const filter::Design &d, const filter::Diagnosis &g, const filter::DiagnosisOptions &o)
{
    const QStringList names = PartNames(d);
    // This is a copy of the calculated values with each fitted value put in its part's slot, so
    // that ValueText writes both columns in the same form. Slots of parts that were not fitted
    // keep their calculated value.
    filter::KoefArray fitted = d.koef();
    for (const filter::FittedPart &p : g.parts)
        fitted[size_t(p.part)] = p.fitted;
    std::vector<QStringList> rows;
    for (const filter::FittedPart &p : g.parts) {
        const auto i = int16_t(p.part);
        // The columns are the name, the calculated value, the fitted value, the signed deviation,
        // the tolerance to six significant digits, and the mark.
        rows.push_back({names.value(p.part - 1), filter::ValueText(i, d.koef(), d.isInd()),
                        filter::ValueText(i, fitted, d.isInd()), Signed(p.deviationPercent),
                        QString::number(TolerancePercent(d, p, o), 'g', 6),
                        p.outsideTolerance ? QStringLiteral("вне допуска") : QString()});
    }
    // The last heading is empty, so the mark column has no title.
    const QString table = TextTable({QStringLiteral("Деталь"), QStringLiteral("Расчёт"),
                                     QStringLiteral("По измерению"), QStringLiteral("Отклонение, %"),
                                     QStringLiteral("Допуск, %"), QString()},
                                    rows);
    // the mark's column is empty on most lines: no blanks at their ends
    QStringList lines = table.split(u'\n');
    for (QString &line : lines)
        while (line.endsWith(u' '))
            line.chop(1);
    return lines.join(u'\n');
}

} // namespace

// The warnings come in a fixed order: parts whose fit reached its limit, then pairs of parts the
// measurement can hardly tell apart, then a poor overall fit, which is reported only when the
// residual exceeds DiagnosisPoorFitDb.
QStringList DiagnosisWarnings(const filter::Design &d, const filter::Diagnosis &g)
{
    const QStringList names = PartNames(d);
    QStringList out;
    for (const filter::FittedPart &p : g.parts)
        if (p.atLimit)
            out << QStringLiteral("%1 ушла от расчёта вдвое или дальше: вероятно, стоит другая деталь или "
                                  "измерена другая схема")
                       .arg(names.value(p.part - 1));
    for (const filter::TradeOff &t : g.tradeOffs)
        out << QStringLiteral("%1 и %2 измерение почти не различает (корреляция %3): их отклонения могут быть "
                              "перепутаны")
                   .arg(names.value(t.first - 1), names.value(t.second - 1), QString::number(t.correlation, 'f', 2));
    if (g.residualDb > filter::DiagnosisPoorFitDb)
        out << QStringLiteral("Невязка %1 дБ велика: измерение плохо описывается этой схемой")
                   .arg(QString::number(g.residualDb, 'f', 2));
    return out;
}

// The sections are, in order: a header line with the point count and the residual to three
// decimals, the parts table, the out-of-tolerance summary, the two Q lines, and an indented
// warnings section, which is added only when there is at least one warning.
QByteArray DiagnosisText(const filter::Design &d, const filter::Diagnosis &g, const QString &measurement,
                         const filter::DiagnosisOptions &o)
{
    QString out = QStringLiteral("Диагностика по измерению «%1»: %2 точек, невязка %3 дБ\n")
                      .arg(measurement)
                      .arg(g.pointsUsed)
                      .arg(QString::number(g.residualDb, 'f', 3));
    out += PartsTable(d, g, o);
    QStringList off;
    for (const filter::FittedPart &p : g.parts)
        if (p.outsideTolerance)
            off << PartNames(d).value(p.part - 1);
    out += off.isEmpty() ? QStringLiteral("Все детали в допуске.\n")
                         : QStringLiteral("Вне допуска: %1\n").arg(off.join(QStringLiteral(", ")));
    out += QStringLiteral("Q катушек = %1\nQ конденсаторов = %2\n")
               .arg(QualityText(g.qInductor, o.fitQ), QualityText(g.qCapacitor, o.fitQ));
    const QStringList warnings = DiagnosisWarnings(d, g);
    if (!warnings.isEmpty())
        out += QStringLiteral("Предупреждения:\n") + Indented(warnings);
    return out.toUtf8();
}

QByteArray DiagnosisJson(const filter::Design &d, const filter::Diagnosis &g, const QString &measurement,
                         const filter::DiagnosisOptions &o)
{
    const QStringList names = PartNames(d);
    QJsonArray parts;
    for (const filter::FittedPart &p : g.parts)
        parts.append(QJsonObject{{"name", names.value(p.part - 1)},
                                 {"design", p.design},
                                 {"fitted", p.fitted},
                                 {"deviationPercent", p.deviationPercent},
                                 {"tolerancePercent", TolerancePercent(d, p, o)},
                                 {"outsideTolerance", p.outsideTolerance}});
    // A Q of zero or below becomes JSON null. That is how the JSON marks a lossless part.
    const auto quality = [](double q) { return q > 0 ? QJsonValue(q) : QJsonValue(QJsonValue::Null); };
    const QJsonObject root{{"measurement", measurement},
                           {"parts", parts},
                           {"residualDb", g.residualDb},
                           {"pointsUsed", g.pointsUsed},
                           {"qInductor", quality(g.qInductor)},
                           {"qCapacitor", quality(g.qCapacitor)},
                           {"qFitted", o.fitQ},
                           {"warnings", QJsonArray::fromStringList(DiagnosisWarnings(d, g))}};
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

} // namespace formats
