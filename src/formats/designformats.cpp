/*
 * Turns a filter::Design into its exported forms: readable text with notes, JSON, and a CSV parts
 * list, along with the names and keys they share. Each exporter first asks Parts for the design
 * rounded to the chosen series; that is the design itself for the calculated series or when
 * rounding fails. It then walks the calculated design's branches with NamesOfBranches and
 * PartIndexes, which count parts in the same branch order. Values are read from either design by
 * the same part index. Branch b of both designs is read with one loop counter, so the two are
 * taken to line up branch for branch.
 */
#include "designformats.h"

#include "filter/numbers.h"
#include "filter/synthesis.h"
#include "filter/valuetext.h"
#include "numberfield.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QStringList>
#include <cmath>
#include <utility>

namespace formats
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

QString SeriesLabel(filter::Series s)
{
    // The calculated series gets a fixed English label; every other series gets the name
    // SeriesName gives it.
    return s == filter::Series::Calculated ? QStringLiteral("calculated") : filter::SeriesName(s);
}

QString Hz(double hz)
{
    const char *const prefixes[] = {"ГГц", "МГц", "кГц", "Гц"};
    const double scales[] = {1e9, 1e6, 1e3, 1};
    int k = 0;
    // Stops at the first scale not above |hz|, falling through to hertz for anything below 1 kHz,
    // zero included. For example, 2.5e6 stops at k = 1 and is written as 2.5 with МГц. The round
    // trip through 'g', 7 text cuts the value to 7 significant digits before NumberText formats
    // it.
    while (k < 3 && std::fabs(hz) < scales[k])
        ++k;
    const double x = hz / scales[k];
    return filter::NumberText(QByteArray::number(x, 'g', 7).toDouble()) + u' ' +
           QString::fromUtf8(prefixes[k]);
}

QString Db(double db)
{
    // parts so lossy that nothing passes: an infinite loss, not the locale's "INF"
    if (std::isinf(db))
        return (db < 0 ? QStringLiteral("−∞") : QStringLiteral("∞")) + QStringLiteral(" дБ");
    // Finite losses are cut to 6 significant digits in the same way, so 0.1234567 becomes
    // 0.123457.
    return filter::NumberText(QByteArray::number(db, 'g', 6).toDouble()) + QStringLiteral(" дБ");
}

// InfoJson indexes these with int(info.type) and int(info.response), so entry k is the key for
// enum value k.
const char *const TypeKeys[] = {"low", "high", "bandpass", "bandstop"};
const char *const ResponseKeys[] = {"butterworth", "chebyshev", "bessel", "elliptic"};

// Where an elliptic's stop band lies: beyond one edge, beyond two (band-pass) or between them.
QString StopBandText(const filter::DesignInfo &info)
{
    switch (info.type) {
    case filter::FilterType::BandPass:
        return QStringLiteral("Полоса задерживания: ниже ") + Hz(info.stopLowerHz) +
               QStringLiteral(" и выше ") + Hz(info.stopUpperHz);
    case filter::FilterType::BandStop:
        return QStringLiteral("Полоса задерживания: ") + Hz(info.stopLowerHz) + QStringLiteral(" … ") +
               Hz(info.stopUpperHz);
    default:
        return QStringLiteral("Граница полосы задерживания: ") + Hz(info.stopEdgeHz);
    }
}

// Where the modified even form's prototype puts its loss-free point (its zero frequency) and
// its highest zero (its infinity) in this design.
std::pair<QString, QString> ModifiedEvenPlaces(filter::FilterType type)
{
    switch (type) {
    case filter::FilterType::BandPass:
        return {QStringLiteral("в центре полосы"), QStringLiteral("на нулевую частоту и в бесконечность")};
    case filter::FilterType::BandStop:
        return {QStringLiteral("на нулевой частоте и в бесконечности"), QStringLiteral("в центр полосы")};
    default:
        return {QStringLiteral("на нулевой частоте"), QStringLiteral("в бесконечность")};
    }
}

} // namespace

QStringList DesignNotes(const filter::Design &d)
{
    const filter::DesignInfo &info = d.info();
    QStringList lines;
    lines << TypeName(info.type) + u' ' + ResponseName(info.response) + QStringLiteral(", порядок ") +
                 QString::number(info.n) + QStringLiteral(". ") + BandText(info);
    if (info.response == filter::ResponseType::Elliptic) {
        lines << StopBandText(info) + QStringLiteral(", затухание в ней не меньше ") + Db(info.stopDb);
        QStringList zeros;
        for (double z : info.zerosHz)
            zeros << Hz(z);
        // N = 2 in its modified form keeps no zero at a finite frequency
        lines << (zeros.isEmpty() ? QStringLiteral("Нулей передачи на конечных частотах нет")
                                  : QStringLiteral("Нули передачи: ") + zeros.join(QStringLiteral("; ")));
        // into another load the whole response lies lower by the mismatch
        const double ratio = d.loadOhms() / d.sourceOhms();
        // Resistances whose ratio is within 1e-12 of 1 count as matched. When they are mismatched,
        // the modified-even note says the loss at its loss-free point comes only from the
        // mismatch, instead of calling it 0.
        const bool mismatched = std::fabs(ratio - 1) > 1e-12;
        if (info.modifiedEven) {
            const auto [dc, infinity] = ModifiedEvenPlaces(info.type);
            lines << QStringLiteral("Чётный порядок в изменённой форме: ") +
                         (mismatched ? dc + QStringLiteral(" затухание только от рассогласования")
                                     : QStringLiteral("затухание 0 ") + dc) +
                         QStringLiteral(", старший нуль перенесён ") + infinity;
        }
    }
    // Bessel and elliptic into another load: their response is the equal load's, lower by the
    // mismatch (the all-pole ones are made for their load from its own formula)
    if (const double ratio = d.loadOhms() / d.sourceOhms();
        (info.response == filter::ResponseType::Bessel || info.response == filter::ResponseType::Elliptic) &&
        std::fabs(ratio - 1) > 1e-12)
        lines << QStringLiteral("Нагрузка иная, чем источник: вся характеристика ниже на потери "
                                "рассогласования ") +
                     Db(filter::MismatchLossDb(ratio));
    // The Q line appears only when at least one kind of part has a positive Q, and the other kind
    // may still read "без потерь". One arg call fills %1..%5: both Q figures, the reference
    // frequency, the total loss there and the part of it due to dissipation.
    if (info.qInductor > 0 || info.qCapacitor > 0) {
        const auto q = [](double x) { return x > 0 ? filter::NumberText(x) : QStringLiteral("без потерь"); };
        lines << QStringLiteral(
                     "Добротность: индуктивностей %1, ёмкостей %2 на частоте %3; затухание там %4, "
                     "из него потери %5")
                     .arg(q(info.qInductor), q(info.qCapacitor), Hz(info.referenceHz),
                          Db(info.referenceLossDb), Db(info.dissipationLossDb));
    }
    for (const QString &w : info.warnings)
        lines << QStringLiteral("Внимание: ") + w;
    return lines;
}

namespace
{

QJsonArray Numbers(const std::vector<double> &xs)
{
    QJsonArray a;
    for (double x : xs)
        a.append(x);
    return a;
}

QJsonObject InfoJson(const filter::DesignInfo &info)
{
    QJsonObject o{{QStringLiteral("type"), QLatin1String(TypeKeys[int(info.type)])},
                  {QStringLiteral("response"), QLatin1String(ResponseKeys[int(info.response)])},
                  {QStringLiteral("order"), info.n}};
    // A ripple of zero or less leaves the key out instead of writing it.
    if (info.rippleDb > 0)
        o.insert(QStringLiteral("ripple"), info.rippleDb);
    if (info.type == filter::FilterType::LowPass || info.type == filter::FilterType::HighPass) {
        o.insert(QStringLiteral("cutoffHz"), info.cutoffHz);
    } else {
        o.insert(QStringLiteral("lowerHz"), info.lowerHz);
        o.insert(QStringLiteral("upperHz"), info.upperHz);
        o.insert(QStringLiteral("centerHz"), info.centerHz);
    }
    // Only elliptic designs carry the stop-band keys. Band-pass and band-stop get two stop edges
    // and the other types one; all elliptic designs also get the finite zeros and whether the even
    // order is in modified form.
    if (info.response == filter::ResponseType::Elliptic) {
        o.insert(QStringLiteral("stopbandDb"), info.stopDb);
        if (info.type == filter::FilterType::BandPass || info.type == filter::FilterType::BandStop) {
            o.insert(QStringLiteral("stopLowerHz"), info.stopLowerHz);
            o.insert(QStringLiteral("stopUpperHz"), info.stopUpperHz);
        } else {
            o.insert(QStringLiteral("stopEdgeHz"), info.stopEdgeHz);
        }
        o.insert(QStringLiteral("zerosHz"), Numbers(info.zerosHz));
        o.insert(QStringLiteral("modifiedEven"), info.modifiedEven);
    }
    // Same test as DesignNotes: the loss keys are written only when a Q is positive. InputsJson
    // relies on this.
    if (info.qInductor > 0 || info.qCapacitor > 0) {
        o.insert(QStringLiteral("qInductor"), info.qInductor);
        o.insert(QStringLiteral("qCapacitor"), info.qCapacitor);
        o.insert(QStringLiteral("referenceHz"), info.referenceHz);
        o.insert(QStringLiteral("referenceLossDb"), info.referenceLossDb);
        o.insert(QStringLiteral("dissipationLossDb"), info.dissipationLossDb);
    }
    o.insert(QStringLiteral("warnings"), QJsonArray::fromStringList(info.warnings));
    return o;
}

// The part indexes (1..P) of each branch: its inductor, then its capacitor.
std::vector<std::pair<int16_t, int16_t>> PartIndexes(const filter::Design &d)
{
    std::vector<std::pair<int16_t, int16_t>> at;
    // The counter runs across all branches and advances once per present part, so 0 marks a
    // missing part. Branches L, series LC, C give (1,0), (2,3), (0,4).
    int16_t i = 1;
    for (const filter::Branch &b : d.branches()) {
        const int16_t l = b.hasL() ? i++ : 0;
        const int16_t c = b.hasC() ? i++ : 0;
        at.push_back({l, c});
    }
    return at;
}

// One part: its name, value and the window's text; with a series its standard value too.
QJsonObject PartJson(const filter::Design &d, const filter::Design &parts, bool standard, const QString &name,
                     int16_t i)
{
    QJsonObject e{{QStringLiteral("name"), name},
                  {QStringLiteral("value"), d.value(i)},
                  {QStringLiteral("text"), filter::ValueText(i, d.koef(), d.isInd())}};
    // With a series, the same index i is read from the rounded design, so both designs must number
    // their parts the same way.
    if (standard) {
        e.insert(QStringLiteral("standard"), parts.value(i));
        e.insert(QStringLiteral("standardText"), filter::ValueText(i, parts.koef(), parts.isInd()));
    }
    return e;
}

// Each part as a flat list, as the first files of the program had it: name, kind, the arm
// of its branch, value and text, with a series the standard value too.
QJsonArray ElementsJson(const filter::Design &d, const filter::Design &parts, bool standard)
{
    const auto names = NamesOfBranches(d);
    const auto at = PartIndexes(d);
    QJsonArray elements;
    for (size_t b = 0; b < names.size(); ++b) {
        const QString connection = QLatin1String(ArmKey(d.branches()[b].arm));
        // Each branch yields its inductor, then its capacitor, and an index of 0 is skipped, so
        // only parts that exist become elements.
        for (const auto &[name, i] :
             {std::pair{names[b].inductor, at[b].first}, {names[b].capacitor, at[b].second}}) {
            if (!i)
                continue;
            QJsonObject e = PartJson(d, parts, standard, name, i);
            e.insert(QStringLiteral("kind"),
                     d.isInductor(i) ? QStringLiteral("inductor") : QStringLiteral("capacitor"));
            e.insert(QStringLiteral("connection"), connection);
            elements.append(e);
        }
    }
    return elements;
}

// The ladder's structure: each branch with its kind, arm, parts and loss resistors.
QJsonArray BranchesJson(const filter::Design &d, const filter::Design &parts, bool standard)
{
    const auto names = NamesOfBranches(d);
    const auto at = PartIndexes(d);
    QJsonArray branches;
    for (size_t b = 0; b < names.size(); ++b) {
        const filter::Branch &br = d.branches()[b];
        QJsonObject o{{QStringLiteral("name"), names[b].caption},
                      {QStringLiteral("kind"), QLatin1String(PartKey(br.part))},
                      {QStringLiteral("connection"), QLatin1String(ArmKey(br.arm))}};
        // Part objects are added only for parts the branch has. Loss keys appear only for a
        // positive loss on the calculated branch, and the standard losses below follow that same
        // test.
        if (at[b].first)
            o.insert(QStringLiteral("inductor"),
                     PartJson(d, parts, standard, names[b].inductor, at[b].first));
        if (at[b].second)
            o.insert(QStringLiteral("capacitor"),
                     PartJson(d, parts, standard, names[b].capacitor, at[b].second));
        if (br.rL > 0)
            o.insert(QStringLiteral("inductorLossOhms"), br.rL);
        if (br.gC > 0)
            o.insert(QStringLiteral("capacitorLossSiemens"), br.gC);
        // the standard parts' own losses: the same Q, their own values
        if (standard && br.rL > 0)
            o.insert(QStringLiteral("standardInductorLossOhms"), parts.branches()[b].rL);
        if (standard && br.gC > 0)
            o.insert(QStringLiteral("standardCapacitorLossSiemens"), parts.branches()[b].gC);
        branches.append(o);
    }
    return branches;
}

QJsonObject InputsJson(const filter::Design &d, const filter::Design &parts, filter::Series s)
{
    QJsonObject inputs = InfoJson(d.info());
    inputs.insert(QStringLiteral("resistance"), d.sourceOhms());
    inputs.insert(QStringLiteral("series"), SeriesLabel(s));
    // the first element of a ladder that starts with a single one
    const filter::Part first = d.branches().front().part;
    // front() needs at least one branch. Only a ladder whose first branch is a lone L or C gets
    // the "first" key; a resonator first leaves it out.
    if (first == filter::Part::L || first == filter::Part::C)
        inputs.insert(QStringLiteral("first"),
                      first == filter::Part::L ? QStringLiteral("L") : QStringLiteral("C"));
    // The key test doubles as the Q test, since InfoJson writes referenceLossDb only when a Q is
    // positive. The rounded design's own info then supplies the loss figures for the standard
    // parts.
    if (s != filter::Series::Calculated && inputs.contains(QStringLiteral("referenceLossDb"))) {
        const QJsonObject shown = InfoJson(parts.info());
        inputs.insert(QStringLiteral("standardReferenceLossDb"),
                      shown.value(QStringLiteral("referenceLossDb")));
        inputs.insert(QStringLiteral("standardDissipationLossDb"),
                      shown.value(QStringLiteral("dissipationLossDb")));
    }
    return inputs;
}

} // namespace

std::vector<BranchNames> NamesOfBranches(const filter::Design &d)
{
    std::vector<BranchNames> names;
    // Inductors and capacitors are numbered separately, each from 1, in branch order. An L in
    // branch 1 followed by a series resonator in branch 2 gives L1, then L2 and C1.
    int inductors = 0, capacitors = 0;
    for (const filter::Branch &b : d.branches()) {
        BranchNames n;
        if (b.hasL())
            n.inductor = QStringLiteral("L%1").arg(++inductors);
        if (b.hasC())
            n.capacitor = QStringLiteral("C%1").arg(++capacitors);
        // The caption is the lone part's name. For a resonator it is both names plus the circuit
        // kind, e.g. "L2, C1 (последовательный контур)".
        if (b.part == filter::Part::L)
            n.caption = n.inductor;
        else if (b.part == filter::Part::C)
            n.caption = n.capacitor;
        else
            n.caption = n.inductor + QStringLiteral(", ") + n.capacitor +
                        (b.part == filter::Part::SeriesLC ? QStringLiteral(" (последовательный контур)")
                                                          : QStringLiteral(" (параллельный контур)"));
        names.push_back(n);
    }
    return names;
}

const char *PartKey(filter::Part p)
{
    const char *const keys[] = {"inductor", "capacitor", "seriesLC", "parallelLC"};
    // Entry k is the key for Part value k.
    return keys[int(p)];
}

const char *ArmKey(filter::Arm a)
{
    return a == filter::Arm::Series ? "series" : "shunt";
}

QString TypeName(filter::FilterType t)
{
    const char *const names[] = {"ФНЧ", "ФВЧ", "Полосовой фильтр", "Режекторный фильтр"};
    return QString::fromUtf8(names[int(t)]);
}

QString ResponseName(filter::ResponseType r)
{
    const char *const names[] = {"Батерворта", "Чебышева", "Бесселя", "эллиптический (Кауэра)"};
    return QString::fromUtf8(names[int(r)]);
}

QString BandText(const filter::DesignInfo &info)
{
    if (info.type == filter::FilterType::LowPass || info.type == filter::FilterType::HighPass)
        return QStringLiteral("Fгр = ") + Hz(info.cutoffHz);
    return QStringLiteral("Fср = ") + Hz(info.centerHz) + QStringLiteral(", полоса ") + Hz(info.lowerHz) +
           QStringLiteral(" … ") + Hz(info.upperHz);
}

QByteArray TextFormat(const filter::Design &d, filter::Series s)
{
    // Values and the notes come from the rounded design; names, part indexes and arms come from
    // the calculated one.
    const filter::Design shown = Parts(d, s);
    const auto names = NamesOfBranches(d);
    const auto at = PartIndexes(d);
    QString out;
    for (size_t b = 0; b < names.size(); ++b) {
        QStringList values;
        if (at[b].first)
            values << names[b].inductor + QStringLiteral(" = ") +
                          filter::ValueText(at[b].first, shown.koef(), shown.isInd());
        if (at[b].second)
            values << names[b].capacitor + QStringLiteral(" = ") +
                          filter::ValueText(at[b].second, shown.koef(), shown.isInd());
        const QString arm = d.branches()[b].arm == filter::Arm::Series ? QStringLiteral("продольная ветвь")
                                                                       : QStringLiteral("поперечная ветвь");
        out += values.join(QStringLiteral(", ")) + QStringLiteral(" — ") + arm;
        // Only a resonator has two values. Its kind is cut from the caption: section after the
        // first '(' gives "последовательный контур)", and chopped(1) drops the closing bracket.
        if (values.size() > 1)
            out += QStringLiteral(", ") + names[b].caption.section(u'(', 1).chopped(1);
        out += u'\n';
    }
    out += filter::LoadResistanceText(d.loadOhms()) + u'\n';
    for (const QString &line : DesignNotes(shown)) // the loss figures of the parts shown
        out += line + u'\n';
    return out.toUtf8();
}

QByteArray JsonFormat(const filter::Design &d, filter::Series s)
{
    const filter::Design parts = Parts(d, s);
    // standard decides whether each part also gets its standard value and text. With the
    // calculated series, parts is d itself.
    const bool standard = s != filter::Series::Calculated;
    const QJsonObject root{{QStringLiteral("inputs"), InputsJson(d, parts, s)},
                           {QStringLiteral("sourceResistance"), d.sourceOhms()},
                           {QStringLiteral("loadResistance"), d.loadOhms()},
                           {QStringLiteral("elements"), ElementsJson(d, parts, standard)},
                           {QStringLiteral("branches"), BranchesJson(d, parts, standard)}};
    // The top level repeats the source and load resistances beside inputs. It holds both the flat
    // element list and the branch structure.
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

// One line per resistor and part from the source to the load, the columns of the first files
// first; then each part's branch (the arm alone does not tell a series resonator from a
// parallel one). The loss resistors follow their part, named after it as the values window
// names them: r of an inductor in series with it, R of a capacitor across it.
QByteArray CsvFormat(const filter::Design &d, filter::Series s)
{
    const filter::Design parts = Parts(d, s);
    const bool standard = s != filter::Series::Calculated;
    // The standard column exists only with a series. The row lambda writes it under the same
    // condition, so the header and every row keep the same column count.
    QByteArray out =
        standard ? "name,kind,connection,value,standard,branch\n" : "name,kind,connection,value,branch\n";
    const auto row = [&](const QByteArray &name, const QByteArray &kind, const QByteArray &connection,
                         const QByteArray &branch, double value, double rounded) {
        out += name + ',' + kind + ',' + connection + ',' + CsvNumber(value);
        if (standard)
            out += ',' + CsvNumber(rounded);
        out += ',' + branch + '\n';
    };
    // The source and load have no series value, so their standard column repeats the same
    // resistance.
    row("Rs", "resistor", "source", "", d.sourceOhms(), d.sourceOhms());
    const auto names = NamesOfBranches(d);
    const auto at = PartIndexes(d);
    for (size_t b = 0; b < names.size(); ++b) {
        const filter::Branch &br = d.branches()[b];
        const filter::Branch &shown = parts.branches()[b];
        const QByteArray arm = ArmKey(br.arm);
        const QByteArray branch = PartKey(br.part);
        if (at[b].first) {
            const QByteArray name = names[b].inductor.toLatin1();
            row(name, "inductor", arm, branch, d.value(at[b].first), parts.value(at[b].first));
            // An inductor's loss row follows it. rL is already a series resistance and is named r
            // plus the part name, so L1 gives rL1.
            if (br.rL > 0)
                row('r' + name, "resistor", "inductor", branch, br.rL, shown.rL);
        }
        if (at[b].second) {
            const QByteArray name = names[b].capacitor.toLatin1();
            row(name, "capacitor", arm, branch, d.value(at[b].second), parts.value(at[b].second));
            // A capacitor's loss is a conductance across it. It is written as the resistance 1/gC
            // and named R plus the part name, so C1 gives RC1; the standard column uses the
            // rounded branch's own gC.
            if (br.gC > 0)
                row('R' + name, "resistor", "capacitor", branch, 1 / br.gC, 1 / shown.gC);
        }
    }
    row("RL", "resistor", "load", "", d.loadOhms(), d.loadOhms());
    return out;
}

} // namespace formats
