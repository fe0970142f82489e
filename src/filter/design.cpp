/*
 * Builds filter designs and makes changed copies of them. Make turns the classic calculation's
 * arrays into branches and a walk plan. FromLadder checks the values of any ladder and hands it to
 * finishLadder, which derives the parts arrays, the walk and the loss figures at the reference
 * frequency from the branches. Each with-method copies the design and changes one thing, rerunning
 * finishLadder where a general ladder's branches change. withValues keeps the arrays and the
 * branches in step by reading values in the order finishLadder lays them out.
 */
#include "design.h"

#include "attencurve.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace filter
{

namespace
{

bool positiveFinite(double x)
{
    return std::isfinite(x) && x > 0;
}

bool lossFits(double x)
{
    return std::isfinite(x) && x >= 0;
}

// A branch's L or C is checked only when its part has one; loss terms may be 0 but not negative or
// infinite.
bool branchFits(const Branch &b)
{
    return (!b.hasL() || positiveFinite(b.l)) && (!b.hasC() || positiveFinite(b.c)) && lossFits(b.rL) &&
           lossFits(b.gC);
}

// The classic arrays as branches: element i sits in the series arm when its kind is the one
// the filter type puts there.
LadderNet classicNet(const KoefArray &koef, const IsIndArray &isInd, bool lowPass)
{
    LadderNet net;
    net.rs = koef.front();
    net.rl = koef.back();
    // Element i runs from 1 to size − 2 because koef[0] and koef.back() are the terminations. A
    // low-pass design puts an inductor in the series arm and a capacitor in the shunt arm; a
    // high-pass one swaps them.
    for (size_t i = 1; i + 1 < koef.size(); ++i) {
        Branch b;
        b.arm = isInd[i] == lowPass ? Arm::Series : Arm::Shunt;
        b.part = isInd[i] ? Part::L : Part::C;
        (isInd[i] ? b.l : b.c) = koef[i];
        net.branches.push_back(b);
    }
    return net;
}

void withLosses(Branch &b, const DesignInfo &info)
{
    // Losses are fixed at one angular frequency, the reference one; a Q of 0 gives 0 for both
    // terms.
    const double w = 2 * Pi * info.referenceHz;
    b.rL = b.hasL() ? InductorLossOhms(b.l, info.qInductor, w) : 0;
    b.gC = b.hasC() ? CapacitorLossSiemens(b.c, info.qCapacitor, w) : 0;
}

// The shortest decimal that reads back as the single-precision ripple: what was typed, not
// the float's binary tail.
double typedRipple(float ripple)
{
    char text[32];
    // One byte is held back for the terminator that strtod needs. For example 0.1f holds
    // 0.100000001490116…, which to_chars writes as 0.1, so the double returned is 0.1.
    const auto end = std::to_chars(text, text + sizeof text - 1, ripple).ptr;
    *end = 0;
    return std::strtod(text, nullptr);
}

} // namespace

bool DescribedByClassicBoxes(const Design &d)
{
    const DesignInfo &info = d.info();
    const bool lowOrHigh = info.type == FilterType::LowPass || info.type == FilterType::HighPass;
    const bool allPole =
        info.response == ResponseType::Butterworth || info.response == ResponseType::Chebyshev;
    // An empty branch list passes all_of but fails seriesFirst, so only a Butterworth design can
    // pass with no branches.
    const bool singleParts = std::all_of(d.branches().begin(), d.branches().end(), [](const Branch &b) {
        return (b.part == Part::L || b.part == Part::C) && b.rL == 0 && b.gC == 0;
    });
    const bool seriesFirst = !d.branches().empty() && d.branches().front().arm == Arm::Series;
    return lowOrHigh && allPole && info.ownLoad && singleParts &&
           (info.response == ResponseType::Butterworth || seriesFirst);
}

double InductorLossOhms(double l, double q, double w)
{
    // R = wL/Q: for L = 1 µH, w = 2π·1 MHz and Q = 100 this is about 0.063 Ω. The capacitor's G =
    // wC/Q follows the same way.
    return q > 0 ? w * l / q : 0;
}

double CapacitorLossSiemens(double c, double q, double w)
{
    return q > 0 ? w * c / q : 0;
}

std::optional<Design> Design::Make(const DesignInputs &in)
{
    Design d;
    d.m_in = in;
    // Calculate fills the parts arrays; when it refuses the inputs no design comes out. The
    // reference and dissipation losses that finishLadder sets are not computed on this path.
    if (!Calculate(in, d.m_koef, d.m_isInd))
        return std::nullopt;
    d.m_info.type = in.lowPass ? FilterType::LowPass : FilterType::HighPass;
    d.m_info.response = in.butterworth ? ResponseType::Butterworth : ResponseType::Chebyshev;
    d.m_info.n = in.n;
    d.m_info.rippleDb = in.butterworth ? 0 : typedRipple(in.ripple);
    d.m_info.ownLoad = true;
    d.m_info.cutoffHz = FreqHz(in.f, in.unit);
    d.m_info.referenceHz = d.m_info.cutoffHz;
    d.m_net = classicNet(d.m_koef, d.m_isInd, in.lowPass);
    d.m_plan = walk::MakePlan(d.m_net);
    // blocksDc follows the filter type: a classic high-pass design blocks DC, a low-pass one does
    // not.
    d.m_plan.blocksDc = !in.lowPass;
    return d;
}

std::optional<Design> Design::FromLadder(const DesignInputs &in, DesignInfo info, LadderNet net)
{
    // Everything is checked before any design is built, so a rejected ladder never reaches
    // finishLadder.
    if (net.branches.empty() || !positiveFinite(net.rs) || !positiveFinite(net.rl))
        return std::nullopt;
    for (const Branch &b : net.branches)
        if (!branchFits(b))
            return std::nullopt;
    Design d;
    d.m_in = in;
    d.m_classic = false;
    d.m_info = std::move(info);
    d.m_net = std::move(net);
    d.finishLadder();
    return d;
}

// The parts list and the walk, from the branches.
void Design::finishLadder()
{
    m_koef.assign(1, m_net.rs);
    // isInd[0] is a placeholder for the source, so that isInd[i] describes koef[i]; the load gets
    // no entry.
    m_isInd.assign(1, false);
    for (const Branch &b : m_net.branches) {
        if (b.hasL()) {
            m_koef.push_back(b.l);
            m_isInd.push_back(true);
        }
        if (b.hasC()) {
            m_koef.push_back(b.c);
            m_isInd.push_back(false);
        }
    }
    m_koef.push_back(m_net.rl);
    m_plan = walk::MakePlan(m_net);
    // Only high-pass and band-pass designs block DC; a band-stop design passes it.
    m_plan.blocksDc = m_info.type == FilterType::HighPass || m_info.type == FilterType::BandPass;
    if (m_info.referenceHz > 0) {
        const double w = 2 * Pi * m_info.referenceHz;
        // The dissipation figure is the loss with the parts' losses minus the loss of the ideal
        // copy at the same w. For example, 1.3 dB against 1.0 dB gives 0.3 dB.
        m_info.referenceLossDb = AttenDb(*this, w);
        // a band-stop's centre is its notch: what the losses add there is no pass-band figure
        m_info.dissipationLossDb = 0;
        if (m_plan.lossy && m_info.type != FilterType::BandStop)
            m_info.dissipationLossDb = m_info.referenceLossDb - AttenDb(withoutLosses(), w);
    }
}

Design Design::withoutLosses() const
{
    Design d = *this;
    for (Branch &b : d.m_net.branches)
        b.rL = b.gC = 0;
    // Clearing the Q as well keeps later withValues calls on this copy from putting loss resistors
    // back.
    d.m_info.qInductor = d.m_info.qCapacitor = 0;
    d.finishLadder();
    return d;
}

Design Design::withTexts(InputTexts texts) const
{
    Design d = *this;
    d.m_texts = std::move(texts);
    return d;
}

Design Design::withRippleAsked(double rippleDb) const
{
    Design d = *this;
    // Only the note changes; the ladder and the walk stay as they are.
    d.m_info.rippleDb = rippleDb;
    return d;
}

std::optional<Design> Design::withValues(const std::vector<double> &values) const
{
    if (values.size() != size_t(partCount()))
        return std::nullopt;
    for (double v : values)
        if (!positiveFinite(v))
            return std::nullopt;
    Design d = *this;
    if (m_classic) {
        // The classic path writes into koef[1..P] and rebuilds the net and the walk from the
        // arrays; its branches carry no losses.
        std::copy(values.begin(), values.end(), d.m_koef.begin() + 1);
        d.m_net = classicNet(d.m_koef, d.m_isInd, lowPass());
        d.m_plan = walk::MakePlan(d.m_net);
        d.m_plan.blocksDc = !lowPass();
        return d;
    }
    size_t k = 0;
    // Values are taken in the order finishLadder lays out koef, with a branch's inductor before
    // its capacitor, so values[k] replaces value(k + 1).
    for (Branch &b : d.m_net.branches) {
        if (b.hasL())
            b.l = values[k++];
        if (b.hasC())
            b.c = values[k++];
        withLosses(b, d.m_info);
    }
    d.finishLadder();
    return d;
}

} // namespace filter
