#pragma once
// Which parts of a built filter are off: the design's values fitted to its measured
// scattering parameters by bounded least squares.
#include "design.h"

#include <QString>
#include <complex>
#include <optional>
#include <vector>

namespace filter
{

// The measured two-port against one reference impedance at both ports.
struct MeasuredResponse {
    double referenceOhms = 50;
    std::vector<double> hz;
    std::vector<std::complex<double>> s21;
    std::vector<std::complex<double>> s11; // empty when only the transmission was measured
};

struct DiagnosisOptions {
    double toleranceLPercent = 5; // a part further off than its tolerance is named
    double toleranceCPercent = 5;
    bool fitQ = false; // also one quality factor for the inductors and one for the capacitors
};

struct FittedPart {
    int part = 0; // 1..P, as Design::value numbers them
    double design = 0;
    double fitted = 0;
    double deviationPercent = 0;
    bool outsideTolerance = false;
    bool atLimit = false; // the fit stopped at a factor of two: likely another part or circuit
};

// Two parts whose fitted values move together so closely that the measurement cannot tell
// which of them is off.
struct TradeOff {
    int first = 0; // parts, 1..P
    int second = 0;
    double correlation = 0;
};

struct Diagnosis {
    std::vector<FittedPart> parts;
    double residualDb = 0; // the root mean square misfit over the points used
    int pointsUsed = 0;
    double qInductor = 0; // fitted with fitQ, else the design's (0: ideal)
    double qCapacitor = 0;
    std::vector<TradeOff> tradeOffs;
};

struct DiagnosisOutcome {
    std::optional<Diagnosis> diagnosis;
    QString error;
};

// Points deeper than this in the stop band are left out: a network analyser's noise floor,
// not the filter, sets what it reads there.
constexpr double DiagnosisFloorDb = 70;
// A misfit past this (rms) says the measurement is not this circuit with some parts off.
constexpr double DiagnosisPoorFitDb = 1;

// Each part's value (and with fitQ the two quality factors) fitted on a logarithmic scale
// within a factor of two of the design, the misfit measured in decibels: the transmission's
// level and phase, and the reflection where it was measured (which alone tells a mirrored
// ladder's ends apart). Deterministic.
DiagnosisOutcome Diagnose(const Design &d, const MeasuredResponse &m, const DiagnosisOptions &o);

} // namespace filter
