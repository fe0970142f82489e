#include "prototype.h"

#include "ladderwalk.h"
#include "numbers.h"
#include "polyroots.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace filter
{

namespace
{

constexpr long double PiL = 3.141592653589793238462643383279502884L;

// The series-first ladder g between 1 ohm and load.
walk::Plan seriesFirstPlan(const std::vector<double> &g, double load)
{
    LadderNet net{1, {}, load};
    for (size_t k = 0; k < g.size(); ++k) {
        Branch b;
        b.arm = k % 2 == 0 ? Arm::Series : Arm::Shunt;
        b.part = k % 2 == 0 ? Part::L : Part::C;
        (k % 2 == 0 ? b.l : b.c) = g[k];
        net.branches.push_back(b);
    }
    return walk::MakePlan(net);
}

double epsilonSquared(double rippleDb)
{
    return std::pow(10.0, rippleDb / 10) - 1;
}


// The prototype of Takahasi's forms: poles on the ellipse (Chebyshev) or circle (Butterworth)
// of parameter x, reflection zeros on the one of parameter y; y's sign picks the load or its
// reciprocal.
std::vector<double> takahasi(int n, bool chebyshev, double x, double y)
{
    std::vector<double> g(static_cast<size_t>(n));
    auto a = [n](int k) { return std::sin((2 * k - 1) * double(PiL) / (2 * n)); };
    g[0] = 2 * a(1) / (x - y);
    for (int k = 1; k < n; ++k) {
        const double angle = k * double(PiL) / n;
        const double s = chebyshev ? std::sin(angle) : 0;
        const double d = x * x + y * y + s * s - 2 * x * y * std::cos(angle);
        g[size_t(k)] = 4 * a(k) * a(k + 1) / (d * g[size_t(k - 1)]);
    }
    return g;
}

} // namespace

double TerminatedLossDb(int n, bool chebyshev, double rippleDb, double loadRatio, double w)
{
    const double match = MatchedTransmission(loadRatio);
    const double e2 = epsilonSquared(rippleDb);
    const double t0 = n % 2 == 0 ? 1 : 0; // |T_N(0)|
    const double k = chebyshev ? match * (1 + e2 * t0 * t0) : match;
    double loss = 0;
    if (!chebyshev)
        loss = 10 * std::log10((1 + std::pow(w, 2.0 * n)) / match);
    else {
        const double t =
            std::fabs(w) <= 1 ? std::cos(n * std::acos(w)) : std::cosh(n * std::acosh(std::fabs(w)));
        loss = 10 * std::log10((1 + e2 * t * t) / k);
    }
    if (std::isfinite(loss) || !(std::fabs(w) > 1))
        return loss;
    // Far in the stop band of a long ladder the power overflows: the same loss from its
    // logarithm, 1 against the power neglected (it is below 1e-308 of it).
    const double lnPower = chebyshev ? std::log(e2) + 2 * (n * std::acosh(std::fabs(w)) - std::log(2.0))
                                     : 2.0 * n * std::log(std::fabs(w));
    return 10 * (lnPower / std::log(10.0) - std::log10(k));
}

Prototype TerminatedPrototype(int n, bool chebyshev, double rippleDb, double loadRatio,
                              bool preferSeriesFirst)
{
    Prototype p;
    const double match = MatchedTransmission(loadRatio);
    double x = 1;
    double y = 0;
    if (chebyshev) {
        const double e2 = epsilonSquared(rippleDb);
        const double e = std::sqrt(e2);
        const double k = n % 2 == 0 ? match * (1 + e2) : match;
        if (k > 1 + 1e-12) {
            // 4r(1 + ε²) ≤ (1 + r)²: r outside the roots of r² − 2(1 + 2ε²)r + 1
            const double mid = 1 + 2 * e2;
            const double half = 2 * e * std::sqrt(1 + e2);
            p.error =
                QStringLiteral("Чебышев чётного порядка с пульсациями %1 дБ не получается при отношении "
                               "нагрузки к источнику %2: оно должно быть не больше %3 или не меньше %4")
                    .arg(NumberText(RoundDecimals(rippleDb, 4)), NumberText(RoundDecimals(loadRatio, 4)),
                         NumberText(RoundDecimals(mid - half, 4)), NumberText(RoundDecimals(mid + half, 4)));
            return p;
        }
        x = std::sinh(std::asinh(1 / e) / n);
        y = std::sinh(std::asinh(std::sqrt(std::max(0.0, 1 - k)) / e) / n);
    } else {
        y = std::pow(std::max(0.0, 1 - match), 1.0 / (2 * n));
    }
    // Either sign of y may give a ladder with this load, in the series-first form or in its
    // dual; the one asked for first, and of its two the one with the larger first element, as
    // the tables give it. An even order reaches a load above the source's only series-first.
    for (bool seriesFirst : {preferSeriesFirst, !preferSeriesFirst}) {
        const double formLoad = seriesFirst ? loadRatio : 1 / loadRatio;
        for (double sign : {1.0, -1.0}) {
            std::vector<double> g = takahasi(n, chebyshev, x, sign * y);
            bool fits = std::all_of(g.begin(), g.end(), PositiveFinite<double>) && PositiveFinite(formLoad);
            const walk::Plan plan = fits ? seriesFirstPlan(g, formLoad) : walk::Plan();
            // A pass band whose voltages outgrow the doubles (a load too extreme) is refused:
            // the attenuation kernels do not scale them.
            for (double w : {0.3, 0.8, 1.0, 1.4}) {
                const double want = TerminatedLossDb(n, chebyshev, rippleDb, loadRatio, w);
                int scaled = 0;
                const double loss = walk::ScaledLossDb(plan, w, &scaled);
                fits = fits && std::isfinite(want) && (w > 1 || scaled == 0) &&
                       std::fabs(loss - want) <= 1e-6 * (1 + std::fabs(want));
            }
            if (fits) {
                p.g = std::move(g);
                p.load = loadRatio;
                p.seriesFirst = seriesFirst;
                return p;
            }
        }
    }
    p.error = QStringLiteral("Для этого отношения сопротивлений лестница не рассчитывается точно");
    return p;
}

namespace
{

using Poly = std::vector<long double>; // c[k] of x^k
using CxL = std::complex<long double>;

long double besselMagnitude2(const Poly &c, long double w)
{
    // θ(jω) = Σ c_k (jω)^k
    long double re = 0;
    long double im = 0;
    long double p = 1;
    for (size_t k = 0; k < c.size(); ++k, p *= w) {
        const long double t = c[k] * p;
        switch (k % 4) {
        case 0:
            re += t;
            break;
        case 1:
            im += t;
            break;
        case 2:
            re -= t;
            break;
        default:
            im -= t;
            break;
        }
    }
    return re * re + im * im;
}

Poly multiply(const Poly &a, const Poly &b)
{
    Poly r(a.size() + b.size() - 1, 0);
    for (size_t i = 0; i < a.size(); ++i)
        for (size_t j = 0; j < b.size(); ++j)
            r[i + j] += a[i] * b[j];
    return r;
}

void trim(Poly &p)
{
    while (p.size() > 1 && p.back() == 0)
        p.pop_back();
}

} // namespace

std::vector<long double> BesselPolynomial(int n)
{
    // c_k = (2n − k)! / (2^(n−k) k! (n − k)!), from c_n = 1 down
    Poly c(size_t(n) + 1);
    c[size_t(n)] = 1;
    for (int k = n; k > 0; --k)
        c[size_t(k - 1)] = c[size_t(k)] * static_cast<long double>(2 * n - k + 1) * k /
                           (2.0L * static_cast<long double>(n - k + 1));
    // the 3.0103 dB frequency, where |θ(jω)|² = 2 θ(0)²: |θ(jω)| grows with ω
    long double lo = 0;
    long double hi = 4.0L * n + 4;
    const long double target = 2 * c[0] * c[0];
    for (int i = 0; i < 200; ++i) {
        const long double mid = (lo + hi) / 2;
        (besselMagnitude2(c, mid) < target ? lo : hi) = mid;
    }
    const long double w3 = (lo + hi) / 2;
    long double scale = 1;
    for (int k = 0; k <= n; ++k, scale *= w3)
        c[size_t(k)] *= scale;
    for (long double &x : c)
        x /= c[size_t(n)];
    return c;
}

namespace
{

// |θ(0)/θ(jω)|² of the Bessel polynomial d (u = s²).
long double besselTransfer2(const Poly &d, long double w)
{
    return d[0] * d[0] / besselMagnitude2(d, w);
}

// The reflection's numerator D(s)D(−s) − k·D(0)² as a polynomial in u = s²:
// E(u)² − u·O(u)² − k·D(0)² for D(s) = E(s²) + s·O(s²).
Poly reflectionNumerator(const Poly &d, long double k)
{
    Poly even;
    Poly odd;
    for (size_t j = 0; j < d.size(); ++j)
        (j % 2 == 0 ? even : odd).push_back(d[j]);
    Poly q = multiply(even, even);
    const Poly oo = odd.empty() ? Poly{0} : multiply(odd, odd);
    for (size_t j = 0; j < oo.size(); ++j) {
        if (q.size() < j + 2)
            q.resize(j + 2, 0);
        q[j + 1] -= oo[j];
    }
    q[0] -= k * d[0] * d[0];
    return q;
}

struct Cauer {
    std::vector<double> values;
    double rest = 0; // what is left: the load's resistance (odd n) or conductance (even n)
};

// Z = (D + P)/(D − P) for P = s^atZero·Π(s − s_i), as a continued fraction about infinity that
// starts with a series inductor; the leading terms of D and P cancel, both monic.
Cauer cauerLadder(const Poly &d, const std::vector<CxL> &sRoots, bool rootAtZero)
{
    const int n = int(d.size()) - 1;
    std::vector<CxL> roots = sRoots;
    if (rootAtZero)
        roots.insert(roots.begin(), CxL(0, 0));
    const Poly pc = PolynomialOfRoots(roots);
    Poly num(size_t(n) + 1);
    Poly den(size_t(n) + 1);
    for (int j = 0; j <= n; ++j) {
        num[size_t(j)] = d[size_t(j)] + pc[size_t(j)];
        den[size_t(j)] = d[size_t(j)] - pc[size_t(j)];
    }
    den.resize(size_t(n)); // the leading terms cancel
    Cauer c;
    for (int j = 0; j < n; ++j) {
        const long double v = num.back() / den.back();
        c.values.push_back(double(v));
        for (size_t i = 0; i < den.size(); ++i)
            num[i + 1] -= v * den[i];
        if (den.size() == 1) {
            c.rest = double(num[0] / den[0]);
            break;
        }
        num.resize(den.size() - 1); // what an exact division leaves: a degree less than den
        std::swap(num, den);
    }
    return c;
}

// Z of all the reflection's zeros in the left half-plane, and of all in the right.
std::vector<Cauer> mirrorCauers(const Poly &d, const std::vector<CxL> &uRoots, bool rootAtZero)
{
    std::vector<Cauer> out;
    for (long double half : {-1.0L, 1.0L}) {
        std::vector<CxL> sRoots;
        for (const CxL &u : uRoots) {
            CxL s = std::sqrt(u);
            if (s.real() * half < 0)
                s = -s;
            sRoots.push_back(s);
        }
        out.push_back(cauerLadder(d, sRoots, rootAtZero));
    }
    return out;
}

bool sound(const Cauer &c, int n, double load)
{
    const double rest = n % 2 == 0 ? 1 / c.rest : c.rest;
    return int(c.values.size()) == n && std::fabs(rest - load) < 1e-6 * load &&
           std::all_of(c.values.begin(), c.values.end(), [](double v) { return v > 0; });
}

// The mirror ladders of all the reflection's zeros in one half-plane: the smaller first
// element of the sound ones, as the published tables give it.
std::vector<double> mirrorLadder(const Poly &d, const std::vector<CxL> &uRoots, bool rootAtZero, double load)
{
    std::vector<double> g;
    for (const Cauer &c : mirrorCauers(d, uRoots, rootAtZero))
        if (sound(c, int(d.size()) - 1, load) && (g.empty() || c.values.front() < g.front()))
            g = c.values;
    return g;
}

// The same ladder read from its load (n odd: it starts with a series inductor again), scaled
// to a 1 ohm source: its load is the reciprocal.
std::vector<double> reversed(const std::vector<double> &g, double load)
{
    std::vector<double> r(g.rbegin(), g.rend());
    for (size_t j = 0; j < r.size(); ++j)
        r[j] *= j % 2 == 0 ? 1 / load : load;
    return r;
}

// Series-first Bessel ladders into load (ohms, over a 1 ohm source), the smaller first
// element first: |S21|² is the equal load's times 4r/(1 + r)², the reflection's zeros from
// its polynomial in s². The continued fraction loses digits where the first element is
// large, so a ladder found for the reciprocal load and read backwards is offered as well.
std::vector<std::vector<double>> besselLadders(const Poly &d, double load)
{
    const int n = int(d.size()) - 1;
    if (load == 1) {
        Poly q = reflectionNumerator(d, 1);
        q.erase(q.begin()); // the root u = 0: the reflection's zero at DC
        trim(q);
        return {mirrorLadder(d, q.size() > 1 ? PolynomialRoots(q) : std::vector<CxL>{}, true, load)};
    }
    Poly q = reflectionNumerator(d, static_cast<long double>(MatchedTransmission(load)));
    trim(q);
    std::vector<std::vector<double>> out;
    for (const std::vector<CxL> &sRoots : SquareRootChoices(PolynomialRoots(q), 2048)) {
        const Cauer c = cauerLadder(d, sRoots, false);
        if (sound(c, n, load))
            out.push_back(c.values);
        else if (n % 2 == 1 && sound(c, n, 1 / load))
            out.push_back(reversed(c.values, 1 / load));
    }
    std::stable_sort(out.begin(), out.end(), [](const auto &a, const auto &b) { return a.front() < b.front(); });
    return out;
}

} // namespace

Prototype BesselPrototype(int n, double loadRatio, bool preferSeriesFirst)
{
    Prototype p;
    if (n < 1 || n > MaxBesselOrder) {
        p.error = QStringLiteral("Порядок фильтра Бесселя должен быть от 1 до %1").arg(MaxBesselOrder);
        return p;
    }
    const Poly d = BesselPolynomial(n);
    const double match = MatchedTransmission(loadRatio);
    // the form asked for when it reaches the load, else its dual; each judged by its loss
    for (bool seriesFirst : {preferSeriesFirst, !preferSeriesFirst}) {
        const double formLoad = seriesFirst ? loadRatio : 1 / loadRatio;
        for (const std::vector<double> &g : besselLadders(d, formLoad)) {
            if (g.empty())
                continue;
            const walk::Plan plan = seriesFirstPlan(g, formLoad);
            bool fits = true;
            for (long double w : {0.3L, 1.0L, 2.0L}) {
                const double want = -10 * std::log10(match * double(besselTransfer2(d, w)));
                fits = fits && std::fabs(walk::ScaledLossDb(plan, double(w)) - want) <= 1e-6 * (1 + want);
            }
            if (fits) {
                p.g = g;
                p.load = loadRatio;
                p.seriesFirst = seriesFirst;
                return p;
            }
        }
        if (loadRatio == 1)
            break; // the dual of the equal load's ladder is the same ladder
    }
    p.error = loadRatio == 1 ? QStringLiteral("Фильтр Бесселя этого порядка не рассчитывается точно")
                             : QStringLiteral("Фильтр Бесселя порядка %1 для этого отношения сопротивлений "
                                              "не рассчитывается точно")
                                   .arg(n);
    return p;
}

double MatchedTransmission(double loadRatio)
{
    const double r = loadRatio;
    return 4 / (r + 2 + 1 / r); // 4r/(1+r)², without (1+r)² overflowing for a huge r
}

} // namespace filter
