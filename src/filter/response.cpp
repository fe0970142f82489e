#include "response.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace filter
{

namespace
{

constexpr double HalfTurnDeg = 180 / 3.14159265358979323846;
// Voltages and currents grow by the loss in the stop band; above this they are scaled down
// by an exact power of two, counted, so that a deep stop band neither overflows nor rounds.
constexpr int ScaleBits = 400;
const double ScaleLimit = std::ldexp(1.0, ScaleBits);
const double ScaleDown = std::ldexp(1.0, -ScaleBits);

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
// element's reactance, so the derivative by ω follows the same walk. The argument of V is
// summed over the ratios V_new/V_old = (Z_node + jX)/Z_node: both have a positive real part
// (power reaches the load), so each ratio's principal argument is its true one and the sum is
// the continuous phase without any unwrapping along the grid. The ratio's imaginary part is
// X·Re(I·conj V), the power into the load, which is known; computed from V and I it would
// cancel to noise in the stop band and flip the ratio across the negative real axis.
template <bool LowPass, int Lanes>
void walkBack(const double *w, Lane *out, int16_t n, const KoefArray &koef, const IsIndArray &isInd)
{
    double vr[Lanes], vi[Lanes], ir[Lanes], ii[Lanes];
    double dvr[Lanes], dvi[Lanes], dir[Lanes], dii[Lanes];
    double turn[Lanes];
    double power[Lanes];
    int scaled[Lanes];
    const double rl = koef[n + 1];
    for (int k = 0; k < Lanes; ++k) {
        vr[k] = 1;
        vi[k] = 0;
        ir[k] = 1 / rl;
        ii[k] = 0;
        dvr[k] = dvi[k] = dir[k] = dii[k] = 0;
        turn[k] = 0;
        power[k] = 1 / rl;
        scaled[k] = 0;
    }
    for (int16_t i = n; i >= 1; --i) {
        const double value = koef[i];
        const bool series = isInd[i] == LowPass;
        for (int k = 0; k < Lanes; ++k) {
            double x;
            double dx;
            if (LowPass) {
                x = w[k] * value;
                dx = value;
            } else {
                x = -1 / (w[k] * value);
                dx = -x / w[k];
            }
            if (series) {
                const double nr = vr[k] - x * ii[k];
                const double ni = vi[k] + x * ir[k];
                const double ndr = dvr[k] - (dx * ii[k] + x * dii[k]);
                const double ndi = dvi[k] + (dx * ir[k] + x * dir[k]);
                const double reactive = ii[k] * vr[k] - ir[k] * vi[k]; // Im(I·conj V)
                turn[k] += std::atan2(x * power[k], (vr[k] * vr[k] + vi[k] * vi[k]) - x * reactive);
                vr[k] = nr;
                vi[k] = ni;
                dvr[k] = ndr;
                dvi[k] = ndi;
            } else {
                const double nr = ir[k] - x * vi[k];
                const double ni = ii[k] + x * vr[k];
                const double ndr = dir[k] - (dx * vi[k] + x * dvi[k]);
                const double ndi = dii[k] + (dx * vr[k] + x * dvr[k]);
                ir[k] = nr;
                ii[k] = ni;
                dir[k] = ndr;
                dii[k] = ndi;
            }
            const double m = std::max(std::max(std::max(std::fabs(vr[k]), std::fabs(vi[k])),
                                               std::max(std::fabs(ir[k]), std::fabs(ii[k]))),
                                      std::max(std::max(std::fabs(dvr[k]), std::fabs(dvi[k])),
                                               std::max(std::fabs(dir[k]), std::fabs(dii[k]))));
            if (m > ScaleLimit) {
                vr[k] *= ScaleDown;
                vi[k] *= ScaleDown;
                ir[k] *= ScaleDown;
                ii[k] *= ScaleDown;
                dvr[k] *= ScaleDown;
                dvi[k] *= ScaleDown;
                dir[k] *= ScaleDown;
                dii[k] *= ScaleDown;
                power[k] *= ScaleDown * ScaleDown;
                ++scaled[k];
            }
        }
    }
    for (int k = 0; k < Lanes; ++k)
        out[k] = {vr[k], vi[k], ir[k], ii[k], dvr[k], dvi[k], dir[k], dii[k], turn[k], power[k], scaled[k]};
}

template <int Lanes>
void walkBack(bool lowPass, const double *w, Lane *out, int16_t n, const KoefArray &koef,
              const IsIndArray &isInd)
{
    if (lowPass)
        walkBack<true, Lanes>(w, out, n, koef, isInd);
    else
        walkBack<false, Lanes>(w, out, n, koef, isInd);
}

using Cx = std::complex<double>;

// A branch's impedance (series arm) or admittance (shunt arm) and its derivative by ω.
struct Immittance {
    Cx value, slope;
};

Immittance reciprocal(Immittance x)
{
    const Cx r = 1.0 / x.value;
    return {r, -x.slope * r * r};
}

Immittance branchImmittance(const Branch &b, double w)
{
    const Immittance zl{Cx(b.rL, w * b.l), Cx(0, b.l)};
    const Immittance yc{Cx(b.gC, w * b.c), Cx(0, b.c)};
    const bool series = b.arm == Arm::Series;
    switch (b.part) {
    case Part::L:
        return series ? zl : reciprocal(zl);
    case Part::C:
        return series ? reciprocal(yc) : yc;
    case Part::SeriesLC: {
        const Immittance c = reciprocal(yc);
        const Immittance z{zl.value + c.value, zl.slope + c.slope};
        return series ? z : reciprocal(z);
    }
    case Part::ParallelLC:
    default: {
        const Immittance l = reciprocal(zl);
        const Immittance y{yc.value + l.value, yc.slope + l.slope};
        return series ? reciprocal(y) : y;
    }
    }
}

// walkBack for any chain of branches, one frequency: the same walk with a complex immittance.
// Losses make the power grow towards the source (by Re Z·|I|², Re Y·|V|²), and the ratio
// V_new/V_old = 1 + Z·I·conj V/|V|² keeps a positive real part, so the phase is still the sum
// of principal arguments.
Lane walkBranches(const Branches &branches, double rl, double w)
{
    Cx v(1, 0), i(1 / rl, 0), dv(0, 0), di(0, 0);
    double turn = 0;
    double power = 1 / rl;
    int scaled = 0;
    for (size_t k = branches.size(); k-- > 0;) {
        const Branch &b = branches[k];
        const Immittance x = branchImmittance(b, w);
        if (b.arm == Arm::Series) {
            const double reactive = i.imag() * v.real() - i.real() * v.imag(); // Im(I·conj V)
            const Cx zc = x.value * Cx(power, reactive);
            turn += std::atan2(zc.imag(), std::norm(v) + zc.real());
            power += x.value.real() * std::norm(i);
            dv = dv + (x.slope * i + x.value * di);
            v = v + x.value * i;
        } else {
            power += x.value.real() * std::norm(v);
            di = di + (x.slope * v + x.value * dv);
            i = i + x.value * v;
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

void finish(const Lane &l, double rs, double rl, Response &r, size_t k)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const std::complex<double> v(l.vr, l.vi);
    const std::complex<double> i(l.ir, l.ii);
    const std::complex<double> dsrc = v + rs * i; // the source voltage
    const std::complex<double> ddsrc(l.dvr + rs * l.dir, l.dvi + rs * l.dii);
    const double gain = 2 * std::sqrt(rs / rl);
    const double magnitude = std::abs(dsrc);
    if (!(magnitude > 0) || !std::isfinite(magnitude)) {
        r.transfer[k] = nan;
        r.inputImpedance[k] = nan;
        r.lossDb[k] = r.returnLossDb[k] = r.vswr[k] = r.phaseDeg[k] = r.groupDelay[k] = nan;
        return;
    }
    r.transfer[k] = std::ldexp(1.0, -ScaleBits * l.scaled) * (gain / dsrc);
    r.lossDb[k] = 20 * std::log10(magnitude / gain) + 20 * std::log10(2.0) * ScaleBits * l.scaled;
    r.inputImpedance[k] = std::abs(i) > 0 ? v / i : std::complex<double>(inf, 0);
    const double gamma = std::abs(v - rs * i) / magnitude;
    r.returnLossDb[k] = -20 * std::log10(gamma);
    r.vswr[k] = gamma < 1 ? (1 + gamma) / (1 - gamma) : inf;
    // arg D = arg V + arg(D/V), and D/V = 1 + Rs/Z_in has a positive real part
    const double reactive = l.ii * l.vr - l.ir * l.vi;
    const double argD = l.turn + std::atan2(rs * reactive, std::norm(v) + rs * l.power);
    r.phaseDeg[k] = -argD * HalfTurnDeg;
    // τ = −dφ/dω = Im(D'/D), normalised so that no square overflows
    const double s = 1 / std::max(std::fabs(dsrc.real()), std::fabs(dsrc.imag()));
    const std::complex<double> dn = dsrc * s;
    const std::complex<double> ddn = ddsrc * s;
    r.groupDelay[k] = (ddn.imag() * dn.real() - ddn.real() * dn.imag()) / std::norm(dn);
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
    const int16_t n = d.order();
    const bool lowPass = d.lowPass();
    std::vector<double> w(count);
    for (size_t k = 0; k < count; ++k)
        w[k] = (hz[k] * 2) * Pi; // as Omega: the attenuation agrees with AttenDb's
    std::vector<Lane> lanes(count);
    constexpr int Lanes = 8;
    size_t k = 0;
    if (d.classic()) {
        for (; k + Lanes <= count; k += Lanes)
            walkBack<Lanes>(lowPass, &w[k], &lanes[k], n, d.koef(), d.isInd());
        for (; k < count; ++k)
            walkBack<1>(lowPass, &w[k], &lanes[k], n, d.koef(), d.isInd());
    } else {
        for (; k < count; ++k)
            lanes[k] = walkBranches(d.branches(), d.loadOhms(), w[k]);
    }
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const bool blocksDc = d.info().type == FilterType::HighPass || d.info().type == FilterType::BandPass;
    // nothing passes at 0 Hz: the first branch opens (series) or shorts (shunt) the source
    const bool firstOpens = d.classic() ? !d.isInductor(1) : d.branches().front().arm == Arm::Series;
    for (k = 0; k < count; ++k) {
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
