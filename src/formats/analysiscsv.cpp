/*
 * Builds the analysis window's CSV. TableNumber fixes how every number is written, and AnalysisCsv
 * uses it for a header line plus one row per frequency. DesignLines and CriteriaLines compose
 * "name = value" lines about the design and the tolerance run, and CommentBlock turns them into a
 * "# " block. PartNames gives the part order that CriteriaLines pairs with the tolerances.
 */
#include "analysiscsv.h"

#include "designformats.h"

#include <cfloat>
#include <cmath>

namespace formats
{

QByteArray TableNumber(double x)
{
    // NaN must be caught before the clamp: std::clamp only compares with <, every comparison with
    // NaN is false, so NaN would pass through unchanged.
    if (std::isnan(x))
        return {};
    // The clamp turns +infinity into DBL_MAX and -infinity into -DBL_MAX and leaves finite values
    // alone.
    return QByteArray::number(std::clamp(x, -DBL_MAX, DBL_MAX), 'g', 12);
}

namespace
{

QByteArray field(const QString &text)
{
    // Only a comma or a double quote forces quoting; any other text is written as its UTF-8 bytes.
    if (!text.contains(u',') && !text.contains(u'"'))
        return text.toUtf8();
    QString quoted = text;
    // Inner quotes are doubled inside the quoted field, so a"b becomes "a""b".
    quoted.replace(u'"', QStringLiteral("\"\""));
    return '"' + quoted.toUtf8() + '"';
}

QString number(double x)
{
    return QString::fromLatin1(TableNumber(x));
}

QString line(const QString &name, const QString &value)
{
    return name + QStringLiteral(" = ") + value;
}

} // namespace

QByteArray AnalysisCsv(const std::vector<double> &hz, const std::vector<CsvColumn> &columns)
{
    QByteArray out = field(QStringLiteral("Частота, Гц"));
    for (const CsvColumn &c : columns)
        out += ',' + field(c.name);
    out += '\n';
    for (size_t k = 0; k < hz.size(); ++k) {
        out += TableNumber(hz[k]);
        for (const CsvColumn &c : columns)
            out += ',' + (k < c.values.size() ? TableNumber(c.values[k]) : QByteArray());
        out += '\n';
    }
    return out;
}

QByteArray CommentBlock(const QStringList &lines)
{
    QByteArray out;
    for (const QString &l : lines)
        out += "# " + l.toUtf8() + '\n';
    return out;
}

QStringList DesignLines(const filter::Design &d, filter::Series series)
{
    using filter::FilterType;
    using filter::ResponseType;
    const filter::DesignInfo &info = d.info();
    QStringList lines{line(QStringLiteral("Тип"), TypeName(info.type)),
                      line(QStringLiteral("Характеристика"), ResponseName(info.response)),
                      line(QStringLiteral("N"), QString::number(info.n))};
    // Ripple is listed for Chebyshev and elliptic, stop-band attenuation for elliptic alone; low-
    // and high-pass give one cutoff, the band types give centre and both edges.
    if (info.response == ResponseType::Chebyshev || info.response == ResponseType::Elliptic)
        lines << line(QStringLiteral("Неравномерность, дБ"), number(info.rippleDb));
    if (info.response == ResponseType::Elliptic)
        lines << line(QStringLiteral("Затухание в полосе задерживания, дБ"), number(info.stopDb));
    if (info.type == FilterType::LowPass || info.type == FilterType::HighPass) {
        lines << line(QStringLiteral("Частота среза, Гц"), number(info.cutoffHz));
    } else {
        lines << line(QStringLiteral("Центральная частота, Гц"), number(info.centerHz))
              << line(QStringLiteral("Нижняя граница полосы, Гц"), number(info.lowerHz))
              << line(QStringLiteral("Верхняя граница полосы, Гц"), number(info.upperHz));
    }
    lines << line(QStringLiteral("Сопротивление источника, Ом"), number(d.sourceOhms()))
          << line(QStringLiteral("Сопротивление нагрузки, Ом"), number(d.loadOhms()))
          << line(QStringLiteral("Ряд"), filter::SeriesName(series));
    // A Q of zero or less is written as "без потерь" instead of a number.
    const auto q = [](double x) { return x > 0 ? number(x) : QStringLiteral("без потерь"); };
    lines << line(QStringLiteral("Q катушек"), q(info.qInductor))
          << line(QStringLiteral("Q конденсаторов"), q(info.qCapacitor));
    return lines;
}

QStringList CriteriaLines(const filter::Design &d, const filter::ToleranceOptions &o)
{
    QStringList bands;
    for (const auto &[from, to] : filter::PassBands(d))
        bands << number(from) + QStringLiteral(" … ") + number(to);
    QStringList lines{
        line(QStringLiteral("Полоса пропускания, Гц"), bands.join(QStringLiteral("; "))),
        line(QStringLiteral("Потери в полосе пропускания не более, дБ"), number(o.passLimitDb))};
    // A stop frequency of zero or less means no stop-band check, and a single line says so.
    if (o.stopHz > 0)
        lines << line(QStringLiteral("Частота задерживания, Гц"), number(o.stopHz))
              << line(QStringLiteral("Затухание на ней не менее, дБ"), number(o.stopMinDb));
    else
        lines << QStringLiteral("Полоса задерживания не проверяется");
    lines << line(QStringLiteral("Распределение"), o.spread == filter::Spread::Normal
                                                       ? QStringLiteral("нормальное, σ = допуск/3")
                                                       : QStringLiteral("равномерное"))
          << line(QStringLiteral("Испытаний"), QString::number(o.trials))
          << line(QStringLiteral("Начальное число"), QString::number(o.seed));
    const QStringList names = PartNames(d);
    const std::vector<double> percent = filter::PartTolerances(d, o);
    QStringList parts;
    // Names and tolerances are paired by position, and the loop ends at the shorter list.
    for (qsizetype i = 0; i < names.size() && size_t(i) < percent.size(); ++i)
        parts << names[i] + u' ' + number(percent[size_t(i)]);
    lines << line(QStringLiteral("Допуски, %"), parts.join(QStringLiteral("; ")));
    return lines;
}

QStringList PartNames(const filter::Design &d)
{
    QStringList names;
    // Each branch adds its inductor, then its capacitor, skipping the part it lacks; this is the
    // same order in which PartIndexes numbers parts 1..P.
    for (const BranchNames &b : NamesOfBranches(d)) {
        if (!b.inductor.isEmpty())
            names << b.inductor;
        if (!b.capacitor.isEmpty())
            names << b.capacitor;
    }
    return names;
}

} // namespace formats
