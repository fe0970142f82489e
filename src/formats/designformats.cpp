#include "designformats.h"

#include "filter/valuetext.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QStringList>

namespace cli
{

namespace
{

// The standard design of a series; the design itself when the rounding fails, which only a
// value at the very top of the double range can make happen.
filter::Design Parts(const filter::Design &d, filter::Series s)
{
    const auto parts = filter::StandardDesign(d, s);
    return parts ? *parts : d;
}

// "L1", "C1", "L2": counted per kind, as the window and the HTML table name them.
QStringList Names(const filter::Design &d)
{
    QStringList names;
    int inductors = 0, capacitors = 0;
    for (int16_t i = 1; i <= d.order(); ++i)
        names << (d.isInductor(i) ? QStringLiteral("L%1").arg(++inductors)
                                  : QStringLiteral("C%1").arg(++capacitors));
    return names;
}

bool IsSeries(const filter::Design &d, int16_t i)
{
    return d.isInductor(i) == d.lowPass();
}

QByteArray Number(double x)
{
    return QByteArray::number(x, 'g', QLocale::FloatingPointShortest);
}

QString SeriesLabel(filter::Series s)
{
    return s == filter::Series::Calculated ? QStringLiteral("calculated") : filter::SeriesName(s);
}

} // namespace

QByteArray TextFormat(const filter::Design &d, filter::Series s)
{
    const filter::Design shown = Parts(d, s);
    const QStringList names = Names(d);
    QString out;
    for (int16_t i = 1; i <= d.order(); ++i)
        out +=
            names[i - 1] + QStringLiteral(" = ") + filter::ValueText(i, shown.koef(), shown.isInd()) + u'\n';
    out += filter::LoadResistanceText(d.loadOhms()) + u'\n';
    return out.toUtf8();
}

QByteArray JsonFormat(const filter::Design &d, double ripple, filter::Series s)
{
    const filter::DesignInputs &in = d.inputs();
    const filter::Design parts = Parts(d, s);
    const bool standard = s != filter::Series::Calculated;
    QJsonObject inputs{
        {QStringLiteral("type"), in.lowPass ? QStringLiteral("low") : QStringLiteral("high")},
        {QStringLiteral("response"),
         in.butterworth ? QStringLiteral("butterworth") : QStringLiteral("chebyshev")},
        {QStringLiteral("order"), in.n},
        {QStringLiteral("cutoffHz"), filter::FreqHz(in.f, in.unit)},
        {QStringLiteral("resistance"), in.r},
        {QStringLiteral("first"), in.inductorFirst ? QStringLiteral("L") : QStringLiteral("C")},
        {QStringLiteral("series"), SeriesLabel(s)}};
    if (!in.butterworth)
        inputs.insert(QStringLiteral("ripple"), ripple);
    const QStringList names = Names(d);
    QJsonArray elements;
    for (int16_t i = 1; i <= d.order(); ++i) {
        QJsonObject e{{QStringLiteral("name"), names[i - 1]},
                      {QStringLiteral("kind"),
                       d.isInductor(i) ? QStringLiteral("inductor") : QStringLiteral("capacitor")},
                      {QStringLiteral("connection"),
                       IsSeries(d, i) ? QStringLiteral("series") : QStringLiteral("shunt")},
                      {QStringLiteral("value"), d.value(i)},
                      {QStringLiteral("text"), filter::ValueText(i, d.koef(), d.isInd())}};
        if (standard) {
            e.insert(QStringLiteral("standard"), parts.value(i));
            e.insert(QStringLiteral("standardText"), filter::ValueText(i, parts.koef(), parts.isInd()));
        }
        elements.append(e);
    }
    const QJsonObject root{{QStringLiteral("inputs"), inputs},
                           {QStringLiteral("sourceResistance"), d.sourceOhms()},
                           {QStringLiteral("loadResistance"), d.loadOhms()},
                           {QStringLiteral("elements"), elements}};
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

QByteArray CsvFormat(const filter::Design &d, filter::Series s)
{
    const filter::Design parts = Parts(d, s);
    const bool standard = s != filter::Series::Calculated;
    QByteArray out = standard ? "name,kind,connection,value,standard\n" : "name,kind,connection,value\n";
    const auto row = [&](const QByteArray &name, const QByteArray &kind, const QByteArray &connection,
                         double value, double rounded) {
        out += name + ',' + kind + ',' + connection + ',' + Number(value);
        if (standard)
            out += ',' + Number(rounded);
        out += '\n';
    };
    row("Rs", "resistor", "source", d.sourceOhms(), d.sourceOhms());
    const QStringList names = Names(d);
    for (int16_t i = 1; i <= d.order(); ++i)
        row(names[i - 1].toLatin1(), d.isInductor(i) ? "inductor" : "capacitor",
            IsSeries(d, i) ? "series" : "shunt", d.value(i), parts.value(i));
    row("RL", "resistor", "load", d.loadOhms(), d.loadOhms());
    return out;
}

} // namespace cli
