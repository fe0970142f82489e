#include "elliptic.h"
#include "polyroots.h"
#include "prototype.h"

#include "ladderwalk.h"

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <complex>

// The approximation follows Orfanidis' formulation of the elliptic rational function
// (Landen sequences for the Jacobi functions, the degree equation solved through the nome),
// all in long double. Even orders are turned into the modified form by a bilinear map of
// w^2 that takes the lowest reflection zero to DC and the highest transmission zero to
// infinity while keeping the pass-band edge, so ripple and attenuation stay exact.
//
// The ladder comes from the input admittance Y = (E + F) / (E - F) of the Feldtkeller pair
// (E from the poles, F from the reflection zeros, both monic) by zero shifting: before each
// tank the shunt capacitor is removed only in part, so that the rest of the admittance
// vanishes at the tank's zero; the tank is then removed whole as a pole of the impedance.
// The last shunt capacitor (odd N), or the last capacitor and the plain inductor (even N),
// take what is left, which must be the 1 ohm load. The zeros are extracted highest first,
// then from the lowest up (extractionOrder); if that ladder fails, other orders are tried.
// Every ladder is judged by its own loss at the ripple peaks, the stop-band minima and the
// reflection zeros before it is given out.

namespace filter
{
namespace
{

using Real = long double;
using Complex = std::complex<Real>;

constexpr Real PiL = 3.141592653589793238462643383279502884L;

// The tolerance of the self-check: every peak, minimum and DC loss of the finished ladder
// within this many dB of its design value.
constexpr Real CheckToleranceDb = 1e-5L;

struct Modulus {
    Real k = 0;
    Real kp = 1; // the complementary modulus, kept apart: one of the two is often tiny
};

// Descending Landen moduli k1, k2, ... down to where sn and cd equal sin and cos.
std::vector<Real> landenSequence(Modulus m)
{
    std::vector<Real> v;
    while (m.k > 1e-12L && v.size() < 64) {
        const Real onePlus = 1 + m.kp;
        m = {(m.k / onePlus) * (m.k / onePlus), 2 * std::sqrt(m.kp) / onePlus};
        v.push_back(m.k);
    }
    return v;
}

// cd(u K, k) for real or complex u, from cos(u pi / 2) by ascending the Landen sequence.
template <class T> T cdOf(T u, const std::vector<Real> &landen)
{
    T w = std::cos(u * (PiL / 2));
    for (auto v = landen.rbegin(); v != landen.rend(); ++v)
        w = (Real(1) + *v) * w / (Real(1) + *v * w * w);
    return w;
}

// The nome q = exp(-pi K'/K) of a small modulus, from its series in lambda.
Real nomeOfSmall(Modulus m)
{
    const Real rootKp = std::sqrt(m.kp);
    const Real oneMinusRoot = (m.k * m.k) / ((1 + m.kp) * (1 + rootKp)); // 1 - sqrt(k'), no cancellation
    const Real l = oneMinusRoot / (2 * (1 + rootKp));
    const Real l4 = l * l * l * l;
    return l * (1 + l4 * (2 + l4 * (15 + l4 * (150 + l4 * 1707))));
}

// k and k' of the nome q, from the theta products.
Modulus modulusOfNome(Real q)
{
    Real k = 4 * std::sqrt(q);
    Real kp = 1;
    Real odd = q; // q^(2m - 1)
    for (int m = 1; m < 10000 && odd > 1e-24L; ++m) {
        const Real even = odd * q;
        const Real ratio = (1 + even) / (1 + odd);
        const Real ratioP = (1 - odd) / (1 + odd);
        k *= ratio * ratio * ratio * ratio;
        kp *= ratioP * ratioP * ratioP * ratioP;
        odd = even * q;
    }
    return {k, kp};
}

Real dbToEpsilonSquared(double db)
{
    return std::expm1(Real(db) * std::log(Real(10)) / 10);
}

// The response, as frequencies on the w axis (normalised, pass-band edge 1).
struct Approximation {
    std::vector<Complex> poles;   // one of each conjugate pair (Im > 0), and the real poles
    std::vector<Real> reflection; // finite reflection zeros above DC
    std::vector<Real> zeros;      // finite transmission zeros, ascending
    std::vector<Real> passPeaks;  // where the loss reaches the ripple
    std::vector<Real> stopMinima; // where the loss falls to the stop-band attenuation
    Real stopEdge = 0;
};

Approximation ellipticApproximation(int n, double rippleDb, double stopDb)
{
    const Real epsP2 = dbToEpsilonSquared(rippleDb);
    const Real k1 = std::sqrt(epsP2 / dbToEpsilonSquared(stopDb));
    const Modulus m1{k1, std::sqrt((1 - k1) * (1 + k1))};

    // the degree equation: K'/K = K1'/(N K1), so the nome of k is the N-th root of k1's
    const Modulus m = modulusOfNome(std::pow(nomeOfSmall(m1), 1 / Real(n)));
    const std::vector<Real> landen = landenSequence(m);

    // v0 = asn(j / epsP, k1) / (j N K1), through the Landen sequence of k1 in real numbers
    Real y = 1 / std::sqrt(epsP2);
    Real previous = k1;
    for (Real v : landenSequence(m1)) {
        y = y / (1 + std::sqrt(1 + y * y * previous * previous)) * 2 / (1 + v);
        previous = v;
    }
    const Real v0 = 2 / PiL * std::asinh(y) / n;

    Approximation a;
    const int pairs = n / 2;
    for (int i = 1; i <= pairs; ++i) {
        const Real zeta = cdOf(Real(2 * i - 1) / n, landen);
        a.reflection.push_back(zeta);
        a.zeros.push_back(1 / (m.k * zeta));
        const Complex w = cdOf(Complex(Real(2 * i - 1) / n, -v0), landen);
        a.poles.push_back(Complex(0, 1) * w);
        const Real peak = cdOf(Real(2 * i - 2) / n, landen);
        a.passPeaks.push_back(peak);
        a.stopMinima.push_back(1 / (m.k * peak));
    }
    if (n % 2 == 1) {
        Real t = std::sinh(v0 * PiL / 2); // sn(j v0 K, k) = j t
        for (auto v = landen.rbegin(); v != landen.rend(); ++v)
            t = (1 + *v) * t / (1 - *v * t * t);
        a.poles.push_back(-t);
        const Real peak = cdOf(Real(n - 1) / n, landen);
        a.passPeaks.push_back(peak);
        a.stopMinima.push_back(1 / (m.k * peak));
    }
    std::reverse(a.reflection.begin(), a.reflection.end());
    a.stopEdge = 1 / m.k;
    return a;
}

// The modified even form: w^2 -> W^2 by the bilinear map with the lowest reflection zero
// going to 0, the highest transmission zero to infinity and the pass-band edge staying at 1.
// Points the map sends below zero (the old DC peak and the minimum at infinity) drop out.
Approximation modifiedEven(const Approximation &a)
{
    const Real low = a.reflection.front() * a.reflection.front();
    const Real high = a.zeros.back() * a.zeros.back();
    const Real beta = (1 - low) / (high - 1);
    const auto mapSquare = [&](auto x) { return (x - low) / (beta * (high - x)); };
    const auto mapFrequency = [&](Real w) { return std::sqrt(mapSquare(w * w)); };

    Approximation b;
    for (const Complex &p : a.poles) {
        const Complex s = -std::sqrt(-mapSquare(-p * p)); // the root in the left half-plane
        b.poles.push_back(s.imag() < 0 ? std::conj(s) : s);
    }
    for (size_t i = 1; i < a.reflection.size(); ++i)
        b.reflection.push_back(mapFrequency(a.reflection[i]));
    for (size_t i = 0; i + 1 < a.zeros.size(); ++i)
        b.zeros.push_back(mapFrequency(a.zeros[i]));
    for (Real w : a.passPeaks)
        if (w * w > low)
            b.passPeaks.push_back(mapFrequency(w));
    for (Real w : a.stopMinima)
        if (w * w < high)
            b.stopMinima.push_back(mapFrequency(w));
    b.stopEdge = mapFrequency(a.stopEdge);
    return b;
}

// Zero shifting loses many digits on the way when the stop band comes close to the pass
// band, so it runs in quadruple precision where the compiler has it.
#if defined(__SIZEOF_FLOAT128__)
__extension__ typedef __float128 Wide;
#else
using Wide = long double;
#endif
using WidePoly = std::vector<Wide>; // coefficients of s^0, s^1, ...

WidePoly multiply(const WidePoly &a, const WidePoly &b)
{
    WidePoly c(a.size() + b.size() - 1, 0);
    for (size_t i = 0; i < a.size(); ++i)
        for (size_t j = 0; j < b.size(); ++j)
            c[i + j] += a[i] * b[j];
    return c;
}

// p(jw) = re + j im
struct AxisValue {
    Wide re = 0;
    Wide im = 0;
};

AxisValue valueOnAxis(const WidePoly &p, Wide w)
{
    AxisValue v;
    Wide power = 1; // w^k
    for (size_t k = 0; k < p.size(); ++k) {
        const Wide term = (k % 4 < 2 ? 1 : -1) * p[k] * power;
        (k % 2 == 0 ? v.re : v.im) += term;
        power *= w;
    }
    return v;
}

// Re(a / (jw b)), the capacitance or the residue met at jw
Wide realOverJw(AxisValue a, AxisValue b, Wide w)
{
    const Wide re = -w * b.im;
    const Wide im = w * b.re;
    return (a.re * re + a.im * im) / (re * re + im * im);
}

// p / (s^2 + w^2), from the lowest coefficient up; the remainder, which the caller has made
// vanish, falls off the top.
WidePoly divideByResonance(const WidePoly &p, Wide w)
{
    const int degree = int(p.size()) - 1;
    WidePoly q(size_t(std::max(degree - 1, 1)), 0);
    for (int j = 0; j <= degree - 2; ++j)
        q[size_t(j)] = (p[size_t(j)] - (j >= 2 ? q[size_t(j - 2)] : 0)) / (w * w);
    return q;
}

WidePoly trimmed(WidePoly p)
{
    while (p.size() > 1 && p.back() == 0)
        p.pop_back();
    return p;
}

struct Ladder {
    std::vector<Real> shuntC;
    std::vector<Real> seriesL;
    std::vector<Real> seriesCz;
    std::vector<Real> zeros;
    Real loadOhms = 1;
};

bool allPositive(const std::vector<Real> &values)
{
    return std::all_of(values.begin(), values.end(), PositiveFinite<Real>);
}

// Every element above 0; the last series arm of an even ladder has no capacitor.
bool isRealisable(const Ladder &ladder)
{
    const size_t tanks = ladder.zeros.size();
    return allPositive(ladder.shuntC) && allPositive(ladder.seriesL) &&
           std::all_of(ladder.seriesCz.begin(), ladder.seriesCz.begin() + long(tanks),
                       PositiveFinite<Real>) &&
           PositiveFinite(ladder.loadOhms);
}

// Zero shifting of Y = num / den, one tank per zero in the order given. Elements come out
// with whatever sign the order gives them; nullopt when the division breaks down.
std::optional<Ladder> synthesise(WidePoly num, WidePoly den, const std::vector<Real> &zeros,
                                 bool endsInInductor)
{
    Ladder ladder;
    for (Real zero : zeros) {
        const Wide w = zero;
        const Wide c = realOverJw(valueOnAxis(num, w), valueOnAxis(den, w), w);
        WidePoly rest = num;
        for (size_t i = 0; i < den.size(); ++i)
            rest[i + 1] -= c * den[i];
        const WidePoly q = divideByResonance(rest, w);
        const Wide residue = realOverJw(valueOnAxis(den, w), valueOnAxis(q, w), w);
        if (!(residue != 0))
            return std::nullopt;
        WidePoly remaining = den;
        for (size_t i = 0; i < q.size(); ++i)
            remaining[i + 1] -= residue * q[i];
        ladder.shuntC.push_back(Real(c));
        ladder.seriesCz.push_back(Real(1 / residue));
        ladder.seriesL.push_back(Real(residue / (w * w)));
        ladder.zeros.push_back(zero);
        num = trimmed(q);
        den = trimmed(divideByResonance(remaining, w));
    }
    if (!endsInInductor) {
        // num / den = (C s + 1 / R) / 1
        if (num.size() != 2 || den.size() != 1)
            return std::nullopt;
        ladder.shuntC.push_back(Real(num[1] / den[0]));
        ladder.loadOhms = Real(den[0] / num[0]);
    } else {
        // num / den = C s + 1 / (L s + R)
        if (num.size() != 3 || den.size() != 2)
            return std::nullopt;
        ladder.shuntC.push_back(Real(num[2] / den[1]));
        ladder.seriesL.push_back(Real(den[1] / num[0]));
        ladder.seriesCz.push_back(0);
        ladder.loadOhms = Real(den[0] / num[0]);
    }
    return ladder;
}

// The ladder between 1 ohm and its load: from the source, each shunt capacitor and then its
// series arm (a tank, or the last arm's lone inductor).
walk::Plan plan(const Ladder &ladder)
{
    LadderNet net{1, {}, double(ladder.loadOhms)};
    for (size_t k = 0; k < ladder.shuntC.size(); ++k) {
        Branch c;
        c.arm = Arm::Shunt;
        c.part = Part::C;
        c.c = double(ladder.shuntC[k]);
        net.branches.push_back(c);
        if (k >= ladder.seriesL.size())
            continue;
        Branch tank;
        tank.part = ladder.seriesCz[k] == 0 ? Part::L : Part::ParallelLC;
        tank.l = double(ladder.seriesL[k]);
        tank.c = double(ladder.seriesCz[k]);
        net.branches.push_back(tank);
    }
    return walk::MakePlan(net);
}

// offsetDb: what the load's mismatch adds everywhere.
bool meetsDesign(const Ladder &ladder, const Approximation &a, double rippleDb, double stopDb, double offsetDb)
{
    const walk::Plan p = plan(ladder);
    const auto lossDb = [&p, offsetDb](Real w) { return walk::ScaledLossDb(p, double(w)) - offsetDb; };
    const auto near = [](Real loss, Real wanted) { return std::fabs(loss - wanted) <= CheckToleranceDb; };
    if (!near(lossDb(0), 0))
        return false;
    for (Real w : a.reflection)
        if (!near(lossDb(w), 0))
            return false;
    for (Real w : a.passPeaks)
        if (!near(lossDb(w), rippleDb))
            return false;
    for (Real w : a.stopMinima)
        if (!near(lossDb(w), stopDb))
            return false;
    return true;
}

// The highest zero next to the source, then the others from the lowest up. Where the stop
// band comes close to the pass band this is often the only order whose elements all stay
// positive, and the one that keeps most digits.
std::vector<Real> extractionOrder(std::vector<Real> zeros)
{
    std::sort(zeros.begin(), zeros.end());
    if (!zeros.empty())
        std::rotate(zeros.begin(), zeros.end() - 1, zeros.end());
    return zeros;
}

// At most this many other orders are tried when the preferred one fails: every order of up
// to five zeros (N = 11, 12), a share of them above.
constexpr int MaxOtherOrders = 120;

struct Outcome {
    std::optional<Ladder> ladder;
    bool negativeElement = false; // some order came out exact but with an element below 0
};

// A(s)·A(−s) as a polynomial in u = s².
WidePoly paraSquare(const WidePoly &a)
{
    WidePoly even;
    WidePoly odd;
    for (size_t j = 0; j < a.size(); ++j)
        (j % 2 == 0 ? even : odd).push_back(a[j]);
    WidePoly q = multiply(even, even);
    if (!odd.empty()) {
        const WidePoly oo = multiply(odd, odd);
        if (q.size() < oo.size() + 1)
            q.resize(oo.size() + 1, 0);
        for (size_t j = 0; j < oo.size(); ++j)
            q[j + 1] -= oo[j];
    }
    return q;
}

// At most this many choices of the reflection's zeros are tried into another load.
constexpr size_t MaxReflectionChoices = 64;

// The reflection polynomials into a load whose mismatch passes k = 4r/(1 + r)² of the power:
// F'·F'(−s) = (1 − k)·E·E(−s) + k·F·F(−s), so that |S21|² is the equal load's times k. Its
// zeros are off the axis; each choice of their half-planes gives one, all monic like E.
std::vector<WidePoly> mismatchedReflections(const WidePoly &e, const WidePoly &f, Real k)
{
    const WidePoly ee = paraSquare(e);
    const WidePoly ff = paraSquare(f);
    std::vector<long double> h(std::max(ee.size(), ff.size()), 0);
    for (size_t j = 0; j < h.size(); ++j)
        h[j] = static_cast<long double>((1 - Wide(k)) * (j < ee.size() ? ee[j] : 0) +
                                        Wide(k) * (j < ff.size() ? ff[j] : 0));
    while (h.size() > 1 && h.back() == 0)
        h.pop_back();
    std::vector<WidePoly> out;
    for (const std::vector<ComplexL> &roots : SquareRootChoices(PolynomialRoots(h), MaxReflectionChoices)) {
        const std::vector<long double> c = PolynomialOfRoots(roots);
        out.emplace_back(c.begin(), c.end());
    }
    return out;
}

// The ladder of the first order, the preferred one and then the others, that meets the design.
Outcome ladderFor(const Approximation &a, bool even, double rippleDb, double stopDb, Real load)
{
    // E from the poles, F from the reflection zeros, both monic; Y = (E + F) / (E - F)
    WidePoly e{1};
    for (const Complex &p : a.poles) {
        const Wide re = p.real();
        const Wide im = p.imag();
        e = multiply(e, im > 0 ? WidePoly{re * re + im * im, -2 * re, 1} : WidePoly{-re, 1});
    }
    WidePoly f = even ? WidePoly{0, 0, 1} : WidePoly{0, 1};
    for (Real w : a.reflection)
        f = multiply(f, WidePoly{Wide(w) * Wide(w), 0, 1});
    const Real match = MatchedTransmission(double(load));
    const std::vector<WidePoly> reflections =
        load == 1 ? std::vector<WidePoly>{f} : mismatchedReflections(e, f, match);
    const double mismatchDb = double(-10 * std::log10(match));

    Outcome outcome;
    const auto tryOrder = [&](const WidePoly &reflection, const std::vector<Real> &order) {
        WidePoly num(e.size());
        WidePoly den(e.size() - 1); // the leading terms cancel
        for (size_t i = 0; i < e.size(); ++i) {
            num[i] = e[i] + reflection[i];
            if (i < den.size())
                den[i] = e[i] - reflection[i];
        }
        std::optional<Ladder> ladder = synthesise(num, den, order, even);
        if (!ladder)
            return false;
        if (!isRealisable(*ladder)) {
            outcome.negativeElement = true;
            return false;
        }
        if (std::fabs(ladder->loadOhms - load) > 1e-9L * load)
            return false;
        ladder->loadOhms = load; // what is left is the load; the check judges the ladder with it
        if (!meetsDesign(*ladder, a, rippleDb, stopDb, mismatchDb))
            return false;
        outcome.ladder = ladder;
        return true;
    };
    const std::vector<Real> preferred = extractionOrder(a.zeros);
    for (const WidePoly &reflection : reflections)
        if (tryOrder(reflection, preferred))
            return outcome;
    for (const WidePoly &reflection : reflections) {
        std::vector<Real> order = a.zeros;
        std::sort(order.begin(), order.end());
        for (int tried = 0; tried < MaxOtherOrders; ++tried) {
            if (order != preferred && tryOrder(reflection, order))
                return outcome;
            if (!std::next_permutation(order.begin(), order.end()))
                break;
        }
    }
    return outcome;
}

QString rangeError()
{
    return QStringLiteral(
               "Эллиптический фильтр рассчитывается для порядка от %1 до %2, неравномерности от %3 "
               "до %4 дБ и затухания в полосе задерживания до %5 дБ.")
        .arg(EllipticMinOrder)
        .arg(EllipticMaxOrder)
        .arg(QLocale().toString(EllipticMinRippleDb))
        .arg(QLocale().toString(EllipticMaxRippleDb))
        .arg(QLocale().toString(EllipticMaxStopDb));
}

// The load the ladder cannot reach, and the one nearest to it on the way to the equal load
// that it can (found by halving the logarithm's step).
QString unreachableLoad(const Approximation &a, int n, double rippleDb, double stopDb, double loadOhms)
{
    const bool even = n % 2 == 0;
    double reached = 1;
    double missed = loadOhms;
    for (int step = 0; step < 10; ++step) {
        const double mid = std::sqrt(reached * missed);
        (ladderFor(a, even, rippleDb, stopDb, mid).ladder ? reached : missed) = mid;
    }
    const QString design = QStringLiteral("Эллиптический фильтр порядка %1 с неравномерностью %2 дБ и затуханием "
                                          "%3 дБ")
                               .arg(n)
                               .arg(QLocale().toString(rippleDb))
                               .arg(QLocale().toString(stopDb));
    if (reached == 1)
        return design + QStringLiteral(" лестничной схемой рассчитывается только для равных сопротивлений "
                                       "источника и нагрузки.");
    return design + QStringLiteral(" не достигает отношения нагрузки к источнику %1; ближайшее достижимое — "
                                   "%2.")
                        .arg(QLocale().toString(loadOhms, 'g', 4), QLocale().toString(reached, 'g', 4));
}

} // namespace

EllipticResult EllipticLowPass(int n, double rippleDb, double stopDb, double loadOhms)
{
    EllipticResult result;
    if (n < EllipticMinOrder || n > EllipticMaxOrder || !(rippleDb >= EllipticMinRippleDb) ||
        !(rippleDb <= EllipticMaxRippleDb) || !(stopDb <= EllipticMaxStopDb)) {
        result.error = rangeError();
        return result;
    }
    if (!(stopDb >= rippleDb + 10)) {
        result.error = QStringLiteral("Затухание в полосе задерживания должно быть хотя бы на 10 дБ больше "
                                      "неравномерности в полосе пропускания.");
        return result;
    }
    const bool even = n % 2 == 0;
    Approximation a = ellipticApproximation(n, rippleDb, stopDb);
    if (even)
        a = modifiedEven(a);

    const Outcome outcome = ladderFor(a, even, rippleDb, stopDb, loadOhms);
    if (!outcome.ladder && loadOhms != 1) {
        result.error = unreachableLoad(a, n, rippleDb, stopDb, loadOhms);
        return result;
    }
    if (!outcome.ladder) {
        const QString design =
            QStringLiteral("Эллиптический фильтр порядка %1 с неравномерностью %2 дБ и затуханием %3 дБ")
                .arg(n)
                .arg(QLocale().toString(rippleDb))
                .arg(QLocale().toString(stopDb));
        result.error =
            outcome.negativeElement
                ? design +
                      QStringLiteral(
                          " не реализуется лестничной схемой: один из элементов выходит "
                          "отрицательным. Увеличьте неравномерность или затухание либо уменьшите порядок.")
                : design + QStringLiteral(" не удаётся рассчитать с нужной точностью.");
        return result;
    }
    const Ladder &ladder = *outcome.ladder;
    EllipticPrototype p;
    p.shuntC = ladder.shuntC;
    p.seriesL = ladder.seriesL;
    p.seriesCz = ladder.seriesCz;
    p.zeros = ladder.zeros;
    p.loadOhms = ladder.loadOhms;
    p.stopEdge = a.stopEdge;
    p.modifiedEven = even;
    result.prototype = p;
    return result;
}

} // namespace filter
