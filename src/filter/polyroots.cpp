/*
 * Finds every complex root of a real polynomial by Aberth's simultaneous iteration, rebuilds
 * coefficients from roots, and lists sign choices for the square roots of a root set. Coefficient
 * vectors are indexed by power throughout; SquareRootChoices returns sets of s with s² = u that
 * keep conjugate pairs together for PolynomialOfRoots.
 */
#include "polyroots.h"

#include <algorithm>
#include <cmath>

namespace filter
{

namespace
{

constexpr long double PiL = 3.141592653589793238462643383279502884L;

// Horner's rule from the highest power down.
ComplexL evaluate(const std::vector<ComplexL> &c, ComplexL x)
{
    ComplexL r = 0;
    for (size_t k = c.size(); k-- > 0;)
        r = r * x + c[k];
    return r;
}

} // namespace

std::vector<ComplexL> PolynomialRoots(const std::vector<long double> &p)
{
    const int degree = int(p.size()) - 1;
    std::vector<ComplexL> c(p.begin(), p.end());
    // Derivative coefficients; sized at least 1 so a constant input still has one zero entry.
    std::vector<ComplexL> d(static_cast<size_t>(std::max(degree, 1)));
    for (int k = 1; k <= degree; ++k)
        d[size_t(k - 1)] = c[size_t(k)] * static_cast<long double>(k);
    // start on a circle of the roots' size, off the axes
    long double radius = 0;
    // The largest |p_k/p_n|^(1/(n−k)) sets the starting circle from the coefficients: for x² − 4
    // it is 2.
    for (int k = 0; k < degree; ++k)
        radius = std::max(radius, std::pow(std::fabs(p[size_t(k)] / p[size_t(degree)]), 1.0L / (degree - k)));
    std::vector<ComplexL> z(static_cast<size_t>(degree));
    for (int k = 0; k < degree; ++k)
        z[size_t(k)] = std::polar(radius, 2 * PiL * (k + 0.25L) / degree);
    for (int iteration = 0; iteration < 500; ++iteration) {
        long double change = 0;
        for (int k = 0; k < degree; ++k) {
            const ComplexL ratio = evaluate(c, z[size_t(k)]) / evaluate(d, z[size_t(k)]);
            ComplexL sum = 0;
            for (int j = 0; j < degree; ++j)
                if (j != k)
                    sum += 1.0L / (z[size_t(k)] - z[size_t(j)]);
            // Newton's ratio p/p′ corrected by the pull of the other estimates, so separate
            // estimates do not settle on the same root.
            const ComplexL step = ratio / (1.0L - ratio * sum);
            // Updated in place: later estimates in the same sweep already use it.
            z[size_t(k)] -= step;
            change = std::max(change, std::abs(step) / std::max(std::abs(z[size_t(k)]), 1e-30L));
        }
        // Stops once a sweep's largest relative step is below 1e-19, or after 500 sweeps; the
        // estimates are returned either way.
        if (change < 1e-19L)
            break;
    }
    return z;
}

std::vector<long double> PolynomialOfRoots(const std::vector<ComplexL> &roots)
{
    // Each root multiplies by (x − s): the shifted copy is the x term, −s·c the constant. Roots 1
    // ± i give x² − 2x + 2.
    std::vector<ComplexL> c{ComplexL(1, 0)};
    for (const ComplexL &s : roots) {
        std::vector<ComplexL> next(c.size() + 1, ComplexL(0, 0));
        for (size_t j = 0; j < c.size(); ++j) {
            next[j + 1] += c[j];
            next[j] -= s * c[j];
        }
        c = next;
    }
    std::vector<long double> out;
    for (const ComplexL &x : c)
        out.push_back(x.real());
    return out;
}

std::vector<std::vector<ComplexL>> SquareRootChoices(const std::vector<ComplexL> &u, size_t limit)
{
    std::vector<ComplexL> single; // one of each conjugate pair, and the real ones
    std::vector<bool> paired;
    for (const ComplexL &x : u) {
        // A real root has its imaginary part zeroed; of a complex pair only the upper member is
        // kept, and its conjugate is added back below.
        if (std::fabs(x.imag()) <= 1e-12L * std::abs(x)) {
            single.push_back(ComplexL(x.real(), 0));
            paired.push_back(false);
        } else if (x.imag() > 0) {
            single.push_back(x);
            paired.push_back(true);
        }
    }
    const size_t bits = single.size();
    // With 20 or more single roots, all is 0 and only the all-left choice is made.
    const size_t all = bits < 20 ? size_t(1) << bits : 0;
    // mask bit j: the j-th root in the right half-plane; all clear and all set first
    std::vector<size_t> masks{0};
    if (all > 1)
        masks.push_back(all - 1);
    // The limit bounds only the mixed masks, so both pure choices are always present.
    for (size_t mask = 1; mask + 1 < all && masks.size() < limit; ++mask)
        masks.push_back(mask);
    std::vector<std::vector<ComplexL>> out;
    for (size_t mask : masks) {
        std::vector<ComplexL> s;
        for (size_t j = 0; j < bits; ++j) {
            ComplexL r = std::sqrt(single[j]);
            // A clear bit makes the root's real part non-positive, a set bit positive. For u = {4,
            // 9}: {−2,−3}, {2,3}, {2,−3}, {−2,3}.
            if ((r.real() > 0) != bool(mask >> j & 1))
                r = -r;
            s.push_back(r);
            if (paired[j])
                s.push_back(std::conj(r));
        }
        // Every mask gives the same count, so all choices are returned or, when u's complex roots
        // are not matched in conjugate pairs, none.
        if (s.size() == u.size())
            out.push_back(s);
    }
    return out;
}

} // namespace filter
