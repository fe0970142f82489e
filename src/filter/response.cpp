#include "response.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace filter
{

namespace
{

constexpr double HalfTurnDeg = 180 / 3.14159265358979323846;
using walk::ScaleBits;
using walk::ScaleDown;
using walk::ScaleLimit;

// What one frequency leaves at the source end of the ladder, with Vout = 1.
struct Lane {
    double vr, vi, ir, ii;     // node voltage and current
    double dvr, dvi, dir, dii; // their derivatives by ω
    double turn;               // arg V, summed element by element
    double power;              // Re(V·conj I), the same at every node of a lossless ladder
    int scaled;                // times ScaleDown was applied
};

// The ladder walked from the load to the source for Lanes frequencies side by side. Series
// elements add Z·I to the voltage, shunt elements Y·V to the current; both are linear in the
// element's reactance, so the derivative by ω follows the same walk. The argument of V is the
// sum of the arguments of the ratios V_new/V_old = 1 + jX·I·conj V/|V|²: each has a positive
// real part (power reaches the load), so its principal argument is its true one. Their
// product is kept instead of the sum, with a count of its turns across the negative real
// axis (a step turns it by less than a right angle, so a crossing shows in the signs), and
// one arctangent at the end gives the continuous phase. The ratio's imaginary part is
// X·Re(I·conj V), the power into the load, which is known; computed from V and I it would
// cancel to noise in the stop band and flip the ratio across the negative real axis.
// Multiplies the product p + jq by re + j·im (re > 0) brought to a size near 1 (only its
// argument, below a right angle either way, counts), and counts the product's crossings of
// the negative real axis: upwards −1 turn, downwards +1.
[[gnu::always_inline]] inline void turn(double &p, double &q, double &turns, double re, double im)
{
    const double m = 1 / std::max(re, std::fabs(im));
    const double fr = re * m;
    const double fi = im * m;
    const double np = p * fr - q * fi;
    const double nq = p * fi + q * fr;
    const double across = np < 0 ? 1.0 : 0.0;
    // & rather than &&: no branch, so that the lanes stay in vectors
    turns += across * (((q >= 0) & (nq < 0) ? 1.0 : 0.0) - ((q < 0) & (nq >= 0) ? 1.0 : 0.0));
    // each factor may grow the product by up to √2: a long ladder takes it either way
    const double big = std::max(std::fabs(np), std::fabs(nq));
    const double f = big < ScaleDown ? ScaleLimit : big > ScaleLimit ? ScaleDown : 1.0;
    p = np * f;
    q = nq * f;
}

template <int Lanes>
[[gnu::always_inline]] inline void walkBack(const walk::Plan &p, const double *w, Lane *out)
{
    double vr[Lanes], vi[Lanes], ir[Lanes], ii[Lanes];
    double dvr[Lanes], dvi[Lanes], dir[Lanes], dii[Lanes];
    double pa[Lanes], qa[Lanes], turnsA[Lanes], pb[Lanes], qb[Lanes], turnsB[Lanes];
    double power[Lanes], scaled[Lanes];
    double x[Lanes], dx[Lanes];
    for (int k = 0; k < Lanes; ++k) {
        vr[k] = 1;
        vi[k] = 0;
        ir[k] = 1 / p.rl;
        ii[k] = 0;
        dvr[k] = dvi[k] = dir[k] = dii[k] = 0;
        pa[k] = pb[k] = 1;
        qa[k] = qb[k] = 0;
        turnsA[k] = turnsB[k] = 0;
        power[k] = 1 / p.rl;
        scaled[k] = 0;
    }
    for (size_t s = p.steps.size(); s-- > 0;) {
        const walk::Step &st = p.steps[s];
        const double direct = st.direct;
        const double other = st.other;
        walk::withKind(st.kind, [&](auto kind) __attribute__((always_inline)) {
            using R = walk::Sloped<walk::Reactance>;
            for (int k = 0; k < Lanes; ++k) {
                const R e = walk::immittance<decltype(kind)::value>(R{{w[k] * direct}, {direct}},
                                                                    R{{w[k] * other}, {other}});
                x[k] = e.value.x;
                dx[k] = e.slope.x;
            }
        });
        if (st.series) {
            for (int k = 0; k < Lanes; ++k) {
                // Z = V/I ∝ (P, −Q) and Z + jX ∝ (P, X·|I|² − Q), P the known power
                const double reactive = ii[k] * vr[k] - ir[k] * vi[k]; // Q = Im(I·conj V)
                turn(pa[k], qa[k], turnsA[k], power[k], x[k] * (ir[k] * ir[k] + ii[k] * ii[k]) - reactive);
                turn(pb[k], qb[k], turnsB[k], power[k], -reactive);
                const double nr = vr[k] - x[k] * ii[k];
                const double ni = vi[k] + x[k] * ir[k];
                dvr[k] = dvr[k] - (dx[k] * ii[k] + x[k] * dii[k]);
                dvi[k] = dvi[k] + (dx[k] * ir[k] + x[k] * dir[k]);
                vr[k] = nr;
                vi[k] = ni;
            }
        } else {
            for (int k = 0; k < Lanes; ++k) {
                const double nr = ir[k] - x[k] * vi[k];
                const double ni = ii[k] + x[k] * vr[k];
                dir[k] = dir[k] - (dx[k] * vi[k] + x[k] * dvi[k]);
                dii[k] = dii[k] + (dx[k] * vr[k] + x[k] * dvr[k]);
                ir[k] = nr;
                ii[k] = ni;
            }
        }
        for (int k = 0; k < Lanes; ++k) {
            const double m = std::max(std::max(std::max(std::fabs(vr[k]), std::fabs(vi[k])),
                                               std::max(std::fabs(ir[k]), std::fabs(ii[k]))),
                                      std::max(std::max(std::fabs(dvr[k]), std::fabs(dvi[k])),
                                               std::max(std::fabs(dir[k]), std::fabs(dii[k]))));
            const bool over = m > ScaleLimit;
            const double f = over ? ScaleDown : 1.0;
            vr[k] *= f;
            vi[k] *= f;
            ir[k] *= f;
            ii[k] *= f;
            dvr[k] *= f;
            dvi[k] *= f;
            dir[k] *= f;
            dii[k] *= f;
            power[k] *= f * f;
            scaled[k] += over ? 1.0 : 0.0;
        }
    }
    for (int k = 0; k < Lanes; ++k) {
        const double turns = turnsA[k] - turnsB[k];
        const double angle =
            std::atan2(qa[k], pa[k]) - std::atan2(qb[k], pb[k]) + 2 * 3.14159265358979323846 * turns;
        out[k] = {vr[k],  vi[k],  ir[k], ii[k],    dvr[k],        dvi[k],
                  dir[k], dii[k], angle, power[k], int(scaled[k])};
    }
}

constexpr int Lanes = 8;

// The loader picks a clone through an ifunc resolver, which runs before ThreadSanitizer's
// runtime is up and crashes it: that build walks with the generic version only.
#if defined(__SANITIZE_THREAD__)
#define LCF_WIDEST_VECTORS
#else
#define LCF_WIDEST_VECTORS __attribute__((target_clones("avx512f", "avx2", "default")))
#endif

// Whole groups of Lanes, then the rest one by one; in the widest vectors this CPU has.
LCF_WIDEST_VECTORS void walkAll(const walk::Plan &p, const double *w, Lane *out, size_t count)
{
    size_t k = 0;
    for (; k + Lanes <= count; k += Lanes)
        walkBack<Lanes>(p, w + k, out + k);
    for (; k < count; ++k)
        walkBack<1>(p, w + k, out + k);
}

using Cx = std::complex<double>;

// A step's complex immittance and its derivative by ω.
std::pair<Cx, Cx> slopedImmittance(const walk::Step &st, double w)
{
    using S = walk::Sloped<walk::Cx>;
    S x{};
    walk::withKind(st.kind, [&](auto kind) {
        x = walk::immittance<decltype(kind)::value>(S{walk::directAt(st, w), {0, st.direct}},
                                                    S{walk::otherAt(st, w), {0, st.other}});
    });
    return {Cx(x.value.re, x.value.im), Cx(x.slope.re, x.slope.im)};
}

// walkBack for any chain of branches, one frequency: the same walk with a complex immittance.
// Losses make the power grow towards the source (by Re Z·|I|², Re Y·|V|²), and the ratio
// V_new/V_old = 1 + Z·I·conj V/|V|² keeps a positive real part, so the phase is still the sum
// of principal arguments.
Lane walkBranches(const std::vector<walk::Step> &steps, double rl, double w)
{
    Cx v(1, 0), i(1 / rl, 0), dv(0, 0), di(0, 0);
    double turn = 0;
    double power = 1 / rl;
    int scaled = 0;
    for (size_t k = steps.size(); k-- > 0;) {
        const auto [x, slope] = slopedImmittance(steps[k], w);
        if (steps[k].series) {
            const double reactive = i.imag() * v.real() - i.real() * v.imag(); // Im(I·conj V)
            const Cx zc = x * Cx(power, reactive);
            turn += std::atan2(zc.imag(), std::norm(v) + zc.real());
            power += x.real() * std::norm(i);
            dv = dv + (slope * i + x * di);
            v = v + x * i;
        } else {
            power += x.real() * std::norm(v);
            di = di + (slope * v + x * dv);
            i = i + x * v;
        }
        const double m = std::max(std::max(std::max(std::fabs(v.real()), std::fabs(v.imag())),
                                           std::max(std::fabs(i.real()), std::fabs(i.imag()))),
                                  std::max(std::max(std::fabs(dv.real()), std::fabs(dv.imag())),
                                           std::max(std::fabs(di.real()), std::fabs(di.imag()))));
        if (m > ScaleLimit) {
            v *= ScaleDown;
            i *= ScaleDown;
            dv *= ScaleDown;
            di *= ScaleDown;
            power *= ScaleDown * ScaleDown;
            ++scaled;
        }
    }
    return {v.real(),  v.imag(),  i.real(), i.imag(), dv.real(), dv.imag(),
            di.real(), di.imag(), turn,     power,    scaled};
}

// Squares, not hypot: every quantity is scaled below 2^400, its square fits a double.
void finish(const Lane &l, double rs, double rl, Response &r, size_t k)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const std::complex<double> v(l.vr, l.vi);
    const std::complex<double> i(l.ir, l.ii);
    const std::complex<double> dsrc = v + rs * i; // the source voltage
    const std::complex<double> ddsrc(l.dvr + rs * l.dir, l.dvi + rs * l.dii);
    const double gain = 2 * std::sqrt(rs / rl);
    const double norm = std::norm(dsrc);
    if (!(norm > 0) || !std::isfinite(norm)) {
        r.transfer[k] = nan;
        r.inputImpedance[k] = nan;
        r.lossDb[k] = r.returnLossDb[k] = r.vswr[k] = r.phaseDeg[k] = r.groupDelay[k] = nan;
        return;
    }
    const double scale = l.scaled ? std::ldexp(1.0, -ScaleBits * l.scaled) : 1.0;
    r.transfer[k] = (scale * gain / norm) * std::conj(dsrc);
    r.lossDb[k] = 10 * std::log10(norm / (gain * gain)) + 20 * std::log10(2.0) * ScaleBits * l.scaled;
    const double ni = std::norm(i);
    r.inputImpedance[k] = ni > 0 ? (v * std::conj(i)) / ni : std::complex<double>(inf, 0);
    const double gamma = std::sqrt(std::norm(v - rs * i) / norm);
    if (gamma > 0.5) {
        // V − Rs·I cancels as |Γ| nears 1 deep in the stop band; 1 − |Γ|² = 4·Rs·P/|D|² from
        // the known power keeps the return loss ≥ 0 and the VSWR ≥ 1 at any depth (0 dB and
        // infinity once that power is below the doubles).
        const double absorbed = std::min(1.0, 4 * rs * l.power / norm);
        const double g = std::sqrt(1 - absorbed);
        r.returnLossDb[k] = -10 * std::log1p(-absorbed) / std::log(10.0);
        r.vswr[k] = (1 + g) * (1 + g) / absorbed;
    } else {
        r.returnLossDb[k] = -20 * std::log10(gamma);
        r.vswr[k] = (1 + gamma) / (1 - gamma);
    }
    // arg D = arg V + arg(D/V), and D/V = 1 + Rs/Z_in has a positive real part
    const double reactive = l.ii * l.vr - l.ir * l.vi;
    const double argD = l.turn + std::atan2(rs * reactive, std::norm(v) + rs * l.power);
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
    std::vector<double> w(count);
    for (size_t k = 0; k < count; ++k)
        w[k] = (hz[k] * 2) * Pi; // as Omega: the attenuation agrees with AttenDb's
    std::vector<Lane> lanes(count);
    if (d.plan().lossy) {
        for (size_t k = 0; k < count; ++k)
            lanes[k] = walkBranches(d.plan().steps, d.loadOhms(), w[k]);
    } else {
        walkAll(d.plan(), w.data(), lanes.data(), count);
    }
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const bool blocksDc = d.info().type == FilterType::HighPass || d.info().type == FilterType::BandPass;
    // nothing passes at 0 Hz: the first branch opens (series) or shorts (shunt) the source
    const bool firstOpens = d.classic() ? !d.isInductor(1) : d.branches().front().arm == Arm::Series;
    for (size_t k = 0; k < count; ++k) {
        if (blocksDc && w[k] == 0) {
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
        finish(lanes[k], d.sourceOhms(), d.loadOhms(), r, k);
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
