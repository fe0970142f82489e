#pragma once
// Ladder synthesis and attenuation. Every function takes its inputs as arguments; the
// windows read the main dialog and pass them in. The one design the program holds lives
// in the windows' design model, outside the core.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace filter
{

constexpr double Pi = 3.14159265358979; // the constant the element tables were made with
constexpr int16_t MaxOrder = 16383;     // 2N - 1 must fit 16 bits

// Koef[0] source resistance, Koef[1..N] element values, Koef[N+1] load resistance.
using KoefArray = std::vector<double>;
// IsInd[1..N]; index 0 is unused so that indices match the element numbers.
using IsIndArray = std::vector<bool>;

struct DesignInputs {
    int16_t n = 0;
    bool lowPass = true;       // optNiz
    bool inductorFirst = true; // optInd
    bool butterworth = true;   // optBat
    float ripple = 1;          // dB, single precision as read
    double r = 50;             // ohms
    double f = 15;             // in the unit below
    int16_t unit = 1;          // 0 MHz, 1 kHz, 2 Hz
};

bool IsEven(int16_t n);
double FreqHz(double value, int16_t unit);
double Omega(double value, int16_t unit);
// "МГц", "кГц", "Гц": the items of every unit list, in the order of the unit index.
const QStringList &UnitNames();

void ElementKinds(IsIndArray &isInd, int16_t n, bool inductorFirst);
void NormBat(KoefArray &koef, int16_t n);
void NormCheb(KoefArray &koef, int16_t n, float ripple);
void Denorm(KoefArray &koef, const IsIndArray &isInd, int16_t n, bool lowPass, double r, double w);

// The whole calculation: re-created arrays, kinds, prototype, scaling. Inputs outside the
// working range leave both arrays empty and give false, so no reader ever sees a design with
// infinite, zero or NaN values. Within it are: a sound prototype, R and the cut-off finite
// and above 0, a unit index of 0..2, and every scaled value (the load resistance included)
// a finite double above 0.
bool Calculate(const DesignInputs &in, KoefArray &koef, IsIndArray &isInd);

// True when the prototype of this order and response is finite and positive throughout;
// a Chebyshev ripple outside the working range (about 1e-15 dB up to 241..325 dB,
// falling with N) fails here, and so does an order outside 1..MaxOrder.
bool PrototypeIsSound(int16_t n, bool butterworth, float ripple);

// Transducer loss in dB at angular frequency w. An order that does not match the arrays,
// or a NaN frequency, gives NaN; a high-pass design at w = 0, or a loss beyond the double
// range (no power left at the load, an overflow on the way), +infinity.
double AttenDb(double w, int16_t n, bool lowPass, const KoefArray &koef, const IsIndArray &isInd);

// AttenDb at every frequency of w, the same values bit for bit, many times faster for a
// whole plot: the frequencies are walked through the ladder side by side (attencurve.h).
std::vector<double> AttenDbCurve(const std::vector<double> &w, int16_t n, bool lowPass, const KoefArray &koef,
                                 const IsIndArray &isInd);

// The caption of the load resistance: "R вых. = 199,49 Ом" under a Russian locale.
QString LoadResistanceText(double loadOhms);
} // namespace filter
