#pragma once
// The elliptic (Cauer) low-pass prototype: the approximation from N, the pass-band ripple and
// the minimum stop-band attenuation, and its ladder between 1 ohm resistances.
#include <QString>
#include <optional>
#include <vector>

namespace filter
{

// A normalised elliptic low-pass ladder: 1 ohm source, pass-band edge at 1 rad/s, in the
// capacitor-first (minimum-inductor) form. The dual inductor-first form is derived by the
// caller (C <-> L, a series tank becomes a shunt series LC).
//
// Element order from the source, for i = 0, 1, ...:
//   shunt C = shuntC[i], then series arm i = seriesL[i] in parallel with seriesCz[i].
// Odd N = 2m + 1: m + 1 shunt capacitors and m series arms, every arm a tank; the ladder
//   ends with the shunt capacitor shuntC[m].
// Even N = 2m (the modified form): m shunt capacitors and m series arms; the first m - 1
//   arms are tanks and the last one is a plain inductor (seriesCz.back() == 0, its zero
//   moved to infinity); the ladder ends with that inductor.
// Tank i resonates at zeros[i] = 1 / sqrt(seriesL[i] * seriesCz[i]), so zeros has one entry
// per tank, in ladder order (not sorted).
struct EllipticPrototype {
    std::vector<long double> shuntC;   // shunt capacitors from the source side
    std::vector<long double> seriesL;  // series-arm inductors, between shunt capacitors
    std::vector<long double> seriesCz; // capacitor across each series inductor (0 = none)
    long double loadOhms = 1;          // the load asked for (1 between equal resistances)
    long double stopEdge = 0;          // normalised stop-band edge (rad/s)
    std::vector<long double> zeros;    // normalised transmission zeros, one per tank
    bool modifiedEven = false;         // even N in the form realisable between equal resistances
};

struct EllipticResult {
    std::optional<EllipticPrototype> prototype;
    QString error; // a Russian message when there is no prototype
};

// The working range. Inside it every design is checked against its own loss before it is
// given out: one that would miss the ripple or the attenuation is refused, and so is one
// whose ladder needs an element below 0 (small ripple with little attenuation at N >= 7,
// e.g. N = 7, 0.01 dB, 20 dB).
constexpr int EllipticMinOrder = 2;
constexpr int EllipticMaxOrder = 15;
constexpr double EllipticMinRippleDb = 0.001;
constexpr double EllipticMaxRippleDb = 10;
constexpr double EllipticMaxStopDb = 150;

// N, the pass-band ripple and the minimum stop-band attenuation in dB; the attenuation must
// exceed the ripple by 10 dB or more. Into a load of loadOhms (over the 1 ohm source, in the
// capacitor-first form) the response is the equal load's lower by the mismatch
// 10·log10((1 + r)²/4r), by Darlington's synthesis; where no ladder reaches that load the
// error names the nearest one that does.
EllipticResult EllipticLowPass(int n, double rippleDb, double stopDb, double loadOhms = 1);

} // namespace filter
