/*
 * Fits a design's part values to a measured two-port and reports which parts look off. Diagnose
 * checks the measurement, and UsablePoints thins it to points above the floor. A Model maps a
 * vector of log scale factors, with optional log Q values, to a rebuilt ladder and its residuals
 * against those points. Fit minimises the sum of squared residuals within bounds. TradeOffs then
 * differentiates the residuals at the result to find pairs of parts whose fitted values move
 * together. The Model keeps a reference to the design, so it lives only within Diagnose.
 */
#include "diagnosis.h"

#include "sparameters.h"

#include <Eigen/Dense>
#include <nlopt.hpp>

#include <algorithm>
#include <cmath>

namespace filter
{

namespace
{

using Complex = std::complex<double>;

// About 8.686. It turns a natural-log ratio into decibels and scales the phase in radians by the
// same factor.
const double DbPerNeper = 20 / std::log(10.0);
// A reflection misfit of 0.1 weighs as much as a transmission misfit of 1 dB: both are what a
// part 10 % off typically does in the pass band.
constexpr double ReflectionWeight = 10;
// More points would only slow the fit: the parts' effects are smooth in frequency.
constexpr size_t MaxFitPoints = 400;
// Each part's log factor stays within ±ln 2, from half to double its design value.
const double FitRange = std::log(2.0);
// Two parts whose fitted values move together this closely cannot be told apart.
constexpr double TradeOffCorrelation = 0.95;

// The ladder with each part scaled by exp(x) and, with the quality factors fitted, their loss
// resistors at the design's reference frequency.
class Model
{
  public:
    Model(const Design &d, const DiagnosisOptions &o, MeasuredResponse points)
        : m_design(d), m_fitQ(o.fitQ), m_points(std::move(points))
    {
        // Without a reference frequency, losses are fixed at the geometric mean of the first and
        // last points. The max keeps that mean at the first point if the last one lies below it.
        m_lossHz = d.info().referenceHz > 0
                       ? d.info().referenceHz
                       : std::sqrt(m_points.hz.front() * std::max(m_points.hz.back(), m_points.hz.front()));
    }

    int parts() const { return m_design.partCount(); }
    // x holds one log factor per part in koef order, then, with fitQ, ln Q for the inductors and
    // then for the capacitors.
    int dimension() const { return parts() + (m_fitQ ? 2 : 0); }

    std::optional<Design> Build(const std::vector<double> &x) const
    {
        DesignInfo info = m_design.info();
        if (m_fitQ) {
            info.qInductor = std::exp(x[size_t(parts())]);
            info.qCapacitor = std::exp(x[size_t(parts()) + 1]);
        }
        LadderNet net = m_design.net();
        const double w = 2 * Pi * m_lossHz;
        size_t k = 0;
        for (Branch &b : net.branches) {
            if (b.hasL())
                b.l *= std::exp(x[k++]);
            if (b.hasC())
                b.c *= std::exp(x[k++]);
            // Loss resistors are recomputed from the scaled values, so each part's loss follows
            // its fitted size.
            b.rL = b.hasL() ? InductorLossOhms(b.l, info.qInductor, w) : 0;
            b.gC = b.hasC() ? CapacitorLossSiemens(b.c, info.qCapacitor, w) : 0;
        }
        // FromLadder refuses a value that is not finite and above 0, and Residuals then scores
        // every point of that x heavily.
        return Design::FromLadder(m_design.inputs(), info, std::move(net));
    }

    // In decibels: each point's transmission level and phase, then its reflection.
    std::vector<double> Residuals(const std::vector<double> &x) const
    {
        const auto d = Build(x);
        std::vector<double> r;
        r.reserve(m_points.hz.size() * 4);
        for (size_t i = 0; i < m_points.hz.size(); ++i) {
            // Without a design, default S-parameters are compared; any ratio that is not finite
            // scores 1000 in both level and phase.
            const SParameters s = d ? LadderSParameters(*d, m_points.hz[i], m_points.referenceOhms) : SParameters{};
            // The log of the ratio gives level and phase at once. A measurement 1 dB below the
            // model gives a real part of 1 dB, and the imaginary part is the phase difference in
            // radians times 8.686.
            const Complex ratio = std::log(s.s21 / m_points.s21[i]) * DbPerNeper;
            const bool finite = std::isfinite(ratio.real()) && std::isfinite(ratio.imag());
            r.push_back(finite ? ratio.real() : 1e3);
            r.push_back(finite ? ratio.imag() : 1e3);
            if (!m_points.s11.empty()) {
                // Reflection is compared linearly: a difference of 0.1 in s11 becomes 1 after
                // ReflectionWeight.
                const Complex miss = (s.s11 - m_points.s11[i]) * ReflectionWeight;
                r.push_back(miss.real());
                r.push_back(miss.imag());
            }
        }
        return r;
    }

    double SumOfSquares(const std::vector<double> &x) const
    {
        double sum = 0;
        for (double v : Residuals(x))
            sum += v * v;
        return sum;
    }

  private:
    const Design &m_design;
    const bool m_fitQ;
    const MeasuredResponse m_points;
    double m_lossHz = 0;
};

// The points the fit uses: above 0 Hz, above the analyser's floor, at most MaxFitPoints spread
// evenly over them.
MeasuredResponse UsablePoints(const MeasuredResponse &m)
{
    std::vector<size_t> usable;
    for (size_t i = 0; i < m.hz.size(); ++i)
        if (m.hz[i] > 0 && std::abs(m.s21[i]) >= std::pow(10.0, -DiagnosisFloorDb / 20))
            usable.push_back(i);
    MeasuredResponse out;
    out.referenceOhms = m.referenceOhms;
    const size_t count = std::min(usable.size(), MaxFitPoints);
    for (size_t k = 0; k < count; ++k) {
        // Indices are spread evenly. With 1000 usable points and 400 kept, k = 1 picks usable[2]
        // (999/399 rounded down) and k = 399 picks usable[999]. For two or more kept points the
        // first and last usable ones are always kept; a count of 1 keeps the first.
        const size_t i = usable[count == 1 ? 0 : k * (usable.size() - 1) / (count - 1)];
        out.hz.push_back(m.hz[i]);
        out.s21.push_back(m.s21[i]);
        if (!m.s11.empty())
            out.s11.push_back(m.s11[i]);
    }
    return out;
}

std::vector<double> Fit(const Model &model, const Design &d, const DiagnosisOptions &o)
{
    const auto n = unsigned(model.dimension());
    // The fit starts at the design values (x = 0), with each part bounded to a factor of two.
    std::vector<double> x(n, 0), lower(n, -FitRange), upper(n, FitRange);
    if (o.fitQ) {
        for (size_t k : {size_t(model.parts()), size_t(model.parts()) + 1}) {
            const double q = k == size_t(model.parts()) ? d.info().qInductor : d.info().qCapacitor;
            // A design with ideal parts starts the fit at Q = 200; Q may range from 2 to 1e5.
            x[k] = std::log(q > 0 ? q : 200);
            lower[k] = std::log(2.0);
            upper[k] = std::log(1e5);
        }
    }
    // BOBYQA uses no derivatives, so the objective ignores its gradient argument.
    nlopt::opt opt(nlopt::LN_BOBYQA, n);
    opt.set_lower_bounds(lower);
    opt.set_upper_bounds(upper);
    opt.set_min_objective(
        [](const std::vector<double> &at, std::vector<double> &, void *data) {
            return static_cast<const Model *>(data)->SumOfSquares(at);
        },
        const_cast<Model *>(&model));
    opt.set_xtol_abs(1e-9);
    opt.set_ftol_rel(1e-14);
    // The evaluation budget grows with (n + 1)²: 5 unknowns give 14,400, and from 12 unknowns on
    // the 60,000 cap applies.
    opt.set_maxeval(int(std::min(400 * (n + 1) * (n + 1), 60000u)));
    double best = 0;
    try {
        opt.optimize(x, best);
    } catch (const nlopt::roundoff_limited &) {
        // as close as the arithmetic allows: x holds the best point
    }
    return x;
}

// Pairs of parts the measurement cannot tell apart, from the fit's correlation matrix.
std::vector<TradeOff> TradeOffs(const Model &model, const std::vector<double> &x)
{
    const std::vector<double> r0 = model.Residuals(x);
    const int n = model.dimension();
    // Derivatives are central differences in x, which is a log scale, so each step changes a value
    // by about 1e-6 relative.
    const double h = 1e-6;
    Eigen::MatrixXd jacobian(Eigen::Index(r0.size()), n);
    for (int k = 0; k < n; ++k) {
        std::vector<double> up = x, down = x;
        up[size_t(k)] += h;
        down[size_t(k)] -= h;
        const std::vector<double> a = model.Residuals(up), b = model.Residuals(down);
        for (size_t i = 0; i < r0.size(); ++i)
            jacobian(Eigen::Index(i), k) = (a[i] - b[i]) / (2 * h);
    }
    const Eigen::MatrixXd normal = jacobian.transpose() * jacobian;
    // The pseudo-inverse of JᵀJ gives the fit's covariance up to a scale that cancels in the
    // correlation. It still yields a matrix when JᵀJ is singular, as it is when parts cannot be
    // told apart.
    const Eigen::MatrixXd covariance = normal.completeOrthogonalDecomposition().pseudoInverse();
    std::vector<TradeOff> out;
    // Only pairs of parts are checked; the Q entries, last in x, are left out. A variance of 0
    // makes c non-finite, and the pair is skipped.
    for (int i = 0; i < model.parts(); ++i)
        for (int j = i + 1; j < model.parts(); ++j) {
            const double c = covariance(i, j) / std::sqrt(covariance(i, i) * covariance(j, j));
            if (std::isfinite(c) && std::abs(c) > TradeOffCorrelation)
                out.push_back({i + 1, j + 1, c});
        }
    return out;
}

} // namespace

DiagnosisOutcome Diagnose(const Design &d, const MeasuredResponse &m, const DiagnosisOptions &o)
{
    // Each frequency needs its s21, and its s11 too when reflection was measured at all.
    if (m.hz.size() != m.s21.size() || (!m.s11.empty() && m.s11.size() != m.hz.size()))
        return {std::nullopt, QStringLiteral("Измерение неполное: не на каждой частоте есть S-параметры")};
    if (!(m.referenceOhms > 0 && std::isfinite(m.referenceOhms)))
        return {std::nullopt, QStringLiteral("Опорное сопротивление измерения должно быть больше нуля")};
    const MeasuredResponse points = UsablePoints(m);
    const Model model(d, o, points);
    // Each point gives at least two residuals, so two points are asked per unknown: three parts
    // with fitQ need 10 points.
    const int needed = 2 * model.dimension();
    if (int(points.hz.size()) < needed)
        return {std::nullopt, QStringLiteral("Слишком мало точек измерения выше 0 Гц с потерями меньше %1 дБ: %2, "
                                             "а нужно не меньше %3")
                                  .arg(DiagnosisFloorDb)
                                  .arg(points.hz.size())
                                  .arg(needed)};
    const std::vector<double> x = Fit(model, d, o);
    Diagnosis out;
    const std::vector<double> residuals = model.Residuals(x);
    double sum = 0;
    for (double r : residuals)
        sum += r * r;
    // The rms runs over every residual entry, phase and weighted reflection included.
    out.residualDb = std::sqrt(sum / double(residuals.size()));
    out.pointsUsed = int(points.hz.size());
    out.qInductor = o.fitQ ? std::exp(x[size_t(model.parts())]) : d.info().qInductor;
    out.qCapacitor = o.fitQ ? std::exp(x[size_t(model.parts()) + 1]) : d.info().qCapacitor;
    for (int k = 1; k <= model.parts(); ++k) {
        FittedPart p;
        p.part = k;
        p.design = d.value(int16_t(k));
        // x = ln 1.1 gives fitted = 1.1 × design and a deviation of 10 %.
        p.fitted = p.design * std::exp(x[size_t(k - 1)]);
        p.deviationPercent = (p.fitted / p.design - 1) * 100;
        const double tolerance = d.isInductor(int16_t(k)) ? o.toleranceLPercent : o.toleranceCPercent;
        p.outsideTolerance = std::abs(p.deviationPercent) > tolerance;
        // 0.999 of ln 2 is a factor of about 1.9986 either way; a value there was stopped by the
        // bound rather than settled by the data.
        p.atLimit = std::abs(x[size_t(k - 1)]) > FitRange * 0.999;
        out.parts.push_back(p);
    }
    out.tradeOffs = TradeOffs(model, x);
    return {out, QString()};
}

} // namespace filter
