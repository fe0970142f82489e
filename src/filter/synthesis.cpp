#include "synthesis.h"

#include "bandtransform.h"
#include "coupledresonator.h"
#include "elliptic.h"
#include "numbers.h"
#include "prototype.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <tuple>

namespace filter
{

namespace
{

bool positiveFinite(double x)
{
    return std::isfinite(x) && x > 0;
}

DesignOutcome refuse(const QString &why)
{
    DesignOutcome o;
    o.error = why;
    o.refusal = Refusal::Inputs;
    return o;
}

bool isBand(FilterType t)
{
    return t == FilterType::BandPass || t == FilterType::BandStop;
}

// The normalised ladder of an all-pole prototype: series inductors and shunt capacitors.
Branches allPoleBranches(const Prototype &p)
{
    Branches out;
    for (size_t k = 0; k < p.g.size(); ++k) {
        Branch b;
        const bool series = (k % 2 == 0) == p.seriesFirst;
        b.arm = series ? Arm::Series : Arm::Shunt;
        b.part = series ? Part::L : Part::C;
        (series ? b.l : b.c) = p.g[k];
        out.push_back(b);
    }
    return out;
}

// The elliptic prototype's ladder, capacitor first (shunt C, series tank L ∥ Cz, ...), or its
// dual inductor first (series L, shunt series LC of L = Cz and C = L, ...), the same numbers
// in the other role.
Branches ellipticBranches(const EllipticPrototype &e, bool capacitorFirst)
{
    Branches out;
    auto add = [&](bool inSeriesArm, Part part, long double l, long double c) {
        Branch b;
        b.arm = inSeriesArm == capacitorFirst ? Arm::Series : Arm::Shunt;
        b.part = part;
        b.l = double(l);
        b.c = double(c);
        if (!capacitorFirst) {
            // the dual: L ↔ C, series ↔ parallel
            b.part = part == Part::L ? Part::C : part == Part::C ? Part::L : Part::SeriesLC;
            b.l = double(c);
            b.c = double(l);
        }
        out.push_back(b);
    };
    for (size_t i = 0; i < e.shuntC.size() || i < e.seriesL.size(); ++i) {
        if (i < e.shuntC.size())
            add(false, Part::C, 0, e.shuntC[i]);
        if (i < e.seriesL.size()) {
            const bool tank = i < e.seriesCz.size() && e.seriesCz[i] > 0;
            add(true, tank ? Part::ParallelLC : Part::L, e.seriesL[i], tank ? e.seriesCz[i] : 0);
        }
    }
    return out;
}

// The warning of a band too narrow, or too wide, for one ladder: the spread of one kind of
// part, which grows with the ratio of centre to width either way.
QString bandSpreadWarning(const Branches &branches, const DesignInfo &info)
{
    double lo[2] = {INFINITY, INFINITY};
    double hi[2] = {0, 0};
    for (const Branch &b : branches) {
        if (b.hasL()) {
            lo[0] = std::min(lo[0], b.l);
            hi[0] = std::max(hi[0], b.l);
        }
        if (b.hasC()) {
            lo[1] = std::min(lo[1], b.c);
            hi[1] = std::max(hi[1], b.c);
        }
    }
    const double ratio[2] = {hi[0] / lo[0], hi[1] / lo[1]};
    const int worst = ratio[0] >= ratio[1] ? 0 : 1;
    if (!(ratio[worst] > NarrowBandRatio))
        return QString();
    // as many decimals as it takes to show the ratio above the bound
    int decimals = 0;
    while (decimals < 6 && !(RoundDecimals(ratio[worst], decimals) > NarrowBandRatio))
        ++decimals;
    const bool wide = info.upperHz - info.lowerHz > info.centerHz;
    return QStringLiteral("Полоса слишком %1 для этой лестничной схемы: отношение наибольшей %2 к наименьшей "
                          "%3:1 (больше %4:1). %5")
        .arg(wide ? QStringLiteral("широкая") : QStringLiteral("узкая"),
             worst == 0 ? QStringLiteral("индуктивности") : QStringLiteral("ёмкости"),
             NumberText(RoundDecimals(ratio[worst], decimals)), NumberText(NarrowBandRatio),
             wide ? QStringLiteral("Лучше подойдут отдельные фильтры нижних и верхних частот.")
             : info.type == FilterType::BandPass
                 ? QStringLiteral(
                       "Лучше подойдёт фильтр на связанных резонаторах: схема «Связанные резонаторы» "
                       "(--topology coupled).")
                 : QStringLiteral("Лучше подойдёт фильтр на связанных резонаторах."));
}

void addLosses(Branches &branches, const DesignInfo &info)
{
    const double w = 2 * Pi * info.referenceHz;
    for (Branch &b : branches) {
        b.rL = b.hasL() ? InductorLossOhms(b.l, info.qInductor, w) : 0;
        b.gC = b.hasC() ? CapacitorLossSiemens(b.c, info.qCapacitor, w) : 0;
    }
}

// The even-order Chebyshev's own load between equal-ripple poles and zeros at DC: the
// smallest ratio above 1 it reaches.
double chebyshevOwnLoad(double rippleDb)
{
    const double e2 = std::pow(10.0, rippleDb / 10) - 1;
    return 1 + 2 * e2 + 2 * std::sqrt(e2) * std::sqrt(1 + e2);
}

// The largest ratio of load to source (and of source to load) within MaxMismatchLossDb.
double largestLoadRatio()
{
    const double b = 4 * std::pow(10.0, MaxMismatchLossDb / 10) - 2;
    return (b + std::sqrt(b * b - 4)) / 2;
}

QString checkLoad(const DesignRequest &r)
{
    if (r.loadOhms == 0)
        return QString();
    const double lossDb = MismatchLossDb(r.loadOhms / r.sourceOhms);
    if (lossDb <= MaxMismatchLossDb)
        return QString();
    return QStringLiteral(
               "Нагрузка %1 Ом при сопротивлении источника %2 Ом: одно рассогласование даёт затухание "
               "%3 дБ, больше предела %4 дБ (отношение сопротивлений не больше %5:1 в ту или другую "
               "сторону)")
        .arg(QString::number(r.loadOhms, 'g', 6), QString::number(r.sourceOhms, 'g', 6),
             QString::number(lossDb, 'g', 4), QString::number(MaxMismatchLossDb),
             QString::number(largestLoadRatio(), 'g', 5));
}

QString checkBandWidth(double centerHz, double widthHz)
{
    if (widthHz >= MinRelativeBandwidth * centerHz)
        return QString();
    return QStringLiteral("Полоса шириной %1 Гц при центре %2 Гц слишком узкая для чисел двойной точности: "
                          "ширина должна быть не меньше %3 центральной частоты, то есть %4 Гц")
        .arg(QString::number(widthHz, 'g', 3), QString::number(centerHz, 'g', 6),
             QString::number(MinRelativeBandwidth), QString::number(MinRelativeBandwidth * centerHz, 'g', 3));
}

QString checkInputs(const DesignRequest &r)
{
    if (r.n < 1 || r.n > MaxOrder)
        return QStringLiteral("Порядок фильтра должен быть от 1 до %1").arg(MaxOrder);
    if (!positiveFinite(r.sourceOhms))
        return QStringLiteral("Сопротивление источника должно быть больше 0");
    if (!(std::isfinite(r.loadOhms) && r.loadOhms >= 0))
        return QStringLiteral("Сопротивление нагрузки должно быть больше 0");
    if (!(std::isfinite(r.qInductor) && r.qInductor >= 0) ||
        !(std::isfinite(r.qCapacitor) && r.qCapacitor >= 0))
        return QStringLiteral("Добротность должна быть больше 0");
    if ((r.response == ResponseType::Chebyshev || r.response == ResponseType::Elliptic) &&
        !positiveFinite(r.rippleDb))
        return QStringLiteral("Неравномерность в полосе пропускания должна быть больше 0 дБ");
    if (isBand(r.type)) {
        const bool edges = r.lowerHz > 0 || r.upperHz > 0;
        if (edges && !(positiveFinite(r.lowerHz) && positiveFinite(r.upperHz) && r.lowerHz < r.upperHz))
            return QStringLiteral("Нижняя граница полосы должна быть больше 0 и меньше верхней");
        if (!edges && !(positiveFinite(r.centerHz) && positiveFinite(r.bandwidthHz)))
            return QStringLiteral("Центральная частота и ширина полосы должны быть больше 0");
        const QString narrow =
            edges ? checkBandWidth(std::sqrt(r.lowerHz) * std::sqrt(r.upperHz), r.upperHz - r.lowerHz)
                  : checkBandWidth(r.centerHz, r.bandwidthHz);
        if (!narrow.isEmpty())
            return narrow;
    } else if (!(positiveFinite(FreqHz(r.cutoff, r.unit)) && r.unit >= 0 && r.unit <= 2)) {
        return QStringLiteral("Частота среза должна быть больше 0");
    }
    return checkLoad(r);
}

DesignInputs mappedInputs(const DesignRequest &r)
{
    DesignInputs in;
    in.n = int16_t(r.n);
    in.lowPass = r.type != FilterType::HighPass;
    in.inductorFirst = r.inductorFirst;
    in.butterworth = r.response == ResponseType::Butterworth;
    in.ripple = SingleOf(r.rippleDb);
    in.r = r.sourceOhms;
    in.f = r.cutoff;
    in.unit = r.unit;
    return in;
}

bool equalLoad(const DesignRequest &r)
{
    return r.loadOhms == 0 || std::fabs(r.loadOhms / r.sourceOhms - 1) <= 1e-12;
}

DesignOutcome unrepresentable()
{
    DesignOutcome o = refuse(QStringLiteral(
        "Значения элементов выходят за пределы рабочего диапазона (бесконечны или равны нулю)"));
    o.refusal = Refusal::Unrepresentable;
    return o;
}

DesignOutcome checked(std::optional<Design> d)
{
    if (!d)
        return unrepresentable();
    const QString outside = ValueOutOfRange(*d);
    if (outside.isEmpty())
        return DesignOutcome{std::move(d), QString(), Refusal::None};
    DesignOutcome o = refuse(outside);
    o.refusal = Refusal::ValueOutside;
    return o;
}

bool isLowOrHigh(FilterType t)
{
    return t == FilterType::LowPass || t == FilterType::HighPass;
}

bool isAllPole(ResponseType r)
{
    return r == ResponseType::Butterworth || r == ResponseType::Chebyshev;
}

// The prototype's first element in series: low-pass and the bands as asked, high-pass the
// other way (its series arm holds the capacitors).
bool seriesFirst(const DesignRequest &r)
{
    return r.inductorFirst == (r.type != FilterType::HighPass);
}

// The classic program's numbers for a design its boxes describe, with the parts' losses
// when asked; nothing for any other request, a load other than the response's own among
// them, and for a ripple whose float the classic prototype cannot take (the general
// synthesis then says why).
std::optional<DesignOutcome> classicOutcome(const DesignRequest &r)
{
    if (!isLowOrHigh(r.type) || !isAllPole(r.response) ||
        !(seriesFirst(r) || r.response == ResponseType::Butterworth))
        return std::nullopt;
    const DesignInputs in = mappedInputs(r);
    if (!PrototypeIsSound(in.n, in.butterworth, in.ripple))
        return std::nullopt;
    std::optional<Design> classic = Design::Make(in);
    if (!classic)
        return unrepresentable();
    const bool ownLoad = r.loadOhms == 0 || std::fabs(r.loadOhms / classic->loadOhms() - 1) <= 1e-12;
    if (!ownLoad)
        return std::nullopt;
    if (classic->info().rippleDb > 0)
        classic = classic->withRippleAsked(r.rippleDb);
    if (r.qInductor == 0 && r.qCapacitor == 0)
        return checked(std::move(classic));
    DesignInfo info = classic->info();
    info.qInductor = r.qInductor;
    info.qCapacitor = r.qCapacitor;
    LadderNet net = classic->net();
    addLosses(net.branches, info);
    return checked(Design::FromLadder(in, info, net));
}

// The normalised ladder of the response, and what it fixes of the design besides.
struct Prototyped {
    Branches branches;
    double loadRatio = 1;
    bool firstInSeries = true;
    DesignInfo info;     // the elliptic's stop-band loss and form
    double stopEdge = 0; // the elliptic's stop edge and zeros, normalised
    std::vector<double> zeros;
    QString error;
};

// An all-pole prototype's ladder as the request's arrangement and load took it.
Prototyped allPole(const Prototype &p)
{
    Prototyped out;
    out.error = p.error;
    out.branches = allPoleBranches(p);
    out.loadRatio = p.load;
    out.firstInSeries = p.seriesFirst;
    return out;
}

Prototyped allPolePrototype(const DesignRequest &r)
{
    const bool chebyshev = r.response == ResponseType::Chebyshev;
    double ratio = r.loadOhms / r.sourceOhms;
    if (r.loadOhms == 0)
        ratio = chebyshev && r.n % 2 == 0 ? (seriesFirst(r) ? 1 : -1) * chebyshevOwnLoad(r.rippleDb) : 1;
    if (ratio < 0)
        ratio = 1 / -ratio;
    return allPole(TerminatedPrototype(r.n, chebyshev, r.rippleDb, ratio, seriesFirst(r)));
}

Prototyped besselPrototype(const DesignRequest &r)
{
    const double ratio = equalLoad(r) ? 1 : r.loadOhms / r.sourceOhms;
    return allPole(BesselPrototype(r.n, ratio, seriesFirst(r)));
}

Prototyped ellipticPrototype(const DesignRequest &r)
{
    Prototyped out;
    // The prototype is capacitor first; the inductor-first ladder is its dual. A load the form
    // asked for cannot reach may be reached by the other, as an even Chebyshev's is.
    const double ratio = equalLoad(r) ? 1 : r.loadOhms / r.sourceOhms;
    bool inSeries = seriesFirst(r);
    EllipticResult e = EllipticLowPass(r.n, r.rippleDb, r.stopbandDb, inSeries ? 1 / ratio : ratio);
    if (!e.prototype && ratio != 1) {
        EllipticResult other = EllipticLowPass(r.n, r.rippleDb, r.stopbandDb, inSeries ? ratio : 1 / ratio);
        if (other.prototype) {
            e = std::move(other);
            inSeries = !inSeries;
        }
    }
    if (!e.prototype) {
        out.error = e.error;
        return out;
    }
    out.firstInSeries = inSeries;
    out.branches = ellipticBranches(*e.prototype, !inSeries);
    out.loadRatio = double(inSeries ? 1 / e.prototype->loadOhms : e.prototype->loadOhms);
    out.stopEdge = double(e.prototype->stopEdge);
    for (long double z : e.prototype->zeros)
        out.zeros.push_back(double(z));
    DesignInfo &info = out.info;
    info.stopDb = r.stopbandDb;
    info.modifiedEven = e.prototype->modifiedEven;
    return out;
}

// The two frequencies of a band whose prototype frequency is ±omega: geometric about the
// centre, omega widths apart for a band-pass, 1/omega widths for a band-stop.
std::pair<double, double> bandPair(const DesignInfo &info, double widthHz, double omega)
{
    std::pair<double, double> edges;
    BandEdges(info.centerHz, info.type == FilterType::BandPass ? widthHz * omega : widthHz / omega,
              edges.first, edges.second);
    return edges;
}

// The elliptic's stop band and zeros at the real frequencies, once the band is known.
void placeEllipticFrequencies(const Prototyped &p, double widthHz, DesignInfo &info)
{
    if (!isBand(info.type)) {
        const bool low = info.type == FilterType::LowPass;
        const double fc = info.cutoffHz;
        info.stopEdgeHz = low ? fc * p.stopEdge : fc / p.stopEdge;
        for (double z : p.zeros)
            info.zerosHz.push_back(low ? fc * z : fc / z);
    } else {
        std::tie(info.stopLowerHz, info.stopUpperHz) = bandPair(info, widthHz, p.stopEdge);
        for (double z : p.zeros) {
            const auto [lower, upper] = bandPair(info, widthHz, z);
            info.zerosHz.push_back(lower);
            info.zerosHz.push_back(upper);
        }
    }
    std::sort(info.zerosHz.begin(), info.zerosHz.end());
}

Prototyped prototyped(const DesignRequest &r)
{
    switch (r.response) {
    case ResponseType::Butterworth:
    case ResponseType::Chebyshev:
        return allPolePrototype(r);
    case ResponseType::Bessel:
        return besselPrototype(r);
    case ResponseType::Elliptic:
        return ellipticPrototype(r);
    }
    return {};
}

// The scaling of the prototype to the band: ωc for a low- or high-pass, ω0 and the width
// for a band.
struct Scale {
    double wc = 0, w0 = 0, bw = 0;
};

Scale bandOf(const DesignRequest &r, DesignInfo &info)
{
    Scale s;
    if (!isBand(r.type)) {
        info.cutoffHz = FreqHz(r.cutoff, r.unit);
        info.referenceHz = info.cutoffHz;
        s.wc = Omega(r.cutoff, r.unit);
        return s;
    }
    if (r.lowerHz > 0) {
        info.lowerHz = r.lowerHz;
        info.upperHz = r.upperHz;
        info.centerHz = std::sqrt(r.lowerHz * r.upperHz);
    } else {
        info.centerHz = r.centerHz;
        BandEdges(r.centerHz, r.bandwidthHz, info.lowerHz, info.upperHz);
    }
    s.w0 = 2 * Pi * info.centerHz;
    // the width as given, not the difference of two edges far above it
    s.bw = 2 * Pi * (r.lowerHz > 0 ? info.upperHz - info.lowerHz : r.bandwidthHz);
    info.referenceHz = info.centerHz;
    return s;
}

DesignOutcome generalOutcome(const DesignRequest &r)
{
    const bool rippled = r.response == ResponseType::Chebyshev || r.response == ResponseType::Elliptic;
    // the classic numbers take any ripple their prototype holds; the others stop here
    if (rippled && !(r.rippleDb < 100))
        return refuse(QStringLiteral("Неравномерность в полосе пропускания должна быть меньше 100 дБ"));
    Prototyped p = prototyped(r);
    if (!p.error.isEmpty())
        return refuse(p.error);
    DesignInfo &info = p.info;
    info.type = r.type;
    info.response = r.response;
    info.n = r.n;
    info.rippleDb = rippled ? r.rippleDb : 0;
    info.qInductor = r.qInductor;
    info.qCapacitor = r.qCapacitor;
    info.ownLoad = r.loadOhms == 0 || equalLoad(r);
    const Scale scale = bandOf(r, info);
    if (r.response == ResponseType::Elliptic)
        placeEllipticFrequencies(p, scale.bw / (2 * Pi), info);

    LadderNet net;
    net.rs = r.sourceOhms;
    net.rl = r.sourceOhms * p.loadRatio;
    for (const Branch &b : p.branches)
        addTransformed(net.branches, b, r.type, r.sourceOhms, scale.wc, scale.w0, scale.bw);
    addLosses(net.branches, info);
    if (isBand(r.type)) {
        const QString warning = bandSpreadWarning(net.branches, info);
        if (!warning.isEmpty())
            info.warnings << warning;
    }
    DesignInputs in = mappedInputs(r);
    if (isBand(r.type)) {
        in.f = info.centerHz;
        in.unit = 2;
    }
    // the arrangement the prototype took (an even order's load may have chosen it)
    in.inductorFirst = isLowOrHigh(r.type) ? net.branches.front().part == Part::L : p.firstInSeries;
    return checked(Design::FromLadder(in, info, net));
}

// The coupled resonators from the response's equal-load prototype: its end couplings match
// any load, the even Chebyshev's included, so the load asked for costs nothing at the centre.
DesignOutcome coupledOutcome(const DesignRequest &r)
{
    if (r.type != FilterType::BandPass)
        return refuse(QStringLiteral("Фильтр на связанных резонаторах бывает только полосовым"));
    if (r.response == ResponseType::Elliptic)
        return refuse(QStringLiteral("Фильтр на связанных резонаторах рассчитывается с характеристиками "
                                     "Батерворта, Чебышева и Бесселя; эллиптический — только лестницей"));
    if (!(std::isfinite(r.resonatorInductance) && r.resonatorInductance >= 0))
        return refuse(QStringLiteral("Индуктивность резонаторов должна быть больше 0"));
    if (r.response == ResponseType::Chebyshev && !(r.rippleDb < 100))
        return refuse(QStringLiteral("Неравномерность в полосе пропускания должна быть меньше 100 дБ"));
    DesignRequest own = r;
    own.loadOhms = 0;
    const Prototyped p = prototyped(own);
    if (!p.error.isEmpty())
        return refuse(p.error);
    DesignInfo info;
    info.type = r.type;
    info.response = r.response;
    info.n = r.n;
    info.rippleDb = r.response == ResponseType::Chebyshev ? r.rippleDb : 0;
    info.qInductor = r.qInductor;
    info.qCapacitor = r.qCapacitor;
    info.ownLoad = equalLoad(r);
    bandOf(r, info);

    CoupledRequest c;
    for (const Branch &b : p.branches)
        c.g.push_back(b.arm == Arm::Series ? b.l : b.c);
    c.gLoad = p.branches.back().arm == Arm::Shunt ? p.loadRatio : 1 / p.loadRatio;
    c.lowerHz = info.lowerHz;
    c.upperHz = info.upperHz;
    c.sourceOhms = r.sourceOhms;
    c.loadOhms = r.loadOhms > 0 ? r.loadOhms : r.sourceOhms;
    c.rippled = r.response == ResponseType::Chebyshev;
    c.rippleDb = r.rippleDb;
    c.inductance = r.resonatorInductance;
    CoupledResult made = CoupledResonatorBandPass(c);
    if (!made.error.isEmpty())
        return refuse(made.error);
    info.warnings << made.warnings;
    addLosses(made.net.branches, info);
    DesignInputs in = mappedInputs(r);
    in.f = info.centerHz;
    in.unit = 2;
    in.inductorFirst = false;
    return checked(Design::FromLadder(in, info, made.net));
}

} // namespace

void BandEdges(double centerHz, double bandwidthHz, double &lowerHz, double &upperHz)
{
    // the upper edge is a sum of positive terms; the lower one follows from lower·upper = f0²
    // instead of the difference sqrt(f0² + (B/2)²) − B/2, which loses it to cancellation
    // when the band is much wider than its centre
    const double half = bandwidthHz / 2;
    upperHz = std::hypot(centerHz, half) + half;
    lowerHz = centerHz * (centerHz / upperHz);
}

QString ValueOutOfRange(const Design &d)
{
    const auto fits = [](double x) { return x >= SmallestValue && x <= LargestValue; };
    const auto outside = [](const QString &name, double x, const QString &unit) {
        return QStringLiteral(
                   "%1 = %2 %3: вне диапазона от %4 до %5, который переносят числа двойной точности")
            .arg(name, QString::number(x, 'g', 3), unit, QString::number(SmallestValue),
                 QString::number(LargestValue));
    };
    if (!fits(d.sourceOhms()))
        return outside(QStringLiteral("R вх."), d.sourceOhms(), QStringLiteral("Ом"));
    if (!fits(d.loadOhms()))
        return outside(QStringLiteral("R вых."), d.loadOhms(), QStringLiteral("Ом"));
    int inductors = 0, capacitors = 0;
    for (const Branch &b : d.branches()) {
        // parts counted per kind from the source, as every window names them
        if (b.hasL()) {
            const QString name = QStringLiteral("L%1").arg(++inductors);
            if (!fits(b.l))
                return outside(name, b.l, QStringLiteral("Гн"));
            if (b.rL > 0 && !fits(b.rL))
                return outside(QStringLiteral("r") + name, b.rL, QStringLiteral("Ом"));
        }
        if (b.hasC()) {
            const QString name = QStringLiteral("C%1").arg(++capacitors);
            if (!fits(b.c))
                return outside(name, b.c, QStringLiteral("Ф"));
            if (b.gC > 0 && !fits(b.gC))
                return outside(QStringLiteral("G") + name, b.gC, QStringLiteral("См"));
        }
    }
    return QString();
}

double MismatchLossDb(double loadOverSource)
{
    const double r = loadOverSource;
    // (1 + r)² / (4r) in logarithms, so neither a huge nor a tiny ratio overflows
    return 20 * std::log10(1 + r) - 10 * std::log10(4.0) - 10 * std::log10(r);
}

DesignOutcome MakeDesign(const DesignRequest &r)
{
    const QString wrong = checkInputs(r);
    if (!wrong.isEmpty())
        return refuse(wrong);
    std::optional<DesignOutcome> made;
    if (r.topology == Topology::Coupled)
        made = coupledOutcome(r);
    else
        made = classicOutcome(r);
    if (!made)
        made = generalOutcome(r);
    if (made->design)
        made->design = made->design->withTexts(r.texts);
    return *made;
}

} // namespace filter
