#pragma once
// The loss of a design's branches by their chain matrix, each part's impedance written out on
// its own: a reference that shares nothing with the walks under test.
#include "filter/design.h"

#include <cmath>
#include <complex>

namespace
{

using Cx = std::complex<double>;

struct Chain {
    Cx vs; // source voltage per volt across the load
    Cx zin;
};

// The chain matrix of the branches, each part's impedance written out on its own: nothing
// shared with the walks under test.
Chain chain(const filter::Design &d, double hz)
{
    const Cx s(0, 2 * M_PI * hz);
    Cx a = 1, b = 0, c = 0, dd = 1;
    for (const filter::Branch &br : d.branches()) {
        const Cx zl = br.rL + s * br.l;
        const Cx zc = 1.0 / (br.gC + s * br.c);
        Cx z;
        switch (br.part) {
        case filter::Part::L:
            z = zl;
            break;
        case filter::Part::C:
            z = zc;
            break;
        case filter::Part::SeriesLC:
            z = zl + zc;
            break;
        case filter::Part::ParallelLC:
            z = zl * zc / (zl + zc);
            break;
        }
        // times [1 z; 0 1] or [1 0; 1/z 1]
        if (br.arm == filter::Arm::Series) {
            b = a * z + b;
            dd = c * z + dd;
        } else {
            a = a + b / z;
            c = c + dd / z;
        }
    }
    const double rs = d.sourceOhms();
    const double rl = d.loadOhms();
    return {a + b / rl + rs * (c + dd / rl), (a * rl + b) / (c * rl + dd)};
}

double referenceLossDb(const filter::Design &d, double hz)
{
    return 10 * std::log10(std::norm(chain(d, hz).vs) * d.loadOhms() / (4 * d.sourceOhms()));
}

} // namespace
