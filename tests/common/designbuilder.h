#pragma once
// Designs built by hand in the tests: every input named in one call, in the order the dialog
// shows them, and the design or the bare ladder the calculation makes of them. A design out
// of range stops the test, so no test goes on with an empty one.
#include "filter/design.h"
#include "filter/ladder.h"

#include <QtGlobal>

namespace testsupport
{

inline filter::DesignInputs inputs(bool lowPass, bool butterworth, bool inductorFirst, int n, float ripple,
                                   double f, int unit, double r)
{
    filter::DesignInputs in;
    in.lowPass = lowPass;
    in.butterworth = butterworth;
    in.inductorFirst = inductorFirst;
    in.n = int16_t(n);
    in.ripple = ripple;
    in.f = f;
    in.unit = int16_t(unit);
    in.r = r;
    return in;
}

inline filter::Design makeDesign(const filter::DesignInputs &in)
{
    const auto d = filter::Design::Make(in);
    if (!d)
        qFatal("design out of range");
    return *d;
}

inline filter::Design makeDesign(bool lowPass, bool butterworth, bool inductorFirst, int n, float ripple,
                                 double f, int unit, double r)
{
    return makeDesign(inputs(lowPass, butterworth, inductorFirst, n, ripple, f, unit, r));
}

// The arrays Calculate fills, with what AttenDb needs besides the frequency.
struct Ladder {
    filter::KoefArray koef;
    filter::IsIndArray isInd;
    int16_t n = 0;
    bool lowPass = true;
    double cutoff = 0; // rad/s

    double atten(double w) const { return filter::AttenDb(w, n, lowPass, koef, isInd); }
};

inline Ladder calculateLadder(const filter::DesignInputs &in)
{
    Ladder l;
    if (!filter::Calculate(in, l.koef, l.isInd))
        qFatal("no design");
    l.n = in.n;
    l.lowPass = in.lowPass;
    l.cutoff = filter::Omega(in.f, in.unit);
    return l;
}

} // namespace testsupport
