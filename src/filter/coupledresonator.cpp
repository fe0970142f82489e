#include "coupledresonator.h"

#include "eseries.h"
#include "ladder.h"
#include "ladderwalk.h"

#include <nlopt.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

namespace filter
{

namespace
{

const double HalfPowerDb = 10 * std::log10(2.0);
constexpr double RippleToleranceDb = 0.01;
constexpr double EdgeToleranceOfBand = 0.001;

QString henries(double l)
{
    return QStringLiteral("%1 Гн").arg(QString::number(l, 'g', 4));
}

// The capacitors in the order from the source: end coupling, resonator 1, coupling 1–2,
// resonator 2, …, resonator N, end coupling; 2N + 1 of them.
using Capacitors = std::vector<double>;

LadderNet netOf(const Capacitors &c, double l, double rs, double rl)
{
    LadderNet net;
    net.rs = rs;
    net.rl = rl;
    for (size_t k = 0; k < c.size(); ++k) {
        Branch b;
        const bool coupling = k % 2 == 0;
        b.arm = coupling ? Arm::Series : Arm::Shunt;
        b.part = coupling ? Part::C : Part::ParallelLC;
        b.l = coupling ? 0 : l;
        b.c = c[k];
        net.branches.push_back(b);
    }
    return net;
}

// The loss of one set of capacitors, by the ladder walk every window uses.
struct Response {
    walk::Plan plan;
    Response(const Capacitors &c, double l, double rs, double rl) : plan(walk::MakePlan(netOf(c, l, rs, rl))) {}
    double operator()(double hz) const { return walk::ScaledLossDb(plan, 2 * Pi * hz); }
};

struct NarrowBand {
    Capacitors c;
    QString error;
};

// The end coupling to a termination of conductance ga: the series capacitor that shows the
// resonator the inverter's J through it, and the shunt capacitance it adds there.
struct EndCoupling {
    double series = 0, shunt = 0;
};

EndCoupling endCoupling(double j, double ga, double w0)
{
    const double ratio = j / ga;
    EndCoupling e;
    e.series = j / (w0 * std::sqrt(1 - ratio * ratio));
    const double x = w0 * e.series / ga;
    e.shunt = e.series / (1 + x * x);
    return e;
}

// The textbook start: admittance inverters J01 = √(GA·b·w/(g0·g1)), Jk,k+1 = b·w/√(gk·gk+1),
// JN,N+1 = √(GB·b·w/(gN·gN+1)) for resonators of slope b = ω0·C at the fractional width w,
// each made of a series capacitor whose negative shunt arms the resonators' capacitors absorb.
NarrowBand narrowBand(const CoupledRequest &r, double l, double centerHz, double w)
{
    NarrowBand out;
    const size_t n = r.g.size();
    const double w0 = 2 * Pi * centerHz;
    const double cr = 1 / (w0 * w0 * l);
    const double b = w0 * cr;
    const double ga = 1 / r.sourceOhms, gb = 1 / r.loadOhms;
    const double j01 = std::sqrt(ga * b * w / r.g.front());
    const double jn = std::sqrt(gb * b * w / (r.g.back() * r.gLoad));
    if (!(j01 < ga) || !(jn < gb)) {
        const double least =
            std::max(r.sourceOhms * w / (w0 * r.g.front()), r.loadOhms * w / (w0 * r.g.back() * r.gLoad));
        out.error = QStringLiteral("Индуктивность резонаторов %1 слишком мала для этой полосы: концевые "
                                   "конденсаторы не передадут мощность источника в нагрузку; нужно больше %2")
                        .arg(henries(l), henries(least));
        return out;
    }
    const EndCoupling in = endCoupling(j01, ga, w0), outEnd = endCoupling(jn, gb, w0);
    out.c.assign(2 * n + 1, 0);
    out.c.front() = in.series;
    out.c.back() = outEnd.series;
    for (size_t k = 1; k < n; ++k)
        out.c[2 * k] = b * w / std::sqrt(r.g[k - 1] * r.g[k]) / w0;
    for (size_t k = 0; k < n; ++k) {
        const double left = k == 0 ? in.shunt : out.c[2 * k];
        const double right = k + 1 == n ? outEnd.shunt : out.c[2 * k + 2];
        out.c[2 * k + 1] = cr - left - right;
        if (!(out.c[2 * k + 1] > 0)) {
            out.error = QStringLiteral("Индуктивность резонаторов %1 слишком велика для этой полосы: ёмкость "
                                       "резонатора %2 получается отрицательной или нулевой (%3 Ф); подойдёт, "
                                       "например, %4")
                            .arg(henries(l))
                            .arg(k + 1)
                            .arg(QString::number(out.c[2 * k + 1], 'g', 3),
                                 henries(ResonatorInductance(r.sourceOhms, centerHz)));
            return out;
        }
    }
    return out;
}

// One extremum of f in [a, b], where f has one: golden-section search, its place and value.
std::pair<double, double> extremum(const std::function<double(double)> &f, double a, double b, bool maximum)
{
    const double sign = maximum ? -1 : 1;
    const double ratio = (std::sqrt(5.0) - 1) / 2;
    double x1 = b - ratio * (b - a), x2 = a + ratio * (b - a);
    double f1 = sign * f(x1), f2 = sign * f(x2);
    for (int i = 0; i < 48; ++i) {
        if (f1 < f2) {
            b = x2;
            x2 = x1;
            f2 = f1;
            x1 = b - ratio * (b - a);
            f1 = sign * f(x1);
        } else {
            a = x1;
            x1 = x2;
            f1 = f2;
            x2 = a + ratio * (b - a);
            f2 = sign * f(x2);
        }
    }
    return f1 < f2 ? std::pair{x1, sign * f1} : std::pair{x2, sign * f2};
}

// The frequency where f crosses level between a and b, by bisection.
double crossing(const std::function<double(double)> &f, double a, double b, double level)
{
    const bool aboveAtA = f(a) > level;
    for (int i = 0; i < 80; ++i) {
        const double m = (a + b) / 2;
        ((f(m) > level) == aboveAtA ? a : b) = m;
    }
    return (a + b) / 2;
}

// What the response must be: the loss A at both edges; a Chebyshev's N zeros of loss in the
// band and its N − 1 peaks between them at A.
struct Target {
    double lowerHz, upperHz, centerHz, width, levelDb;
    int n;
    bool rippled;

    // The ideal response's peak k (0 … N, the edges at 0 and N) on the band-pass transform.
    double idealPeakHz(int k) const
    {
        const double omega = -std::cos(k * Pi / n) * width / 2;
        return centerHz * (omega + std::sqrt(omega * omega + 1));
    }

    // How far the response is from it: the misses in dB, the edges first.
    std::vector<double> misses(const std::function<double(double)> &loss, std::vector<double> *zeros = nullptr) const
    {
        std::vector<double> out = {loss(lowerHz) - levelDb, loss(upperHz) - levelDb};
        if (!rippled)
            return out;
        std::vector<double> at;
        for (int k = 0; k < n; ++k) {
            const auto [hz, db] = extremum(loss, idealPeakHz(k), idealPeakHz(k + 1), false);
            at.push_back(hz);
            out.push_back(db);
        }
        for (int k = 0; k + 1 < n; ++k)
            out.push_back(extremum(loss, at[size_t(k)], at[size_t(k) + 1], true).second - levelDb);
        if (zeros)
            *zeros = at;
        return out;
    }
};

double sumOfSquares(const std::vector<double> &v)
{
    double s = 0;
    for (double x : v)
        s += x * x;
    return s;
}

using Cost = std::function<double(const std::vector<double> &)>;

// Minimises cost over x within ±bound of 0 by BOBYQA: derivative-free, deterministic, and
// at home with the few smooth variables here.
std::vector<double> minimise(size_t count, double bound, double step, Cost cost)
{
    nlopt::opt opt(nlopt::LN_BOBYQA, unsigned(count));
    opt.set_lower_bounds(std::vector<double>(count, -bound));
    opt.set_upper_bounds(std::vector<double>(count, bound));
    opt.set_initial_step(step);
    opt.set_ftol_abs(1e-16);
    opt.set_xtol_abs(1e-13);
    opt.set_maxeval(int(400 * count + 400));
    std::vector<double> x(count, 0);
    opt.set_min_objective(
        [](const std::vector<double> &v, std::vector<double> &, void *data) {
            return (*static_cast<Cost *>(data))(v);
        },
        &cost);
    double best = 0;
    try {
        opt.optimize(x, best);
    } catch (const std::exception &) {
        // a run stopped by its own rounding keeps the best point it reached, which x holds
    }
    return x;
}

// How the finished response meets the target: the worst miss of a level and of an edge.
void measure(const Target &t, const Response &loss, CoupledResult &out)
{
    std::vector<double> zeros;
    const std::vector<double> misses = t.misses(std::cref(loss), &zeros);
    for (double m : misses)
        out.rippleErrorDb = std::max(out.rippleErrorDb, std::fabs(m));
    const double lowIn = t.rippled ? zeros.front() : t.centerHz;
    const double highIn = t.rippled ? zeros.back() : t.centerHz;
    const double band = t.upperHz - t.lowerHz;
    const double lower = crossing(std::cref(loss), t.lowerHz - band / 4, lowIn, t.levelDb);
    const double upper = crossing(std::cref(loss), highIn, t.upperHz + band / 4, t.levelDb);
    out.edgeErrorOfBand = std::max(std::fabs(lower - t.lowerHz), std::fabs(upper - t.upperHz)) / band;
}

} // namespace

double ResonatorInductance(double sourceOhms, double centerHz)
{
    return NearestStandard(sourceOhms / (2 * Pi * centerHz), Series::E12);
}

CoupledResult CoupledResonatorBandPass(const CoupledRequest &r)
{
    CoupledResult out;
    const double centerHz = std::sqrt(r.lowerHz * r.upperHz);
    const double width = (r.upperHz - r.lowerHz) / centerHz;
    if (!(width <= MaxCoupledFractionalBandwidth)) {
        out.error = QStringLiteral("Полоса шириной %1 % центральной частоты слишком широка для связанных "
                                   "резонаторов (не больше %2 %); подойдёт лестничная схема")
                        .arg(QString::number(100 * width, 'g', 3))
                        .arg(100 * MaxCoupledFractionalBandwidth);
        return out;
    }
    const double l = r.inductance > 0 ? r.inductance : ResonatorInductance(r.sourceOhms, centerHz);
    out.inductance = l;
    const NarrowBand start = narrowBand(r, l, centerHz, width);
    if (!start.error.isEmpty()) {
        out.error = start.error;
        return out;
    }
    const Target target{r.lowerHz, r.upperHz, centerHz, width, r.rippled ? r.rippleDb : HalfPowerDb,
                        int(r.g.size()), r.rippled};
    const auto lossOf = [&](const Capacitors &c) { return Response(c, l, r.sourceOhms, r.loadOhms); };

    // First the centre and the width the formulas are given, so that the edges fall where
    // asked; then, for an equal ripple, every capacitor on its own.
    Capacitors c = start.c;
    const auto scaled = [&](const std::vector<double> &u) {
        return narrowBand(r, l, centerHz * std::exp(u[0]), width * std::exp(u[1]));
    };
    const std::vector<double> u = minimise(2, 0.5, 0.01, [&](const std::vector<double> &u) {
        const NarrowBand nb = scaled(u);
        if (!nb.error.isEmpty())
            return 1e12;
        const Response loss = lossOf(nb.c);
        const double lo = loss(r.lowerHz) - target.levelDb, hi = loss(r.upperHz) - target.levelDb;
        return lo * lo + hi * hi;
    });
    if (const NarrowBand nb = scaled(u); nb.error.isEmpty())
        c = nb.c;
    if (r.rippled) {
        const Capacitors base = c;
        const auto tuned = [&](const std::vector<double> &x) {
            Capacitors t = base;
            for (size_t k = 0; k < t.size(); ++k)
                t[k] *= std::exp(x[k]);
            return t;
        };
        const std::vector<double> x = minimise(c.size(), 0.7, 0.002, [&](const std::vector<double> &x) {
            const Response loss = lossOf(tuned(x));
            return sumOfSquares(target.misses(std::cref(loss)));
        });
        c = tuned(x);
    }
    out.net = netOf(c, l, r.sourceOhms, r.loadOhms);
    measure(target, lossOf(c), out);
    if (out.rippleErrorDb > RippleToleranceDb || out.edgeErrorOfBand > EdgeToleranceOfBand)
        out.warnings << QStringLiteral("Подстройка резонаторов не достигла заданной точности: отклонение "
                                       "затухания до %1 дБ (допуск %2 дБ), краёв полосы до %3 % ширины "
                                       "полосы (допуск %4 %)")
                            .arg(QString::number(out.rippleErrorDb, 'g', 2))
                            .arg(RippleToleranceDb)
                            .arg(QString::number(100 * out.edgeErrorOfBand, 'g', 2))
                            .arg(100 * EdgeToleranceOfBand);
    return out;
}

} // namespace filter
