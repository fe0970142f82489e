#include "response.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

namespace filter
{

namespace
{

constexpr double TruePi = 3.14159265358979323846;
constexpr double TwoPi = 2 * TruePi;
constexpr double HalfTurnDeg = 180 / TruePi;
using walk::inverseExponent;
using walk::larger;
using walk::magnitudeBits;
using walk::ScaleBits;
using walk::ScaleDown;
using walk::ScaleLimit;

// Each step's work on a lane waits on that lane's last step: 32 lanes give the processor
// enough independent work to overlap (16 left it waiting, 64 spill out of the fast cache).
constexpr int Lanes = 32;

// What Lanes frequencies leave at the source end of the ladder, with Vout = 1.
struct Block {
    double vr[Lanes], vi[Lanes], ir[Lanes], ii[Lanes];     // node voltage and current
    double dvr[Lanes], dvi[Lanes], dir[Lanes], dii[Lanes]; // their derivatives by ω
    double p[Lanes], q[Lanes];                             // arg V as arg(p + j·q)
    double turns[Lanes];                                   // ... + this many whole turns
    double power[Lanes];  // Re(I·conj V): the load's power, plus what the losses take
    double scaled[Lanes]; // times ScaleDown was applied
    // the largest magnitude of V and V' (of I and I') as bits, for the scaling
    int64_t vMagnitude[Lanes], iMagnitude[Lanes];
    bool stillOver; // some lane is past the limit after its scaling
};

// A magnitude's bits with a NaN or an infinity as 0: a derivative is not finite where an
// ideal part's immittance is 0 or infinite or near enough (an inductor at 0 Hz), and must not
// scale the rest of the walk.
[[gnu::always_inline]] inline int64_t slopeMagnitudeBits(double x)
{
    const int64_t b = magnitudeBits(x);
    return b >= magnitudeBits(std::numeric_limits<double>::infinity()) ? 0 : b;
}

// Multiplies the product p + jq by re + j·im (re ≥ 0), brought to a size near 1 by an exact
// power of two (only the arguments count), and counts the product's crossings of the negative
// real axis: upwards −1 turn, downwards +1. A factor turns the product by less than a right
// angle, so a crossing shows in the signs.
[[gnu::always_inline]] inline void turn(double &p, double &q, double &turns, double re, double im)
{
    const double m = inverseExponent(larger(magnitudeBits(re), magnitudeBits(im)));
    const double fr = re * m;
    const double fi = im * m;
    const double np = p * fr - q * fi;
    const double nq = p * fi + q * fr;
    // each comparison made whatever the others give: no branch, so that the lanes stay in
    // vectors; +1 for q ≥ 0 > nq, −1 for q < 0 ≤ nq
    const double across = np < 0 ? 1.0 : 0.0;
    const double above = q >= 0 ? 1.0 : 0.0;
    const double below = nq < 0 ? 1.0 : 0.0;
    turns += across * (above + below - 1);
    p = np;
    q = nq;
}

// The product brought to a size near 1 by an exact power of two.
[[gnu::always_inline]] inline void normalise(double &p, double &q)
{
    const double f = inverseExponent(larger(magnitudeBits(p), magnitudeBits(q)));
    p = p * f;
    q = q * f;
}

// An immittance's parts; a lossless one is imaginary.
[[gnu::always_inline]] inline double realPart(walk::Reactance)
{
    return 0;
}
[[gnu::always_inline]] inline double imagPart(walk::Reactance x)
{
    return x.x;
}
[[gnu::always_inline]] inline double realPart(walk::Cx x)
{
    return x.re;
}
[[gnu::always_inline]] inline double imagPart(walk::Cx x)
{
    return x.im;
}

// x·(ar + j·ai); a lossless x gives jx·(ar + j·ai) = (−x·ai, x·ar).
[[gnu::always_inline]] inline walk::Cx times(walk::Reactance x, double ar, double ai)
{
    return {-(x.x * ai), x.x * ar};
}
[[gnu::always_inline]] inline walk::Cx times(walk::Cx x, double ar, double ai)
{
    return {x.re * ar - x.im * ai, x.re * ai + x.im * ar};
}

[[gnu::always_inline]] inline void add(double &r, double &i, walk::Cx x)
{
    r = r + x.re;
    i = i + x.im;
}

// The largest magnitude's bits of a pair of values and their derivatives.
[[gnu::always_inline]] inline int64_t pairMagnitude(double re, double im, double dre, double dim)
{
    return larger(larger(magnitudeBits(re), magnitudeBits(im)),
                  larger(slopeMagnitudeBits(dre), slopeMagnitudeBits(dim)));
}

// Voltages and currents past ScaleLimit are scaled down, the power with them. Seldom needed:
// the walk calls it only for a block where some lane went past the limit.
void rescale(Block &b)
{
    int64_t largest = 0;
    for (int k = 0; k < Lanes; ++k) {
        const int64_t m = larger(b.vMagnitude[k], b.iMagnitude[k]);
        const double f = m > magnitudeBits(ScaleLimit) ? ScaleDown : 1.0;
        b.vr[k] *= f;
        b.vi[k] *= f;
        b.ir[k] *= f;
        b.ii[k] *= f;
        b.dvr[k] *= f;
        b.dvi[k] *= f;
        b.dir[k] *= f;
        b.dii[k] *= f;
        b.power[k] *= f * f;
        b.scaled[k] += f < 1 ? 1.0 : 0.0;
        b.vMagnitude[k] = pairMagnitude(b.vr[k], b.vi[k], b.dvr[k], b.dvi[k]);
        b.iMagnitude[k] = pairMagnitude(b.ir[k], b.ii[k], b.dir[k], b.dii[k]);
        largest = larger(largest, larger(b.vMagnitude[k], b.iMagnitude[k]));
    }
    b.stillOver = largest > magnitudeBits(ScaleLimit);
}

// The step's immittance and its derivative by ω in every lane, as separate arrays so that
// the lanes fill vectors.
template <class T> struct StepAt;

template <> struct StepAt<walk::Reactance> {
    double x[Lanes], dx[Lanes];

    [[gnu::always_inline]] StepAt(const walk::Step &st, const double *w)
    {
        const double direct = st.direct;
        const double other = st.other;
        walk::withKind(
            st.kind, [&](auto kind) __attribute__((always_inline)) {
                using R = walk::Sloped<walk::Reactance>;
                for (int k = 0; k < Lanes; ++k) {
                    const R e = walk::immittance<decltype(kind)::value>(R{{w[k] * direct}, {direct}},
                                                                        R{{w[k] * other}, {other}});
                    x[k] = e.value.x;
                    dx[k] = e.slope.x;
                }
            });
    }
    [[gnu::always_inline]] walk::Reactance value(int k) const { return {x[k]}; }
    [[gnu::always_inline]] walk::Reactance slope(int k) const { return {dx[k]}; }
};

template <> struct StepAt<walk::Cx> {
    double re[Lanes], im[Lanes], dre[Lanes], dim[Lanes];

    [[gnu::always_inline]] StepAt(const walk::Step &st, const double *w)
    {
        const double direct = st.direct;
        const double other = st.other;
        const double directLoss = st.directLoss;
        const double otherLoss = st.otherLoss;
        walk::withKind(
            st.kind, [&](auto kind) __attribute__((always_inline)) {
                using S = walk::Sloped<walk::Cx>;
                for (int k = 0; k < Lanes; ++k) {
                    const S e =
                        walk::immittance<decltype(kind)::value>(S{{directLoss, w[k] * direct}, {0, direct}},
                                                                S{{otherLoss, w[k] * other}, {0, other}});
                    re[k] = e.value.re;
                    im[k] = e.value.im;
                    dre[k] = e.slope.re;
                    dim[k] = e.slope.im;
                }
            });
    }
    [[gnu::always_inline]] walk::Cx value(int k) const { return {re[k], im[k]}; }
    [[gnu::always_inline]] walk::Cx slope(int k) const { return {dre[k], dim[k]}; }
};

// The ladder walked from the load to the source for Lanes frequencies side by side, T the
// immittance a step adds (walk::Reactance without losses, walk::Cx with). Series elements
// add Z·I to the voltage, shunt elements Y·V to the current; both are linear in the element's
// immittance, so the derivative by ω follows the same walk. The argument of V is the sum of
// the arguments of the ratios V_new/V_old = (Z + Zs)/Z, Z = V/I the impedance seen towards the
// load and Zs the series element's. With Z ∝ (P, −Q), P + jQ = I·conj V, the ratio is
// (P + Re Zs·|I|², Im Zs·|I|² − Q) / (P, −Q): both have a positive real part (power reaches
// the load), so each argument is a principal one. The numerators and the conjugate
// denominators are multiplied into one product, with a count of its turns across the
// negative real axis, and an arctangent at the end gives the continuous phase. P is carried,
// not computed from V and I: that would cancel to noise in the stop band and flip a ratio
// across the negative real axis.
template <class T> [[gnu::always_inline]] inline void walkBack(const walk::Plan &p, const double *w, Block &b)
{
    for (int k = 0; k < Lanes; ++k) {
        b.vr[k] = 1;
        b.vi[k] = 0;
        b.ir[k] = 1 / p.rl;
        b.ii[k] = 0;
        b.dvr[k] = b.dvi[k] = b.dir[k] = b.dii[k] = 0;
        b.p[k] = 1;
        b.q[k] = 0;
        b.turns[k] = 0;
        b.power[k] = 1 / p.rl;
        b.scaled[k] = 0;
        b.vMagnitude[k] = pairMagnitude(b.vr[k], b.vi[k], 0, 0);
        b.iMagnitude[k] = pairMagnitude(b.ir[k], b.ii[k], 0, 0);
    }
    b.stillOver = false;
    for (size_t s = p.steps.size(); s-- > 0;) {
        const walk::Step &st = p.steps[s];
        const StepAt<T> x(st, w);
        // negative once a lane is past the limit: an OR across the lanes is cheaper than a
        // maximum
        int64_t past = 0;
        if (st.series) {
            for (int k = 0; k < Lanes; ++k) {
                const double current = b.ir[k] * b.ir[k] + b.ii[k] * b.ii[k];
                const double reactive = b.ii[k] * b.vr[k] - b.ir[k] * b.vi[k]; // Q
                // the factors' parts first scaled together, so that a large immittance's
                // product with |I|² stays a number
                const double f = inverseExponent(magnitudeBits(current));
                turn(b.p[k], b.q[k], b.turns[k], b.power[k] * f + realPart(x.value(k)) * (current * f),
                     imagPart(x.value(k)) * (current * f) - reactive * f);
                turn(b.p[k], b.q[k], b.turns[k], b.power[k] * f, reactive * f);
                normalise(b.p[k], b.q[k]);
                if constexpr (std::is_same_v<T, walk::Cx>)
                    b.power[k] = b.power[k] + realPart(x.value(k)) * current;
                add(b.dvr[k], b.dvi[k],
                    times(x.slope(k), b.ir[k], b.ii[k]) + times(x.value(k), b.dir[k], b.dii[k]));
                add(b.vr[k], b.vi[k], times(x.value(k), b.ir[k], b.ii[k]));
                b.vMagnitude[k] = pairMagnitude(b.vr[k], b.vi[k], b.dvr[k], b.dvi[k]);
                past |= magnitudeBits(ScaleLimit) - b.vMagnitude[k];
            }
        } else {
            for (int k = 0; k < Lanes; ++k) {
                if constexpr (std::is_same_v<T, walk::Cx>)
                    b.power[k] = b.power[k] + realPart(x.value(k)) * (b.vr[k] * b.vr[k] + b.vi[k] * b.vi[k]);
                add(b.dir[k], b.dii[k],
                    times(x.slope(k), b.vr[k], b.vi[k]) + times(x.value(k), b.dvr[k], b.dvi[k]));
                add(b.ir[k], b.ii[k], times(x.value(k), b.vr[k], b.vi[k]));
                b.iMagnitude[k] = pairMagnitude(b.ir[k], b.ii[k], b.dir[k], b.dii[k]);
                past |= magnitudeBits(ScaleLimit) - b.iMagnitude[k];
            }
        }
        // what the step left as it was is past the limit only if the last scaling did not
        // bring it back
        if (past < 0 || b.stillOver)
            rescale(b);
    }
}
// The loader picks a clone through an ifunc resolver, which runs before ThreadSanitizer's
// runtime is up and crashes it: that build walks with the generic version only.
#if defined(__SANITIZE_THREAD__)
#define LCF_WIDEST_VECTORS
#else
#define LCF_WIDEST_VECTORS __attribute__((target_clones("avx512f", "avx2", "default")))
#endif

// One block of frequencies, in the widest vectors this CPU has.
LCF_WIDEST_VECTORS void walkBlock(const walk::Plan &p, const double *w, Block &b)
{
    if (p.lossy)
        walkBack<walk::Cx>(p, w, b);
    else
        walkBack<walk::Reactance>(p, w, b);
}

// atan2(y, x) to within an eighth of a turn: the nearest of 0, ±π/2 and ±π, on the same
// side of the negative real axis.
double roughArg(double y, double x)
{
    if (std::fabs(x) >= std::fabs(y))
        return std::signbit(x) ? (std::signbit(y) ? -TruePi : TruePi) : 0.0;
    return std::signbit(y) ? -TruePi / 2 : TruePi / 2;
}

// Squares, not hypot: every quantity is scaled below 2^400, its square fits a double.
void finish(const Block &b, int l, double rs, double gain, Response &r, size_t k)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const std::complex<double> v(b.vr[l], b.vi[l]);
    const std::complex<double> i(b.ir[l], b.ii[l]);
    const std::complex<double> dsrc = v + rs * i; // the source voltage
    const std::complex<double> ddsrc(b.dvr[l] + rs * b.dir[l], b.dvi[l] + rs * b.dii[l]);
    const double norm = std::norm(dsrc);
    if (!(norm > 0) || !std::isfinite(norm)) {
        r.transfer[k] = nan;
        r.inputImpedance[k] = nan;
        r.lossDb[k] = r.returnLossDb[k] = r.vswr[k] = r.phaseDeg[k] = r.groupDelay[k] = nan;
        return;
    }
    const int scaled = int(b.scaled[l]);
    const double scale = scaled ? std::ldexp(1.0, -ScaleBits * scaled) : 1.0;
    r.transfer[k] = (scale * gain / norm) * std::conj(dsrc);
    r.lossDb[k] = 10 * std::log10(norm / (gain * gain)) + 20 * std::log10(2.0) * ScaleBits * scaled;
    const double ni = std::norm(i);
    r.inputImpedance[k] = ni > 0 ? (v * std::conj(i)) / ni : std::complex<double>(inf, 0);
    const double gamma = std::sqrt(std::norm(v - rs * i) / norm);
    if (gamma > 0.5) {
        // V − Rs·I cancels as |Γ| nears 1 deep in the stop band; 1 − |Γ|² = 4·Rs·P/|D|² from
        // the known power keeps the return loss ≥ 0 and the VSWR ≥ 1 at any depth (0 dB and
        // infinity once that power is below the doubles).
        const double absorbed = std::min(1.0, 4 * rs * b.power[l] / norm);
        const double g = std::sqrt(1 - absorbed);
        r.returnLossDb[k] = -10 * std::log1p(-absorbed) / std::log(10.0);
        r.vswr[k] = (1 + g) * (1 + g) / absorbed;
    } else {
        r.returnLossDb[k] = -20 * std::log10(gamma);
        r.vswr[k] = (1 + gamma) / (1 - gamma);
    }
    // arg D = arg V + arg(D/V), and D/V = 1 + Rs/Z_in has a positive real part: two
    // arguments, taken as one of their product and its turn told by rough ones
    const double reactive = b.ii[l] * b.vr[l] - b.ir[l] * b.vi[l];
    const double cr = std::norm(v) + rs * b.power[l];
    const double ci = rs * reactive;
    const double rough = roughArg(b.q[l], b.p[l]) + roughArg(ci, cr);
    const double ar = b.p[l];
    const double ai = b.q[l];
    const double m = inverseExponent(larger(magnitudeBits(cr), magnitudeBits(ci)));
    const double principal = std::atan2(ar * (ci * m) + ai * (cr * m), ar * (cr * m) - ai * (ci * m));
    const double argD = principal + TwoPi * (b.turns[l] + std::nearbyint((rough - principal) / TwoPi));
    r.phaseDeg[k] = -argD * HalfTurnDeg;
    // τ = −dφ/dω = Im(D'/D)
    r.groupDelay[k] = (ddsrc.imag() * dsrc.real() - ddsrc.real() * dsrc.imag()) / norm;
}

} // namespace

Response ComputeResponse(const Design &d, const std::vector<double> &hz)
{
    const size_t count = hz.size();
    Response r;
    r.hz = hz;
    r.transfer.resize(count);
    r.inputImpedance.resize(count);
    r.lossDb.resize(count);
    r.returnLossDb.resize(count);
    r.vswr.resize(count);
    r.phaseDeg.resize(count);
    r.groupDelay.resize(count);
    const double rs = d.sourceOhms();
    const double gain = 2 * std::sqrt(rs / d.loadOhms());
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const bool blocksDc = d.info().type == FilterType::HighPass || d.info().type == FilterType::BandPass;
    // nothing passes at 0 Hz: the first branch opens (series) or shorts (shunt) the source
    const bool firstOpens = d.classic() ? !d.isInductor(1) : d.branches().front().arm == Arm::Series;
    Block b;
    for (size_t start = 0; start < count; start += Lanes) {
        // a last, partial block repeats its last frequency; ω as Omega, so that the
        // attenuation agrees with AttenDb's
        const size_t lanes = std::min(count - start, size_t(Lanes));
        double w[Lanes];
        for (size_t k = 0; k < size_t(Lanes); ++k)
            w[k] = (hz[start + std::min(k, lanes - 1)] * 2) * Pi;
        walkBlock(d.plan(), w, b);
        for (size_t l = 0; l < lanes; ++l) {
            const size_t k = start + l;
            if (blocksDc && w[l] == 0) {
                // nothing passes a series capacitor or a shunt inductor at 0 Hz
                r.transfer[k] = 0;
                r.inputImpedance[k] = firstOpens ? std::complex<double>(inf, 0) : std::complex<double>(0, 0);
                r.lossDb[k] = inf;
                r.returnLossDb[k] = 0;
                r.vswr[k] = inf;
                r.phaseDeg[k] = nan;
                r.groupDelay[k] = nan;
                continue;
            }
            finish(b, int(l), rs, gain, r, k);
        }
    }
    return r;
}

std::vector<double> FrequencyGrid(double from, double to, int count, bool logarithmic)
{
    std::vector<double> hz(size_t(std::max(count, 0)));
    if (hz.empty())
        return hz;
    hz.front() = from;
    if (count == 1)
        return hz;
    const double last = count - 1;
    if (logarithmic) {
        const double a = std::log(from);
        const double span = std::log(to) - a;
        for (int k = 1; k < count - 1; ++k)
            hz[size_t(k)] = std::exp(a + span * (k / last));
    } else {
        const double span = to - from;
        for (int k = 1; k < count - 1; ++k)
            hz[size_t(k)] = from + span * (k / last);
    }
    hz.back() = to;
    return hz;
}

} // namespace filter
