#pragma once
// The one ladder walk behind every attenuation: AttenDb instantiates it with one lane, the
// whole-curve kernel (attencurve.cpp) with many. Walking from the source to the load, the
// immittance looking back towards the source takes each element's reactance (series arm) or
// susceptance (shunt arm) and is inverted where the arm changes; at the load the transducer
// gain of a lossless ladder is 4·Re Z·RL / |Z + RL|². A lossy ladder also carries the
// Thevenin source along (lossyWalk), since its output no longer sees the available power.
// Every file that includes this is built without floating-point contraction, so one lane
// and many give the same bits. Every other walk (the complex response, the S-parameters, the
// sensitivity sweep, the prototypes' checks) takes a branch's immittance from the same
// function of its kind, and where it carries voltages and currents scales them one way.
#include "branch.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>
#include <vector>

namespace filter
{

// What every element value and resistance of a ladder must be.
template <class T> bool PositiveFinite(T x)
{
    return std::isfinite(x) && x > 0;
}

} // namespace filter

namespace filter::walk
{

// How a branch's immittance in its arm follows from its two elements: d, the one whose
// immittance grows with ω (series L or shunt C: rL + jωL, gC + jωC), and o, the other
// (series C or shunt L: gC + jωC, rL + jωL), each with its loss.
enum class Kind : uint8_t {
    Linear,     // d: a lone series L or shunt C
    Inverse,    // 1/o: a lone series C or shunt L
    Difference, // d + 1/o: series LC in the series arm, parallel LC shunt
    Fraction,   // 1/(o + 1/d): parallel LC in the series arm, series LC shunt
};

struct Step {
    Kind kind = Kind::Linear;
    double direct = 0; // the element of d (0 for a lone element of the other kind)
    double other = 0;  // the element of o
    double directLoss = 0;
    double otherLoss = 0;
    bool invertAfter = true; // the next branch (or the load) sits in the other arm
    bool series = true;      // the branch sits in the series arm
};

// What a design's walk needs, made once per design.
struct Plan {
    std::vector<Step> steps;
    double rs = 0;
    double rl = 0;
    double start = 0;      // Rs as an impedance (first branch in series) or as an admittance
    double source = 0;     // 1 V as a voltage (first branch in series) or as a current, 1 V / Rs
    bool blocksDc = false; // nothing passes at ω = 0 (high-pass, band-pass)
    bool lossy = false;
};

Plan MakePlan(const LadderNet &net);

// The immittances a walk carries: a lossless one as its reactance or susceptance x (for jx),
// a lossy one as a complex number, one at 0 Hz as a real resistance or conductance, where
// IEEE arithmetic carries an open (infinite) and a short (0) exactly.
struct Reactance {
    double x;
};

struct Cx {
    double re, im;
};

// A value with its derivative by ω.
template <class T> struct Sloped {
    T value, slope;
};

[[gnu::always_inline]] inline Reactance operator+(Reactance a, Reactance b)
{
    return {a.x + b.x};
}

[[gnu::always_inline]] inline Cx operator+(Cx a, Cx b)
{
    return {a.re + b.re, a.im + b.im};
}

template <class T> [[gnu::always_inline]] inline Sloped<T> operator+(Sloped<T> a, Sloped<T> b)
{
    return {a.value + b.value, a.slope + b.slope};
}

[[gnu::always_inline]] inline double inverse(double r)
{
    return 1 / r;
}

[[gnu::always_inline]] inline Reactance inverse(Reactance a)
{
    return {-1 / a.x};
}

// A magnitude's bits: of two doubles the larger magnitude has the larger bits, and an integer
// comparison raises no floating-point exception, so that loops over lanes stay in vectors.
[[gnu::always_inline]] inline int64_t magnitudeBits(double x)
{
    uint64_t b;
    std::memcpy(&b, &x, sizeof b);
    return int64_t(b & 0x7fff'ffff'ffff'ffffu);
}

// By value, not std::max's reference: the lanes stay in vectors.
[[gnu::always_inline]] inline int64_t larger(int64_t a, int64_t b)
{
    return a > b ? a : b;
}

// 2^−e for the binary exponent e of a magnitude: multiplying by it brings that magnitude to
// [1, 2) exactly, without a division (one of 2^1022 or more only to [1, 4), or infinity).
[[gnu::always_inline]] inline double inverseExponent(int64_t magnitude)
{
    const int64_t e = magnitude & 0x7ff0'0000'0000'0000;
    const uint64_t b = uint64_t((int64_t(2046) << 52) - (e < (int64_t(2045) << 52) ? e : int64_t(2045) << 52));
    double x;
    std::memcpy(&x, &b, sizeof x);
    return x;
}

// 1/z = conj z / |z|², z first brought near 1 by an exact power of two so that no square
// overflows or underflows: one division. An infinite z gives 0.
[[gnu::always_inline]] inline Cx inverse(Cx z)
{
    const int64_t big = larger(magnitudeBits(z.re), magnitudeBits(z.im));
    const double s = inverseExponent(big);
    const double re = z.re * s;
    const double im = z.im * s;
    const double inv = s / (re * re + im * im);
    const bool infinite = big == magnitudeBits(std::numeric_limits<double>::infinity());
    return {infinite ? 0.0 : re * inv, infinite ? 0.0 : -im * inv};
}

// (1/jx)' = x'/x²
[[gnu::always_inline]] inline Sloped<Reactance> inverse(Sloped<Reactance> a)
{
    const double r = 1 / a.value.x;
    return {{-r}, {a.slope.x * r * r}};
}

// (1/z)' = −z'/z²
[[gnu::always_inline]] inline Sloped<Cx> inverse(Sloped<Cx> a)
{
    const Cx r = inverse(a.value);
    const Cx r2{r.re * r.re - r.im * r.im, 2 * r.re * r.im};
    const Cx s = a.slope;
    return {r, {-(s.re * r2.re - s.im * r2.im), -(s.re * r2.im + s.im * r2.re)}};
}

// The branch's immittance from those of its two elements.
template <Kind K, class T> [[gnu::always_inline]] inline T immittance(T d, T o)
{
    if constexpr (K == Kind::Linear)
        return d;
    else if constexpr (K == Kind::Inverse)
        return inverse(o);
    else if constexpr (K == Kind::Difference)
        return d + inverse(o);
    else
        return inverse(o + inverse(d));
}

// Calls f with the kind as a compile-time constant, so that a loop over lanes inside f has no
// branch.
template <class F> [[gnu::always_inline]] inline void withKind(Kind kind, F &&f)
{
    switch (kind) {
    case Kind::Linear:
        f(std::integral_constant<Kind, Kind::Linear>());
        break;
    case Kind::Inverse:
        f(std::integral_constant<Kind, Kind::Inverse>());
        break;
    case Kind::Difference:
        f(std::integral_constant<Kind, Kind::Difference>());
        break;
    case Kind::Fraction:
    default:
        f(std::integral_constant<Kind, Kind::Fraction>());
        break;
    }
}

// The elements' immittances at ω, as each walk carries them.
[[gnu::always_inline]] inline Cx directAt(const Step &s, double w)
{
    return {s.directLoss, w * s.direct};
}

[[gnu::always_inline]] inline Cx otherAt(const Step &s, double w)
{
    return {s.otherLoss, w * s.other};
}

// A step's resistance (series arm) or conductance (shunt arm) at 0 Hz: an ideal part's open or
// short as infinity or 0.
inline double dcImmittance(const Step &s)
{
    double r = 0;
    withKind(s.kind, [&](auto k) { r = immittance<decltype(k)::value>(s.directLoss, s.otherLoss); });
    return r;
}

// One step's complex immittance at ω, losses included, one frequency at a time.
inline Cx immittance(const Step &s, double w)
{
    if (w == 0)
        return {dcImmittance(s), 0};
    Cx r{};
    withKind(s.kind, [&](auto k) { r = immittance<decltype(k)::value>(directAt(s, w), otherAt(s, w)); });
    return r;
}

// Voltages and currents grow with the loss in a long ladder's stop band: past ScaleLimit they
// are scaled down by an exact power of two, counted, so that a deep stop band neither
// overflows nor rounds. Every walk that carries them scales them this way.
constexpr int ScaleBits = 400;
constexpr double ScaleLimit = 0x1p400;
constexpr double ScaleDown = 0x1p-400;

// What n scalings take off a power ratio, in dB.
inline double ScaledDb(int n)
{
    return 20 * std::log10(2.0) * ScaleBits * n;
}

[[gnu::always_inline]] inline double magnitude(std::complex<double> x)
{
    return std::max(std::fabs(x.real()), std::fabs(x.imag()));
}

// N quantities of one walk, scaled together.
template <class T, size_t N> struct Scaled {
    std::array<T, N> at;
    int scaled = 0; // times ScaleDown was applied

    void rescale()
    {
        double m = 0;
        for (const T &x : at)
            m = std::max(m, magnitude(x));
        if (!(m > ScaleLimit))
            return;
        for (T &x : at)
            x *= ScaleDown;
        ++scaled;
    }
    // x, in the scaled units, as it is: 0 below the doubles
    T unscaled(T x) const { return x * std::ldexp(1.0, -ScaleBits * scaled); }
};

// The transducer loss in dB at ω of the plan's ladder, walked back from the load (1 V across
// it) with the voltage and current scaled as they grow: finite at any depth of the stop band.
// Losses included. scaled, when given, says how many times the walk was scaled.
double ScaledLossDb(const Plan &p, double w, int *scaled = nullptr);

// The arrays hold a ladder of order n.
inline bool classicMatches(int n, const std::vector<double> &koef, const std::vector<bool> &isInd)
{
    return n >= 1 && koef.size() == size_t(n) + 2 && isInd.size() == size_t(n) + 1;
}

inline constexpr double Nan = std::numeric_limits<double>::quiet_NaN();
inline constexpr double Inf = std::numeric_limits<double>::infinity();

template <bool BlocksDc> [[gnu::always_inline]] inline double lossDb(double w, double transfer)
{
    if (std::isnan(w))
        return Nan;
    if (BlocksDc && w == 0)
        return Inf;
    if (!(transfer > 0))
        return Inf; // no power reaches the load, or it overflowed
    return -10 * std::log(transfer) / std::log(10.0);
}

// count elements; add(i, w, im) adds element i's immittance to every lane's im, and
// invertAfter(i) says whether the running immittance changes form after it.
template <int Lanes, class Add, class InvertAfter>
[[gnu::always_inline]] inline void immittanceWalk(const double *w, double *transfer, int count, double start,
                                                  double rl, Add add, InvertAfter invertAfter)
{
    double re[Lanes];
    double im[Lanes];
    for (int k = 0; k < Lanes; ++k) {
        re[k] = start;
        im[k] = 0;
    }
    for (int i = 0; i < count; ++i) {
        add(i, w, im);
        if (!invertAfter(i))
            continue;
        for (int k = 0; k < Lanes; ++k) {
            const double e = re[k] * re[k] + im[k] * im[k];
            re[k] = re[k] / e;
            im[k] = -im[k] / e;
        }
    }
    for (int k = 0; k < Lanes; ++k)
        transfer[k] = 4 * re[k] * rl / ((re[k] + rl) * (re[k] + rl) + im[k] * im[k]);
}

// The single-element ladders of the classic designs: Koef[1..N] alternate between the arms,
// every element of one filter type has the same kind.
template <bool LowPass, int Lanes>
[[gnu::always_inline]] inline void classicWalk(const double *w, double *db, int n, const double *koef,
                                               bool firstIsSeries, bool lastIsSeries)
{
    const double start = firstIsSeries ? koef[0] : 1 / koef[0];
    double transfer[Lanes];
    immittanceWalk<Lanes>(
        w, transfer, n, start, koef[n + 1],
        [koef](int i, const double *wl, double *im) {
            const double value = koef[i + 1];
            constexpr Kind K = LowPass ? Kind::Linear : Kind::Inverse;
            for (int k = 0; k < Lanes; ++k) {
                const Reactance t{wl[k] * value};
                im[k] = im[k] + immittance<K>(t, t).x;
            }
        },
        // a last series element leaves the impedance as it is
        [n, lastIsSeries](int i) { return i < n - 1 || !lastIsSeries; });
    for (int k = 0; k < Lanes; ++k)
        db[k] = lossDb<!LowPass>(w[k], transfer[k]);
}

template <int Lanes> [[gnu::always_inline]] inline void addStep(const Step &s, const double *w, double *im)
{
    // the values in locals: a store to im could otherwise be the step's, and the lanes would
    // stay scalar
    const double direct = s.direct;
    const double other = s.other;
    withKind(s.kind, [direct, other, w, im](auto kind) __attribute__((always_inline)) {
        for (int k = 0; k < Lanes; ++k) {
            const Reactance x =
                immittance<decltype(kind)::value>(Reactance{w[k] * direct}, Reactance{w[k] * other});
            im[k] = im[k] + x.x;
        }
    });
}

// Any lossless chain of branches.
template <int Lanes>
[[gnu::always_inline]] inline void losslessWalk(const Plan &p, const double *w, double *db)
{
    double transfer[Lanes];
    const Step *steps = p.steps.data();
    immittanceWalk<Lanes>(
        w, transfer, int(p.steps.size()), p.start, p.rl,
        [steps](int i, const double *wl, double *im) { addStep<Lanes>(steps[i], wl, im); },
        [steps](int i) { return steps[i].invertAfter; });
    for (int k = 0; k < Lanes; ++k)
        db[k] = p.blocksDc ? lossDb<true>(w[k], transfer[k]) : lossDb<false>(w[k], transfer[k]);
}

// A chain with losses: the source voltage (impedance form) or current (admittance form) is
// carried as well, multiplied by the new immittance at each change of form.
template <int Lanes> [[gnu::always_inline]] inline void lossyWalk(const Plan &p, const double *w, double *db)
{
    double re[Lanes], im[Lanes], sr[Lanes], si[Lanes];
    for (int k = 0; k < Lanes; ++k) {
        re[k] = p.start;
        im[k] = 0;
        sr[k] = p.source;
        si[k] = 0;
    }
    for (const Step &s : p.steps) {
        withKind(s.kind, [&](auto kind) __attribute__((always_inline)) {
            for (int k = 0; k < Lanes; ++k) {
                const Cx z = immittance<decltype(kind)::value>(directAt(s, w[k]), otherAt(s, w[k]));
                re[k] = re[k] + z.re;
                im[k] = im[k] + z.im;
            }
        });
        if (!s.invertAfter)
            continue;
        for (int k = 0; k < Lanes; ++k) {
            const Cx y = inverse(Cx{re[k], im[k]});
            const double r = sr[k] * y.re - si[k] * y.im;
            si[k] = sr[k] * y.im + si[k] * y.re;
            sr[k] = r;
            re[k] = y.re;
            im[k] = y.im;
        }
    }
    const double rl = p.rl;
    for (int k = 0; k < Lanes; ++k) {
        const double t =
            4 * p.rs * rl * (sr[k] * sr[k] + si[k] * si[k]) / ((re[k] + rl) * (re[k] + rl) + im[k] * im[k]);
        db[k] = p.blocksDc ? lossDb<true>(w[k], t) : lossDb<false>(w[k], t);
    }
}

template <int Lanes>
[[gnu::always_inline]] inline void generalWalk(const Plan &p, const double *w, double *db)
{
    if (p.lossy)
        lossyWalk<Lanes>(p, w, db);
    else
        losslessWalk<Lanes>(p, w, db);
}

} // namespace filter::walk
