#include "sparameters.h"

#include <cmath>
#include <vector>

namespace filter
{

namespace
{

using Complex = std::complex<double>;

// At 0 Hz every branch is a resistance, 0 or infinite for an ideal part: a capacitor open, an
// inductor shorted. IEEE arithmetic carries those through a ladder's impedances exactly (1/0
// is infinite, 1/inf is 0), where the complex chain matrix would make 0/0 of them.
double dcImpedance(const walk::Step &s)
{
    const double x = walk::dcImmittance(s);
    return s.series ? x : 1 / x;
}

// A branch in front of an impedance z: in series with it, or across it.
double joined(const walk::Step &s, double z)
{
    const double branch = dcImpedance(s);
    return s.series ? branch + z : 1 / (1 / branch + 1 / z);
}

// The impedance into the ladder from one end, the other end closed by z0; steps in the order
// seen from that end.
template <class It> double dcInputImpedance(It first, It last, double z0)
{
    double z = z0;
    for (It it = last; it != first;) {
        --it;
        z = joined(*it, z);
    }
    return z;
}

Complex reflection(double z, double z0)
{
    return std::isinf(z) ? 1.0 : (z - z0) / (z + z0);
}

SParameters dcSParameters(const std::vector<walk::Step> &steps, double z0)
{
    // beyond[i]: the impedance to the right of branch i, load included
    std::vector<double> beyond(steps.size() + 1, z0);
    for (size_t i = steps.size(); i-- > 0;)
        beyond[i] = joined(steps[i], beyond[i + 1]);
    SParameters s;
    s.s11 = reflection(beyond[0], z0);
    s.s22 = reflection(dcInputImpedance(steps.rbegin(), steps.rend(), z0), z0);
    // the voltage from node to node, of the source's EMF: series branches divide it, shunt
    // ones only load it
    double v = std::isinf(beyond[0]) ? 1 : beyond[0] / (z0 + beyond[0]);
    for (size_t i = 0; i < steps.size() && v != 0; ++i) {
        const double branch = dcImpedance(steps[i]);
        if (!steps[i].series) {
            if (branch == 0)
                v = 0;
        } else if (std::isinf(branch)) {
            v = 0;
        } else if (!std::isinf(beyond[i + 1])) { // an open further on: no current, no drop here
            v *= beyond[i + 1] / (branch + beyond[i + 1]);
        }
    }
    s.s21 = s.s12 = 2 * v;
    return s;
}

} // namespace

SParameters LadderSParameters(const Design &d, double hz, double z0)
{
    const std::vector<walk::Step> &steps = d.plan().steps;
    if (hz == 0)
        return dcSParameters(steps, z0);
    const double w = 2 * M_PI * hz;
    // The chain matrix [A B; C D], walked back from the load: the columns are (V, I) at the
    // source end for V = 1, I = 0 and for V = 0, I = 1 at the load end.
    walk::Scaled<Complex, 4> m{{1, 0, 0, 1}};
    for (size_t k = steps.size(); k-- > 0;) {
        const walk::Cx x = walk::immittance(steps[k], w);
        const Complex y(x.re, x.im);
        if (steps[k].series) {
            m.at[0] += y * m.at[2];
            m.at[1] += y * m.at[3];
        } else {
            m.at[2] += y * m.at[0];
            m.at[3] += y * m.at[1];
        }
        m.rescale();
    }
    const auto [a, b, c, dd] = m.at;
    const Complex den = a + b / z0 + c * z0 + dd;
    SParameters s;
    s.s11 = (a + b / z0 - c * z0 - dd) / den;
    s.s22 = (-a + b / z0 - c * z0 + dd) / den;
    // a passive ladder is reciprocal (AD - BC = 1)
    s.s21 = s.s12 = m.unscaled(2.0 / den);
    return s;
}

} // namespace filter
