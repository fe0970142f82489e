#include "qcompensation.h"

#include "attencurve.h"
#include "tolerance.h"

#include <nlopt.hpp>

#include <algorithm>
#include <cmath>

namespace filter
{

namespace
{

constexpr int BandPoints = 100; // samples of each pass band
constexpr double Reach = 2;     // each value may move this factor either way

std::vector<double> Omegas(const std::vector<double> &hz)
{
    std::vector<double> w;
    for (double f : hz)
        w.push_back((f * 2) * Pi);
    return w;
}

Flatness FlatnessOf(const std::vector<double> &lossyDb, const std::vector<double> &losslessDb)
{
    double lo = HUGE_VAL, hi = -HUGE_VAL;
    for (size_t k = 0; k < lossyDb.size(); ++k) {
        const double e = lossyDb[k] - losslessDb[k];
        if (!std::isfinite(e))
            return {std::nan(""), HUGE_VAL};
        lo = std::min(lo, e);
        hi = std::max(hi, e);
    }
    return {(hi + lo) / 2, (hi - lo) / 2};
}

// The largest departure as a minimax: over x = (ln of each value's ratio to its own, the
// constant c, the departure t), least t with |loss − lossless − c| ≤ t at every frequency.
class Minimax
{
  public:
    Minimax(const Design &d, const std::vector<double> &hz)
        : m_d(d), m_w(Omegas(hz)), m_losslessDb(AttenDbCurve(d.withoutLosses(), m_w))
    {
    }

    std::vector<double> values(const double *x) const
    {
        std::vector<double> v(size_t(m_d.partCount()));
        for (size_t i = 0; i < v.size(); ++i)
            v[i] = m_d.value(int16_t(i + 1)) * std::exp(x[i]);
        return v;
    }
    size_t points() const { return m_w.size(); }

    static double Objective(unsigned n, const double *x, double *, void *) { return x[n - 1]; }

    static void Constraints(unsigned m, double *result, unsigned, const double *x, double *, void *data)
    {
        Minimax &self = *static_cast<Minimax *>(data);
        const size_t parts = size_t(self.m_d.partCount());
        const double c = x[parts], t = x[parts + 1];
        const std::optional<Design> trial = self.m_d.withValues(self.values(x));
        const std::vector<double> db = trial ? AttenDbCurve(*trial, self.m_w) : std::vector<double>();
        for (unsigned k = 0; k < m / 2; ++k) {
            // a value beyond the doubles: as far off as can be
            const double e = k < db.size() && std::isfinite(db[k]) ? db[k] - self.m_losslessDb[k] : HUGE_VAL;
            result[2 * k] = e - c - t;
            result[2 * k + 1] = c - e - t;
        }
    }

  private:
    const Design &m_d;
    const std::vector<double> m_w;
    const std::vector<double> m_losslessDb;
};

} // namespace

std::vector<double> FlatnessGridHz(const Design &d)
{
    const auto bands = PassBands(d);
    std::vector<double> hz;
    for (size_t b = 0; b < bands.size(); ++b) {
        const auto [from, to] = bands[b];
        // a band that runs up from an edge is sampled evenly in 1/f, as its ripple lies
        const bool above =
            d.info().type == FilterType::HighPass || (d.info().type == FilterType::BandStop && b == 1);
        for (int k = 0; k < BandPoints; ++k) {
            const double t = double(k) / (BandPoints - 1);
            hz.push_back(above ? 1 / (1 / from + t * (1 / to - 1 / from)) : from + t * (to - from));
        }
    }
    return hz;
}

Flatness PassBandFlatness(const Design &lossy, const Design &lossless, const std::vector<double> &hz)
{
    const std::vector<double> w = Omegas(hz);
    return FlatnessOf(AttenDbCurve(lossy, w), AttenDbCurve(lossless, w));
}

std::optional<QCompensation> CompensateQ(const Design &d)
{
    if (!(d.info().qInductor > 0) && !(d.info().qCapacitor > 0))
        return std::nullopt;
    const Design lossless = d.withoutLosses();
    const std::vector<double> hz = FlatnessGridHz(d);
    QCompensation r;
    r.before = PassBandFlatness(d, lossless, hz);

    // COBYLA: derivative-free and made for many inequality constraints, the minimax's form
    Minimax problem(d, hz);
    const unsigned parts = unsigned(d.partCount());
    nlopt::opt opt(nlopt::LN_COBYLA, parts + 2);
    std::vector<double> lower(parts + 2, -std::log(Reach)), upper(parts + 2, std::log(Reach));
    lower[parts] = -HUGE_VAL;
    upper[parts] = HUGE_VAL;
    lower[parts + 1] = 0;
    upper[parts + 1] = HUGE_VAL;
    opt.set_lower_bounds(lower);
    opt.set_upper_bounds(upper);
    opt.set_min_objective(Minimax::Objective, nullptr);
    opt.add_inequality_mconstraint(Minimax::Constraints, &problem,
                                   std::vector<double>(2 * problem.points(), 1e-9));
    opt.set_initial_step(std::vector<double>(parts + 2, 0.01));
    opt.set_xtol_abs(1e-8);
    opt.set_maxeval(int(100 * (parts + 2)));
    std::vector<double> x(parts + 2, 0);
    x[parts] = r.before.flatLossDb;
    x[parts + 1] = r.before.maxDeviationDb;
    double best = 0;
    try {
        opt.optimize(x, best);
    } catch (const std::exception &) {
        // a stop for round-off leaves the best point found in x
    }
    r.values = problem.values(x.data());
    const std::optional<Design> tuned = d.withValues(r.values);
    r.after = tuned ? PassBandFlatness(*tuned, lossless, hz) : r.before;
    if (!tuned || !(r.after.maxDeviationDb < r.before.maxDeviationDb)) {
        // never worse than the values as they stand
        for (size_t i = 0; i < r.values.size(); ++i)
            r.values[i] = d.value(int16_t(i + 1));
        r.after = r.before;
    }
    return r;
}

} // namespace filter
