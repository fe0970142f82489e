#include "coupledresonator.h"

#include "eseries.h"
#include "ladder.h"
#include "ladderwalk.h"

#include <nlopt.hpp>

#include <algorithm>
#include <cmath>
#include <functional>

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
    Response(const Capacitors &c, double l, double rs, double rl) : plan(walk::MakePlan(netOf(c, l, rs, rl)))
    {
    }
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

// The first frequency from outside, going from a towards b, where f falls below level: a scan
// in steps of step, then bisection. b when it never does.
double crossing(const std::function<double(double)> &f, double a, double b, double step, double level)
{
    const double dir = b > a ? 1 : -1;
    double outside = a;
    for (double x = a + dir * step; dir * (x - b) < 0; x += dir * step) {
        if (f(x) < level) {
            double inside = x;
            for (int i = 0; i < 60; ++i) {
                const double m = (outside + inside) / 2;
                (f(m) < level ? inside : outside) = m;
            }
            return (outside + inside) / 2;
        }
        outside = x;
    }
    return b;
}

// What the response must be: the loss A at both edges, the outermost frequencies where it
// falls below A; a Chebyshev's N zeros of loss between them and its N − 1 peaks at A.
struct Target {
    double lowerHz, upperHz, levelDb;
    int n;
    bool rippled;

    double band() const { return upperHz - lowerHz; }

    std::pair<double, double> edges(const std::function<double(double)> &loss) const
    {
        // fine enough not to step over the first dip of the ripple, about B·π²/(4N²) wide
        const double step = band() / (8.0 * n * n);
        // from where the loss is above A: a quarter of the band outside, or further out
        double below = lowerHz - band() / 4, above = upperHz + band() / 4;
        for (int k = 0; k < 16 && loss(below) < levelDb; ++k)
            below *= 0.8;
        for (int k = 0; k < 16 && loss(above) < levelDb; ++k)
            above *= 1.25;
        return {crossing(loss, below, upperHz, std::max(step, (lowerHz - below) / 4000), levelDb),
                crossing(loss, above, lowerHz, std::max(step, (above - upperHz) / 4000), levelDb)};
    }

    // How far the response is from it: the edges' misses in tenths of a per cent of the band,
    // then in dB the peaks' and the zeros' (the last N, never below 0). The zeros are looked
    // for between the ideal response's peaks on the band the edges span; zeros, when given,
    // takes their frequencies.
    std::vector<double> misses(const std::function<double(double)> &loss,
                               std::vector<double> *zeros = nullptr) const
    {
        const auto [low, high] = edges(loss);
        std::vector<double> out = {1000 * (low - lowerHz) / band(), 1000 * (high - upperHz) / band()};
        if (!rippled)
            return out;
        const double center = std::sqrt(low * high), width = (high - low) / center;
        // peak k of the ideal response (0 … N, the edges at 0 and N) on the band-pass transform
        const auto idealPeakHz = [&](int k) {
            const double omega = -std::cos(k * Pi / n) * width / 2;
            return center * (omega + std::sqrt(omega * omega + 1));
        };
        std::vector<double> at, depth;
        for (int k = 0; k < n; ++k) {
            const auto [hz, db] = extremum(loss, idealPeakHz(k), idealPeakHz(k + 1), false);
            at.push_back(hz);
            depth.push_back(db);
        }
        for (int k = 0; k + 1 < n; ++k)
            out.push_back(extremum(loss, at[size_t(k)], at[size_t(k) + 1], true).second - levelDb);
        out.insert(out.end(), depth.begin(), depth.end());
        if (zeros)
            *zeros = at;
        return out;
    }
};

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
    opt.set_min_objective([](const std::vector<double> &v, std::vector<double> &,
                             void *data) { return (*static_cast<Cost *>(data))(v); },
                          &cost);
    double best = 0;
    try {
        opt.optimize(x, best);
    } catch (const std::exception &) {
        // a run stopped by its own rounding keeps the best point it reached, which x holds
    }
    return x;
}

// The misses of every capacitor set near base, and their slopes by each capacitor's logarithm
// (forward differences), kept for the last point asked: the constraints ask twice.
struct Misses {
    std::function<std::vector<double>(const std::vector<double> &)> of;
    std::vector<double> x, value, slope; // slope: row per miss
    bool any = false;

    void at(const double *p, size_t count)
    {
        const std::vector<double> point(p, p + count);
        if (any && point == x)
            return;
        x = point;
        value = of(point);
        slope.assign(value.size() * count, 0);
        const double h = 1e-7;
        for (size_t j = 0; j < count; ++j) {
            std::vector<double> moved = point;
            moved[j] += h;
            const std::vector<double> v = of(moved);
            for (size_t i = 0; i < value.size(); ++i)
                slope[i * count + j] = (v[i] - value[i]) / h;
        }
        any = true;
    }

    // rows misses from the first, less offset, with their slopes, at x
    void rows(size_t first, size_t rows, double offset, double *result, unsigned count, const double *p,
              double *grad)
    {
        at(p, count);
        for (size_t i = 0; i < rows; ++i) {
            result[i] = value[first + i] - offset;
            if (grad)
                std::copy_n(&slope[(first + i) * count], count, grad + i * count);
        }
    }
    size_t levels = 0; // the misses that must vanish; the zeros follow them
};

// The capacitors closest to base (in their logarithms) whose response has the edges and the
// peaks exactly at the asked loss and keeps its zeros of loss, by SLSQP: the conditions are
// fewer than the capacitors, and the nearest solution keeps the start's shape elsewhere.
Capacitors equalRipple(const Capacitors &base, const Target &t,
                       const std::function<Response(const Capacitors &)> &lossOf)
{
    const size_t count = base.size();
    const auto tuned = [&](const std::vector<double> &x) {
        Capacitors c = base;
        for (size_t k = 0; k < c.size(); ++k)
            c[k] *= std::exp(x[k]);
        return c;
    };
    Misses m;
    m.of = [&](const std::vector<double> &x) {
        const Response loss = lossOf(tuned(x));
        return t.misses(std::cref(loss));
    };
    m.levels = size_t(t.n) + 1;
    nlopt::opt opt(nlopt::LD_SLSQP, unsigned(count));
    opt.set_lower_bounds(std::vector<double>(count, -0.7));
    opt.set_upper_bounds(std::vector<double>(count, 0.7));
    opt.set_min_objective(
        [](const std::vector<double> &x, std::vector<double> &grad, void *) {
            double s = 0;
            for (size_t k = 0; k < x.size(); ++k) {
                s += x[k] * x[k];
                if (!grad.empty())
                    grad[k] = 2 * x[k];
            }
            return s;
        },
        nullptr);
    opt.add_equality_mconstraint(
        [](unsigned rows, double *result, unsigned n, const double *x, double *grad, void *d) {
            static_cast<Misses *>(d)->rows(0, rows, 0, result, n, x, grad);
        },
        &m, std::vector<double>(m.levels, 1e-6));
    opt.add_inequality_mconstraint(
        [](unsigned rows, double *result, unsigned n, const double *x, double *grad, void *d) {
            auto *misses = static_cast<Misses *>(d);
            misses->rows(misses->levels, rows, 1e-4, result, n, x, grad);
        },
        &m, std::vector<double>(size_t(t.n), 0));
    opt.set_xtol_abs(1e-12);
    opt.set_maxeval(200);
    std::vector<double> x(count, 0);
    double best = 0;
    try {
        opt.optimize(x, best);
    } catch (const std::exception &) {
        // a run stopped by its own rounding keeps the best point it reached, which x holds
    }
    return tuned(x);
}

// How the finished response meets the target: the worst miss of a level and of an edge.
void measure(const Target &t, const Response &loss, CoupledResult &out)
{
    const std::vector<double> misses = t.misses(std::cref(loss));
    out.edgeErrorOfBand = std::max(std::fabs(misses[0]), std::fabs(misses[1])) / 1000;
    out.rippleErrorDb = 0;
    for (size_t k = 2; k < misses.size(); ++k)
        out.rippleErrorDb = std::max(out.rippleErrorDb, std::fabs(misses[k]));
}

} // namespace

double ResonatorInductance(double sourceOhms, double centerHz)
{
    return NearestStandard(sourceOhms / (2 * Pi * centerHz), Series::E12);
}

CoupledResult CoupledResonatorBandPass(const CoupledRequest &r)
{
    CoupledResult out;
    if (r.g.size() > size_t(MaxCoupledOrder)) {
        out.error = QStringLiteral("Фильтр на связанных резонаторах рассчитывается до %1 резонаторов")
                        .arg(MaxCoupledOrder);
        return out;
    }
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
    const Target target{r.lowerHz, r.upperHz, r.rippled ? r.rippleDb : HalfPowerDb, int(r.g.size()),
                        r.rippled};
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
        const auto [low, high] = target.edges(std::cref(loss));
        const double lo = (low - r.lowerHz) / target.band(), hi = (high - r.upperHz) / target.band();
        return lo * lo + hi * hi;
    });
    if (const NarrowBand nb = scaled(u); nb.error.isEmpty())
        c = nb.c;
    if (r.rippled)
        c = equalRipple(c, target, lossOf);
    out.net = netOf(c, l, r.sourceOhms, r.loadOhms);
    measure(target, lossOf(c), out);
    QStringList misses;
    if (out.rippleErrorDb > RippleToleranceDb)
        misses << QStringLiteral(
                      "затухание на краях и в пульсациях отличается от заданного до %1 дБ (допуск %2 дБ)")
                      .arg(QString::number(out.rippleErrorDb, 'g', 2))
                      .arg(RippleToleranceDb);
    if (out.edgeErrorOfBand > EdgeToleranceOfBand)
        misses << QStringLiteral("края полосы смещены до %1 % её ширины (допуск %2 %)")
                      .arg(QString::number(100 * out.edgeErrorOfBand, 'g', 2))
                      .arg(100 * EdgeToleranceOfBand);
    if (!misses.isEmpty())
        out.warnings << QStringLiteral("Подстройка резонаторов не достигла заданной точности: ") +
                            misses.join(QStringLiteral("; "));
    return out;
}

} // namespace filter
