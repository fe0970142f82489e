#include "onepart.h"

#include <cmath>

namespace filter
{

OnePartChanged::OnePartChanged(const Design &d)
    : m_plan(d.plan()), m_lossRefW(2 * Pi * d.info().referenceHz), m_qInductor(d.info().qInductor),
      m_qCapacitor(d.info().qCapacitor)
{
    const Branches &branches = d.branches();
    for (size_t k = 0; k < branches.size(); ++k) {
        const bool series = branches[k].arm == Arm::Series;
        if (branches[k].hasL())
            m_parts.push_back({k, series, true});
        if (branches[k].hasC())
            m_parts.push_back({k, !series, false});
    }
    m_fromLoad.resize(m_plan.steps.size() + 1);
    m_fromSource.resize(m_plan.steps.size() + 1);
}

void OnePartChanged::at(double w)
{
    m_w = w;
    const std::vector<walk::Step> &steps = m_plan.steps;
    const size_t count = steps.size();
    walk::Scaled<Complex, 2> vi{{Complex(1), Complex(1 / m_plan.rl)}};
    m_fromLoad[count] = {vi.at[0], vi.at[1], 0};
    for (size_t k = count; k-- > 0;) {
        const walk::Cx x = walk::immittance(steps[k], w);
        if (steps[k].series)
            vi.at[0] += Complex(x.re, x.im) * vi.at[1];
        else
            vi.at[1] += Complex(x.re, x.im) * vi.at[0];
        vi.rescale();
        m_fromLoad[k] = {vi.at[0], vi.at[1], vi.scaled};
    }
    // Vs = V + Rs·I at the source; through a series Z, p·V + (p·Z + q)·I; a shunt Y, (p + q·Y)·V + q·I
    walk::Scaled<Complex, 2> pq{{Complex(1), Complex(m_plan.rs)}};
    for (size_t k = 0; k < count; ++k) {
        m_fromSource[k] = {pq.at[0], pq.at[1], pq.scaled};
        const walk::Cx x = walk::immittance(steps[k], w);
        if (steps[k].series)
            pq.at[1] += pq.at[0] * Complex(x.re, x.im);
        else
            pq.at[0] += pq.at[1] * Complex(x.re, x.im);
        pq.rescale();
    }
    m_fromSource[count] = {pq.at[0], pq.at[1], pq.scaled};
}

double OnePartChanged::lossDb(int part, double value) const
{
    const PartPlace &place = m_parts[size_t(part - 1)];
    walk::Step s = m_plan.steps[place.step];
    const double loss = place.inductor ? InductorLossOhms(value, m_qInductor, m_lossRefW)
                                       : CapacitorLossSiemens(value, m_qCapacitor, m_lossRefW);
    (place.direct ? s.direct : s.other) = value;
    (place.direct ? s.directLoss : s.otherLoss) = loss;
    const walk::Cx x = walk::immittance(s, m_w);
    const Complex y(x.re, x.im);
    const End &row = m_fromSource[place.step];
    const End &col = m_fromLoad[place.step + 1];
    const Complex vs =
        s.series ? row.a * (col.a + y * col.b) + row.b * col.b : row.a * col.a + row.b * (y * col.a + col.b);
    return 10 * std::log10(std::norm(vs) * m_plan.rl / (4 * m_plan.rs)) +
           walk::ScaledDb(row.scaled + col.scaled);
}

} // namespace filter
