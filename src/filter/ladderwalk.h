#pragma once
// The one ladder walk behind every attenuation: AttenDb instantiates it with one lane, the
// whole-curve kernel (attencurve.cpp) with many. Walking from the source to the load, the
// immittance looking back towards the source takes each element's reactance (series arm) or
// susceptance (shunt arm) and is inverted where the arm changes; at the load the transducer
// gain of a lossless ladder is 4·Re Z·RL / |Z + RL|². A lossy ladder also carries the
// Thevenin source along (lossyWalk), since its output no longer sees the available power.
// Every file that includes this is built without floating-point contraction, so one lane
// and many give the same bits.
#include "branch.h"

#include <cmath>
#include <limits>
#include <vector>

namespace filter::walk
{

// How a lossless branch's immittance in its arm depends on ω; a and b as listed.
enum class Kind : uint8_t {
    Linear,  // ω·a: series L (a = L), shunt C (a = C)
    Inverse, // −1/(ω·a): series C (a = C), shunt L (a = L)
    Difference, // ω·a − 1/(ω·b): series LC in the series arm (a = L, b = C), parallel LC shunt (a = C, b = L)
    Fraction, // ω·a / (1 − ω²·b): parallel LC in the series arm (a = L), series LC shunt (a = C); b = L·C
};

struct Step {
    Kind kind = Kind::Linear;
    double a = 0;
    double b = 0;
    bool invertAfter = true; // the next branch (or the load) sits in the other arm
    bool series = true;      // the branch sits in the series arm
};

// What a general design's walk needs, made once per design.
struct Plan {
    std::vector<Step> steps;
    Branches branches; // for a lossy walk
    double rs = 0;
    double rl = 0;
    double start = 0;      // Rs as an impedance (first branch in series) or as an admittance
    double source = 0;     // 1 V as a voltage (first branch in series) or as a current, 1 V / Rs
    bool blocksDc = false; // nothing passes at ω = 0 (high-pass, band-pass)
    bool lossy = false;
};

Plan MakePlan(const LadderNet &net);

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
            for (int k = 0; k < Lanes; ++k) {
                double t = wl[k] * value;
                if (!LowPass)
                    t = -1 / t;
                im[k] = im[k] + t;
            }
        },
        // a last series element leaves the impedance as it is
        [n, lastIsSeries](int i) { return i < n - 1 || !lastIsSeries; });
    for (int k = 0; k < Lanes; ++k)
        db[k] = lossDb<!LowPass>(w[k], transfer[k]);
}

template <int Lanes> [[gnu::always_inline]] inline void addStep(const Step &s, const double *w, double *im)
{
    switch (s.kind) {
    case Kind::Linear:
        for (int k = 0; k < Lanes; ++k)
            im[k] = im[k] + w[k] * s.a;
        break;
    case Kind::Inverse:
        for (int k = 0; k < Lanes; ++k) {
            double t = w[k] * s.a;
            t = -1 / t;
            im[k] = im[k] + t;
        }
        break;
    case Kind::Difference:
        for (int k = 0; k < Lanes; ++k)
            im[k] = im[k] + (w[k] * s.a - 1 / (w[k] * s.b));
        break;
    case Kind::Fraction:
        for (int k = 0; k < Lanes; ++k)
            im[k] = im[k] + w[k] * s.a / (1 - w[k] * w[k] * s.b);
        break;
    }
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

struct Cx {
    double re, im;
};

// 1/z scaled so that no square overflows; an infinite z gives 0, 0 gives infinity.
[[gnu::always_inline]] inline Cx reciprocal(Cx z)
{
    if (std::fabs(z.re) >= std::fabs(z.im)) {
        const double r = z.im / z.re;
        const double d = z.re + z.im * r;
        return {1 / d, -r / d};
    }
    const double r = z.re / z.im;
    const double d = z.im + z.re * r;
    return {r / d, -1 / d};
}

[[gnu::always_inline]] inline Cx operator+(Cx a, Cx b)
{
    return {a.re + b.re, a.im + b.im};
}

// The branch's impedance (series arm) or admittance (shunt arm) at ω, its losses included.
[[gnu::always_inline]] inline Cx immittance(const Branch &b, double w)
{
    const bool series = b.arm == Arm::Series;
    const Cx zl{b.rL, w * b.l};
    const Cx yc{b.gC, w * b.c};
    switch (b.part) {
    case Part::L:
        return series ? zl : reciprocal(zl);
    case Part::C:
        return series ? reciprocal(yc) : yc;
    case Part::SeriesLC: {
        const Cx z = zl + reciprocal(yc);
        return series ? z : reciprocal(z);
    }
    case Part::ParallelLC:
    default: {
        const Cx y = yc + reciprocal(zl);
        return series ? reciprocal(y) : y;
    }
    }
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
    const Branches &branches = p.branches;
    for (size_t i = 0; i < branches.size(); ++i) {
        const Branch &b = branches[i];
        for (int k = 0; k < Lanes; ++k) {
            const Cx z = immittance(b, w[k]);
            re[k] = re[k] + z.re;
            im[k] = im[k] + z.im;
        }
        if (!p.steps[i].invertAfter)
            continue;
        for (int k = 0; k < Lanes; ++k) {
            const Cx y = reciprocal({re[k], im[k]});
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
