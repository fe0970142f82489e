/*
 * Finds, for a loss mask, the smallest order of each response type and recommends one.
 * PrototypeStopEdge first checks the mask and maps its stricter stop edge onto a low-pass
 * prototype whose pass edge is at 1. MinimumOrder then raises the order until the prototype's loss
 * at that edge reaches the required stop loss: closed formulas for Butterworth and Chebyshev, the
 * Bessel polynomial evaluated directly, and the elliptic designer asked order by order.
 * MinimumOrders runs all four and ranks them by part count, while PrototypePassEdge and
 * MoveCutoffToPassEdge shift a request so its given edge carries the allowed pass loss.
 */
#include "order.h"

#include "elliptic.h"
#include "ladder.h"
#include "numbers.h"
#include "prototype.h"

#include <algorithm>
#include <cmath>

namespace filter
{

namespace
{

// 10^(dB/10) − 1 without losing a small loss to cancellation.
double PowerExcess(double db)
{
    return std::expm1(db * std::log(10.0) / 10);
}

double LossOfExcess(double excess)
{
    return 10 * std::log1p(excess) / std::log(10.0);
}

// Rejects NaN and infinities as well as zero and negatives.
bool Positive(double x)
{
    return std::isfinite(x) && x > 0;
}

std::optional<double> BandStopEdge(const Mask &m, QString *why)
{
    const bool pass = m.type == FilterType::BandPass;
    const double edges[] = {m.passLowerHz, m.passUpperHz, m.stopLowerHz, m.stopUpperHz};
    if (!std::all_of(std::begin(edges), std::end(edges), Positive)) {
        *why = QStringLiteral("Частоты маски должны быть больше 0");
        return std::nullopt;
    }
    const bool ordered =
        pass
            ? m.stopLowerHz < m.passLowerHz && m.passLowerHz < m.passUpperHz && m.passUpperHz < m.stopUpperHz
            : m.passLowerHz < m.stopLowerHz && m.stopLowerHz < m.stopUpperHz && m.stopUpperHz < m.passUpperHz;
    if (!ordered) {
        *why = pass ? QStringLiteral("Границы полосы задерживания должны лежать по обе стороны полосы "
                                     "пропускания: ниже нижней и выше верхней")
                    : QStringLiteral("Границы полосы задерживания должны лежать внутри полосы между "
                                     "границами пропускания");
        return std::nullopt;
    }
    // Each stop edge f maps to |f² − f0²|/(f·B), where f0² is the product and B the spread of the
    // pass edges; band-stop takes the reciprocal. Band-pass 900–1100 Hz with stops at 800 and 1200
    // Hz: 2.1875 and 1.875, so 1.875.
    const double centre2 = m.passLowerHz * m.passUpperHz;
    const double width = m.passUpperHz - m.passLowerHz;
    // The prototype frequency of each stop edge; the nearer one to the pass band decides.
    double edge = INFINITY;
    for (double f : {m.stopLowerHz, m.stopUpperHz}) {
        const double w = std::fabs((f * f - centre2) / (f * width));
        // The minimum keeps the stricter side, since a lower prototype stop edge needs a higher
        // order.
        edge = std::min(edge, pass ? w : 1 / w);
    }
    return edge;
}

// Order 0 means no order up to the limit met the requirement.
struct Found {
    int order = 0;
    double stopLossDb = 0;
};

// The first n in 1..limit whose loss at the stop edge reaches what is required.
template <typename Loss> Found FirstOrder(int first, int limit, double required, Loss loss)
{
    // The loss reached is returned with the order and becomes the choice's stopLossDb, which
    // MinimumOrders uses to break ties.
    for (int n = first; n <= limit; ++n) {
        const double db = loss(n);
        if (db >= required)
            return {n, db};
    }
    return {};
}

// The normalised Bessel response: loss in dB at w with the 3 dB point at 1.
double BesselLossDb(const std::vector<long double> &c, double w)
{
    // j^k cycles 1, j, −1, −j, so even k feed the real part, odd k the imaginary, and the sign
    // flips every second term; dividing by θ(0)² makes ω = 0 read 0 dB.
    long double re = 0, im = 0, p = 1;
    for (size_t k = 0; k < c.size(); ++k, p *= w) {
        const long double t = c[k] * p;
        (k % 2 == 0 ? re : im) += (k % 4 < 2) ? t : -t;
    }
    return double(10 * std::log10((re * re + im * im) / (c[0] * c[0])));
}

// Where the Bessel response loses what the mask allows; the loss grows with frequency.
double BesselPassEdge(const std::vector<long double> &c, double db)
{
    // Doubles hi until the loss there reaches db, bracketing the crossing, then bisects to a
    // relative width of 1e-15 or 200 halvings; db must be above 0 for the doubling to end.
    double lo = 0, hi = 1;
    while (BesselLossDb(c, hi) < db)
        hi *= 2;
    for (int i = 0; i < 200 && hi - lo > 1e-15 * hi; ++i) {
        const double mid = (lo + hi) / 2;
        (BesselLossDb(c, mid) < db ? lo : hi) = mid;
    }
    return (lo + hi) / 2;
}

OrderChoice AllPole(ResponseType response, const Mask &m, double edge)
{
    OrderChoice c;
    c.response = response;
    c.passLossDb = m.passLossDb;
    // ε² = 10^(A/10) − 1 is the excess at the prototype's pass edge 1, shared by both closed
    // formulas below.
    const double excess = PowerExcess(m.passLossDb);
    Found found;
    if (response == ResponseType::Butterworth) {
        // Loss is 1 + ε²·edge^2n. For 3 dB pass, 40 dB stop and edge 2: n = 6 gives 36.1 dB, n = 7
        // gives 42.1 dB, so order 7.
        found = FirstOrder(1, MaxOrder, m.stopLossDb,
                           [&](int n) { return LossOfExcess(excess * std::pow(edge, 2.0 * n)); });
    } else if (response == ResponseType::Chebyshev) {
        found = FirstOrder(1, MaxOrder, m.stopLossDb, [&](int n) {
            // Above the pass edge T_n(w) = cosh(n·acosh w); PrototypeStopEdge guarantees edge > 1,
            // so acosh is defined.
            const double t = std::cosh(n * std::acosh(edge));
            return LossOfExcess(excess * t * t);
        });
        // The order is kept with the error here; MinimumOrder drops it once an error is set.
        if (found.order && !PrototypeIsSound(int16_t(found.order), false, SingleOf(m.passLossDb)))
            c.error = QStringLiteral("Для неравномерности %1 дБ прототип Чебышева не рассчитывается")
                          .arg(m.passLossDb);
    } else {
        found = FirstOrder(1, MaxBesselOrder, m.stopLossDb, [&](int n) {
            const auto poly = BesselPolynomial(n);
            // The polynomial has its 3 dB point at 1, so the stop edge is scaled by the pass edge
            // for the allowed loss before the loss is evaluated there.
            return BesselLossDb(poly, edge * BesselPassEdge(poly, m.passLossDb));
        });
    }
    c.order = found.order;
    c.stopLossDb = found.stopLossDb;
    // An all-pole ladder has one inductor or capacitor per order.
    c.parts = found.order;
    return c;
}

OrderChoice Elliptic(const Mask &m, double edge)
{
    OrderChoice c;
    c.response = ResponseType::Elliptic;
    c.passLossDb = m.passLossDb;
    c.stopLossDb = m.stopLossDb;
    for (int n = EllipticMinOrder; n <= EllipticMaxOrder; ++n) {
        // Each order's prototype meets both losses exactly; the first whose own stop edge lies at
        // or below the mask's one is taken, so stopLossDb stays the required loss, with no margin.
        const EllipticResult r = EllipticLowPass(n, m.passLossDb, m.stopLossDb);
        if (!r.prototype) {
            // A failure is reported only if no later order succeeds; success clears it.
            c.error = r.error;
            continue;
        }
        if (r.prototype->stopEdge <= edge) {
            const auto &p = *r.prototype;
            c.order = n;
            c.parts = int(p.shuntC.size() + p.seriesL.size()) +
                      int(std::count_if(p.seriesCz.begin(), p.seriesCz.end(),
                                        [](long double x) { return x != 0; }));
            c.error.clear();
            return c;
        }
    }
    return c;
}

} // namespace

// Pass boxes span losses from the allowed one to infinity, stop boxes from minus infinity to the
// required one, so a response passing through any box breaks the mask.
std::vector<MaskBox> MaskBoxes(const Mask &m)
{
    const double inf = INFINITY;
    const auto pass = [&](double from, double to) { return MaskBox{from, to, m.passLossDb, inf}; };
    const auto stop = [&](double from, double to) { return MaskBox{from, to, -inf, m.stopLossDb}; };
    switch (m.type) {
    case FilterType::LowPass:
        return {pass(0, m.passHz), stop(m.stopHz, inf)};
    case FilterType::HighPass:
        return {pass(m.passHz, inf), stop(0, m.stopHz)};
    case FilterType::BandPass:
        return {pass(m.passLowerHz, m.passUpperHz), stop(0, m.stopLowerHz), stop(m.stopUpperHz, inf)};
    case FilterType::BandStop:
        break;
    }
    // Band-stop is built after the switch: two pass boxes either side of one stop box.
    return {pass(0, m.passLowerHz), pass(m.passUpperHz, inf), stop(m.stopLowerHz, m.stopUpperHz)};
}

std::optional<double> PrototypeStopEdge(const Mask &m, QString *why)
{
    // A null why is pointed at a local string so every check below can write its reason.
    QString ignored;
    if (!why)
        why = &ignored;
    // Written as a negated conjunction so NaN losses fail too.
    if (!(Positive(m.passLossDb) && std::isfinite(m.stopLossDb) && m.stopLossDb > m.passLossDb)) {
        *why = QStringLiteral("Затухание в полосе задерживания должно быть больше допустимого в полосе "
                              "пропускания (больше 0 дБ)");
        return std::nullopt;
    }
    if (m.type == FilterType::BandPass || m.type == FilterType::BandStop)
        return BandStopEdge(m, why);
    if (!Positive(m.passHz) || !Positive(m.stopHz)) {
        *why = QStringLiteral("Частоты маски должны быть больше 0");
        return std::nullopt;
    }
    // Low-pass 1 kHz pass and 2.5 kHz stop give 2.5; high-pass inverts the ratio, so both need
    // edges on the right side to exceed 1.
    const double edge = m.type == FilterType::LowPass ? m.stopHz / m.passHz : m.passHz / m.stopHz;
    if (!(edge > 1)) {
        *why = m.type == FilterType::LowPass
                   ? QStringLiteral("Граница полосы задерживания должна быть выше границы пропускания")
                   : QStringLiteral("Граница полосы задерживания должна быть ниже границы пропускания");
        return std::nullopt;
    }
    return edge;
}

OrderChoice MinimumOrder(ResponseType response, const Mask &mask)
{
    QString why;
    const auto edge = PrototypeStopEdge(mask, &why);
    OrderChoice c;
    c.response = response;
    if (!edge) {
        c.error = why;
        return c;
    }
    // Replaces c whole, so response and error come from the helper.
    c = response == ResponseType::Elliptic ? Elliptic(mask, *edge) : AllPole(response, mask, *edge);
    if (c.order == 0 && c.error.isEmpty())
        c.error = QStringLiteral("Маска требует порядка выше наибольшего для этой характеристики");
    // A Chebyshev prototype that cannot be built leaves an order with an error; zeroing it means
    // order 0 comes with a reason.
    if (!c.error.isEmpty())
        c.order = 0;
    const bool band = mask.type == FilterType::BandPass || mask.type == FilterType::BandStop;
    if (band)
        c.parts *= 2; // every prototype part becomes a resonator
    return c;
}

OrderTable MinimumOrders(const Mask &mask)
{
    OrderTable t;
    // A failed check leaves choices empty and recommended at −1, with the reason in t.error.
    if (!PrototypeStopEdge(mask, &t.error))
        return t;
    for (ResponseType r :
         {ResponseType::Butterworth, ResponseType::Chebyshev, ResponseType::Bessel, ResponseType::Elliptic})
        t.choices.push_back(MinimumOrder(r, mask));
    for (int i = 0; i < int(t.choices.size()); ++i) {
        const OrderChoice &c = t.choices[size_t(i)];
        if (c.order == 0)
            continue;
        // The first usable choice seeds the recommendation and compares equal to itself; later
        // ones win with fewer parts, or equal parts and more stop loss. An elliptic choice reports
        // exactly the required loss, so an all-pole tie with any margin beats it.
        if (t.recommended < 0)
            t.recommended = i;
        const OrderChoice &best = t.choices[size_t(t.recommended)];
        if (c.parts < best.parts || (c.parts == best.parts && c.stopLossDb > best.stopLossDb))
            t.recommended = i;
    }
    return t;
}

double PrototypePassEdge(ResponseType response, int n, double passLossDb)
{
    if (response == ResponseType::Butterworth)
        return std::pow(PowerExcess(passLossDb), 1.0 / (2 * n)); // 1 + x^2n = 10^(A/10)
    if (response == ResponseType::Bessel)
        return BesselPassEdge(BesselPolynomial(n), passLossDb);
    // Chebyshev and elliptic prototypes already have their ripple edge at 1.
    return 1;
}

void MoveCutoffToPassEdge(DesignRequest &r, double x)
{
    switch (r.type) {
    case FilterType::LowPass:
        // The allowed loss sits at x times the cut-off, so dividing puts it at the given
        // frequency: 1 kHz with x = 0.798 becomes about 1253 Hz.
        r.cutoff /= x;
        return;
    case FilterType::HighPass:
        r.cutoff *= x;
        return;
    case FilterType::BandPass:
    case FilterType::BandStop:
        break;
    }
    // A band given by edges becomes geometric centre and width, and the edges are cleared, so only
    // the centre-and-width form is scaled below.
    if (r.lowerHz > 0) {
        r.centerHz = std::sqrt(r.lowerHz * r.upperHz);
        r.bandwidthHz = r.upperHz - r.lowerHz;
        r.lowerHz = r.upperHz = 0;
    }
    // Band-stop maps frequency inversely, hence the width is multiplied rather than divided.
    r.bandwidthHz = r.type == FilterType::BandPass ? r.bandwidthHz / x : r.bandwidthHz * x;
}

} // namespace filter
