#pragma once
// The prototype's branches in the real ladder: the reactance transformations to the source
// resistance and to a low-pass, high-pass or band response.
#include "branch.h"
#include "design.h"

namespace filter
{

// e scaled to r0 and transformed (ω → ω/ωc, ωc/ω, (ω/ω0 − ω0/ω)·ω0/B and its reciprocal),
// appended to out; a band takes a prototype resonator (an elliptic's tank or its dual) as two
// branches of the same arm, one per transmission zero.
void addTransformed(Branches &out, const Branch &e, FilterType type, double r0, double wc, double w0,
                    double bw);

} // namespace filter
