#pragma once
// Every design the core makes, from one plain set of inputs: the filter type, the response,
// the band, the terminations and the parts' quality, however they were asked for (the
// dialog's boxes, its extension, the command line). The designs the dialog's classic boxes
// describe (low- or high-pass Butterworth or Chebyshev, a Chebyshev's series element first,
// between the source and the response's own load) take the classic program's numbers from
// Design::Make, also when the load asked for is that same load; the rest come from the
// prototypes (prototype.h) by the reactance transformations.
#include "design.h"

#include <QString>

#include <optional>

namespace filter
{

// A band-pass as one ladder of resonators from the band transform, or as resonators of equal
// inductors coupled by capacitors (coupledresonator.h), which stays buildable in a narrow band.
enum class Topology { Ladder, Coupled };

struct DesignRequest {
    FilterType type = FilterType::LowPass;
    ResponseType response = ResponseType::Butterworth;
    int n = 3;
    double cutoff = 15;  // low- and high-pass: in the unit below, as the dialog takes it
    int16_t unit = 1;    // 0 MHz, 1 kHz, 2 Hz
    double centerHz = 0; // a band: its geometric centre and its width...
    double bandwidthHz = 0;
    double lowerHz = 0; // ...or its two edges, which win when both are given
    double upperHz = 0;
    double rippleDb = 1;   // Chebyshev and elliptic; the classic numbers take its float
    double stopbandDb = 0; // elliptic: the least loss in the stop band
    double sourceOhms = 50;
    double loadOhms = 0;  // 0: the response's own (equal, or the even Chebyshev's)
    double qInductor = 0; // at the cut-off or the band's centre; 0: ideal
    double qCapacitor = 0;
    bool inductorFirst = true; // low- and high-pass: the first part; bands: the prototype's
    Topology topology = Topology::Ladder;
    double resonatorInductance = 0; // coupled resonators: henries; 0: the program's choice
    InputTexts texts;               // the dialog's boxes as typed; empty: the numbers are written
};

// Why there is no design: the inputs themselves, values that are no numbers at all (infinite
// or 0), or a value beyond SmallestValue..LargestValue.
enum class Refusal { None, Inputs, Unrepresentable, ValueOutside };

struct DesignOutcome {
    std::optional<Design> design;
    QString error; // in Russian, when there is no design
    Refusal refusal = Refusal::None;
};

DesignOutcome MakeDesign(const DesignRequest &r);

// The edges of a band given by its geometric centre and its width, each to full precision
// however the two compare (no difference of nearly equal numbers).
void BandEdges(double centerHz, double bandwidthHz, double &lowerHz, double &upperHz);

// A band narrower than this fraction of its centre is refused: the resonators' reactances
// cancel there to fewer digits than a response is worth.
constexpr double MinRelativeBandwidth = 1e-9;

// A load so far from the source that its mismatch alone costs more than this is refused:
// 10·log10((1 + r)²/(4r)) for the ratio r of the load to the source, the loss where the
// ladder's parts are shorts and opens (a low-pass at 0 Hz, a band-pass at its centre).
constexpr double MaxMismatchLossDb = 40;
double MismatchLossDb(double loadOverSource);

// The part values, resistances and loss figures a double still carries with room for the
// products a response takes (henries, farads, ohms, siemens).
constexpr double SmallestValue = 1e-300;
constexpr double LargestValue = 1e300;
// The first of d's values outside SmallestValue..LargestValue, named with its value and the
// limits, in Russian; empty when all fit.
QString ValueOutOfRange(const Design &d);

// Above this ratio of the largest to the smallest inductor (or capacitor) a band design gets
// its warning.
constexpr double NarrowBandRatio = 100;

} // namespace filter
