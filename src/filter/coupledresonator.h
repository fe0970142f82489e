#pragma once
// The coupled-resonator band-pass: shunt parallel resonators with equal inductors, coupled to
// each other by series capacitors and to the source and the load by series end capacitors.
// The narrow-band formulas (admittance inverters realised by capacitive pi sections whose
// negative shunt arms go into the resonators' capacitors) give the start; the capacitors are
// then tuned on the exact response so that the band edges and the ripple are the asked ones
// also where the band is no longer narrow.
#include "branch.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace filter
{

struct CoupledRequest {
    std::vector<double> g; // the low-pass prototype g1..gN, its source 1
    double gLoad = 1; // gN+1: the load as a resistance after a shunt gN, a conductance after a series one
    double lowerHz = 0, upperHz = 0;
    double sourceOhms = 50, loadOhms = 50;
    bool rippled = false; // Chebyshev: the ripple between 0 dB and rippleDb; else 3.0103 dB at the edges
    double rippleDb = 0;
    double inductance = 0; // henries; 0: the program's choice (ResonatorInductance)
};

struct CoupledResult {
    LadderNet net;              // empty branches when refused
    double inductance = 0;      // of every resonator
    QString error;              // in Russian, why there is no design
    QStringList warnings;       // how close the tuning came, when short of the tolerances
    double rippleErrorDb = 0;   // the worst miss of the asked loss at an edge, a peak or a zero
    double edgeErrorOfBand = 0; // the worst miss of an edge, as a fraction of the bandwidth
};

// Beyond this fraction of its centre a band is refused: the couplings no longer act as the
// inverters the start is made of, and the ladder serves better.
constexpr double MaxCoupledFractionalBandwidth = 0.5;

// Above this many resonators the tuning takes seconds, and such a filter is rarely built.
constexpr int MaxCoupledOrder = 12;

// The inductor chosen when none is given: the E12 value nearest to a reactance equal to the
// source resistance at the centre. It lies near the geometric middle of the inductors the end
// couplings can realise (too small and the end capacitor cannot pass the source's power, too
// large and the couplings eat the resonator's capacitor), and is one that can be bought.
double ResonatorInductance(double sourceOhms, double centerHz);

CoupledResult CoupledResonatorBandPass(const CoupledRequest &r);

} // namespace filter
