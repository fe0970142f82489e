#pragma once
// Normalised low-pass prototypes: the element values g1..gN of a ladder between a source of
// 1 ohm and a load, cut-off at 1 rad/s, its first element a series inductor or a shunt
// capacitor. The dual of a ladder has the same values, the other element first and the
// reciprocal load.
#include <QString>

#include <vector>

namespace filter
{

struct Prototype {
    std::vector<double> g;
    double load = 1; // ohms
    bool seriesFirst = true;
    QString error; // in Russian; the values are empty when it is set
};

// The power a load of loadRatio ohms takes from a 1 ohm source through a lossless match, over
// the most: 4r/(1 + r)², 1 at r = 1.
double MatchedTransmission(double loadRatio);

// Butterworth (cut-off 3.0103 dB above the loss at 0) or Chebyshev (cut-off at the end of the
// ripple) into a load of loadRatio ohms, by the closed forms of Takahasi. An even-order
// Chebyshev cannot reach loads near 1: the error says which ratios it can.
// The arrangement asked for when it realises the load, else the other one (an even order:
// series-first above the source's resistance, shunt-first below it).
Prototype TerminatedPrototype(int n, bool chebyshev, double rippleDb, double loadRatio,
                              bool preferSeriesFirst);

// The loss of that prototype's response at ω (rad/s, normalised), from its defining formula.
double TerminatedLossDb(int n, bool chebyshev, double rippleDb, double loadRatio, double w);

// Bessel (maximally flat delay), 3.0103 dB at the cut-off above the loss at 0, from the
// Bessel polynomial by Darlington's synthesis (the reflection's zeros, then the continued
// fraction) in long double. Into a load of loadRatio ohms the transfer is the equal load's
// times the mismatch 4r/(1 + r)²; the arrangement asked for when it reaches the load, else
// its dual. Between equal resistances the smaller element first, as the published tables
// give it.
Prototype BesselPrototype(int n, double loadRatio = 1, bool preferSeriesFirst = true);
constexpr int MaxBesselOrder = 25;

// The Bessel polynomial θn's coefficients, c[k] of s^k, scaled so that θn(0)/θn(s) falls by
// 3.0103 dB at s = j.
std::vector<long double> BesselPolynomial(int n);

} // namespace filter
