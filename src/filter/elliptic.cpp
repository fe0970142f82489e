#include "elliptic.h"

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <complex>
#include <numeric>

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
// take what is left, which must be the 1 ohm load. Zero order: see extractionOrder().

namespace filter
{
namespace
{

using Real = long double;
using Complex = std::complex<Real>;
using Poly = std::vector<Real>; // coefficients of s^0, s^1, ...

constexpr Real PiL = 3.141592653589793238462643383279502884L;

// The tolerance of the self-check: every peak, minimum and DC loss of the finished ladder
// within this many dB of its design value.
constexpr Real CheckToleranceDb = 1e-6L;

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

Poly multiply(const Poly &a, const Poly &b)
{
    Poly c(a.size() + b.size() - 1, 0);
    for (size_t i = 0; i < a.size(); ++i)
        for (size_t j = 0; j < b.size(); ++j)
            c[i + j] += a[i] * b[j];
    return c;
}

Complex valueAt(const Poly &p, Complex s)
{
    Complex v = 0;
    for (auto c = p.rbegin(); c != p.rend(); ++c)
        v = v * s + *c;
    return v;
}

// p / (s^2 + w^2), the remainder dropped: the caller has made p vanish at +-jw.
Poly divideByResonance(const Poly &p, Real w)
{
    const int degree = int(p.size()) - 1;
    Poly q(size_t(std::max(degree - 1, 1)), 0);
    for (int j = degree; j >= 2; --j)
        q[size_t(j - 2)] = p[size_t(j)] - (j + 2 <= degree ? w * w * q[size_t(j)] : 0);
    return q;
}

Poly trimmed(Poly p)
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

bool positiveFinite(Real x)
{
    return std::isfinite(x) && x > 0;
}

// Zero shifting of Y = num / den, one tank per zero in the order given.
std::optional<Ladder> synthesise(Poly num, Poly den, const std::vector<Real> &zeros, bool endsInInductor)
{
    Ladder ladder;
    for (Real w : zeros) {
        const Complex jw(0, w);
        const Real c = (valueAt(num, jw) / (jw * valueAt(den, jw))).real();
        Poly rest = num;
        for (size_t i = 0; i < den.size(); ++i)
            rest[i + 1] -= c * den[i];
        const Poly q = divideByResonance(rest, w);
        const Real residue = (valueAt(den, jw) / (jw * valueAt(q, jw))).real();
        Poly remaining = den;
        for (size_t i = 0; i < q.size(); ++i)
            remaining[i + 1] -= residue * q[i];
        if (!positiveFinite(c) || !positiveFinite(residue))
            return std::nullopt;
        ladder.shuntC.push_back(c);
        ladder.seriesCz.push_back(1 / residue);
        ladder.seriesL.push_back(residue / (w * w));
        ladder.zeros.push_back(w);
        num = trimmed(q);
        den = trimmed(divideByResonance(remaining, w));
    }
    if (!endsInInductor) {
        // num / den = (c s + g) / d
        if (num.size() != 2 || den.size() != 1)
            return std::nullopt;
        ladder.shuntC.push_back(num[1] / den[0]);
        ladder.loadOhms = den[0] / num[0];
    } else {
        // num / den = s C + 1 / (s L + R), num / den = (a2 s^2 + a1 s + a0) / (b1 s + b0)
        if (num.size() != 3 || den.size() != 2)
            return std::nullopt;
        ladder.shuntC.push_back(num[2] / den[1]);
        ladder.seriesL.push_back(den[1] / num[0]);
        ladder.seriesCz.push_back(0);
        ladder.loadOhms = den[0] / num[0];
    }
    const auto allPositive = [](const std::vector<Real> &v) {
        return std::all_of(v.begin(), v.end(), positiveFinite);
    };
    if (!allPositive(ladder.shuntC) || !allPositive(ladder.seriesL) || !positiveFinite(ladder.loadOhms))
        return std::nullopt;
    return ladder;
}

// Transducer loss of the ladder (1 ohm source) in dB at w, walked from the load.
Real lossDb(const Ladder &ladder, Real w)
{
    Complex v = 1;
    Complex i = 1 / ladder.loadOhms;
    const Complex jw(0, w);
    for (size_t k = ladder.shuntC.size(); k-- > 0;) {
        if (k < ladder.seriesL.size()) {
            const Complex zL = jw * ladder.seriesL[k];
            const Complex z = zL / (Real(1) + zL * jw * ladder.seriesCz[k]);
            v += z * i;
        }
        i += jw * ladder.shuntC[k] * v;
    }
    const Complex source = v + i;
    return 10 * std::log10(std::norm(source) * ladder.loadOhms / 4);
}

bool meetsDesign(const Ladder &ladder, const Approximation &a, double rippleDb, double stopDb)
{
    const auto near = [](Real loss, Real wanted) { return std::fabs(loss - wanted) <= CheckToleranceDb; };
    if (!near(lossDb(ladder, 0), 0))
        return false;
    for (Real w : a.reflection)
        if (!near(lossDb(ladder, w), 0))
            return false;
    for (Real w : a.passPeaks)
        if (!near(lossDb(ladder, w), rippleDb))
            return false;
    for (Real w : a.stopMinima)
        if (!near(lossDb(ladder, w), stopDb))
            return false;
    return true;
}

// From the highest zero down, alternately at the source end and the load end: the highest
// zeros sit at the ends of the ladder and the lowest in the middle.
std::vector<Real> extractionOrder(const std::vector<Real> &ascending)
{
    std::vector<Real> order(ascending.size());
    size_t left = 0;
    size_t right = ascending.size();
    for (size_t i = 0; i < ascending.size(); ++i) {
        const Real w = ascending[ascending.size() - 1 - i];
        if (i % 2 == 0)
            order[left++] = w;
        else
            order[--right] = w;
    }
    return order;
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

} // namespace

EllipticResult EllipticLowPass(int n, double rippleDb, double stopDb)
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

    // E from the poles, F from the reflection zeros, both monic
    Poly e{1};
    for (const Complex &p : a.poles)
        e = multiply(e, p.imag() > 0 ? Poly{std::norm(p), -2 * p.real(), 1} : Poly{-p.real(), 1});
    Poly f = even ? Poly{0, 0, 1} : Poly{0, 1};
    for (Real w : a.reflection)
        f = multiply(f, Poly{w * w, 0, 1});
    Poly num(e.size());
    Poly den(e.size() - 1);
    for (size_t i = 0; i < e.size(); ++i) {
        num[i] = e[i] + f[i];
        if (i < den.size())
            den[i] = e[i] - f[i];
    }

    std::optional<Ladder> ladder = synthesise(num, den, extractionOrder(a.zeros), even);
    if (ladder && std::fabs(ladder->loadOhms - 1) < 1e-9L)
        ladder->loadOhms = 1; // what is left is the load; the check below judges the ladder with 1 ohm
    if (!ladder || ladder->loadOhms != 1 || !meetsDesign(*ladder, a, rippleDb, stopDb)) {
        result.error =
            QStringLiteral("Эллиптический фильтр порядка %1 с неравномерностью %2 дБ и затуханием %3 дБ "
                           "не удаётся рассчитать с нужной точностью.")
                .arg(n)
                .arg(QLocale().toString(rippleDb))
                .arg(QLocale().toString(stopDb));
        return result;
    }
    EllipticPrototype p;
    p.shuntC = ladder->shuntC;
    p.seriesL = ladder->seriesL;
    p.seriesCz = ladder->seriesCz;
    p.zeros = ladder->zeros;
    p.stopEdge = a.stopEdge;
    p.modifiedEven = even;
    result.prototype = p;
    return result;
}

} // namespace filter
