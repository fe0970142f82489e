#include "ladderwalk.h"

namespace filter::walk
{

Plan MakePlan(const LadderNet &net)
{
    Plan p;
    p.rs = net.rs;
    p.rl = net.rl;
    const bool firstIsSeries = net.branches.front().arm == Arm::Series;
    p.start = firstIsSeries ? net.rs : 1 / net.rs;
    p.source = firstIsSeries ? 1 : 1 / net.rs;
    for (size_t i = 0; i < net.branches.size(); ++i) {
        const Branch &b = net.branches[i];
        const bool series = b.arm == Arm::Series;
        p.lossy = p.lossy || b.lossy();
        Step s;
        s.series = series;
        // the load takes an impedance: a shunt branch last is inverted once more
        s.invertAfter = i + 1 < net.branches.size() ? net.branches[i + 1].arm != b.arm : !series;
        // the element whose immittance grows with ω in this arm: L in series, C in shunt
        s.direct = series ? b.l : b.c;
        s.other = series ? b.c : b.l;
        s.directLoss = series ? b.rL : b.gC;
        s.otherLoss = series ? b.gC : b.rL;
        const bool resonator = b.part == Part::SeriesLC || b.part == Part::ParallelLC;
        // a lone element, or a resonator whose two immittances add in this arm, takes the
        // direct one as it is
        if (!resonator)
            s.kind = (b.part == Part::L) == series ? Kind::Linear : Kind::Inverse;
        else
            s.kind = (b.part == Part::SeriesLC) == series ? Kind::Difference : Kind::Fraction;
        p.steps.push_back(s);
    }
    return p;
}

double ScaledLossDb(const Plan &p, double w, int *scaled)
{
    using Complex = std::complex<double>;
    Scaled<Complex, 2> vi{{Complex(1), Complex(1 / p.rl)}};
    for (size_t k = p.steps.size(); k-- > 0;) {
        const Cx x = immittance(p.steps[k], w);
        if (p.steps[k].series)
            vi.at[0] += Complex(x.re, x.im) * vi.at[1];
        else
            vi.at[1] += Complex(x.re, x.im) * vi.at[0];
        vi.rescale();
    }
    if (scaled)
        *scaled = vi.scaled;
    // |Vs|²·RL / (4·Rs) against 1 V at the load
    const double source = std::norm(vi.at[0] + p.rs * vi.at[1]);
    return 10 * std::log10(source * p.rl / (4 * p.rs)) + ScaledDb(vi.scaled);
}

} // namespace filter::walk
