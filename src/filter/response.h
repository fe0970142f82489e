#pragma once
// The complex response of a design beyond its attenuation: transfer, input impedance and what
// follows from them (match, phase, delay), for many frequencies at once.
#include "design.h"

#include <complex>
#include <vector>

namespace filter
{

struct Response {
    std::vector<double> hz;
    // 2·sqrt(Rs/RL)·Vout/Vs: |transfer|² = 10^(−loss/10); it may underflow to 0 far in the stop
    // band, where lossDb still holds the loss.
    std::vector<std::complex<double>> transfer;
    std::vector<std::complex<double>> inputImpedance; // ohms, looking in from the source
    std::vector<double> lossDb;                       // transducer loss, as AttenDb
    std::vector<double> returnLossDb;                 // −20·log10|Γ|, Γ against the source resistance
    std::vector<double> vswr;                         // +infinity when |Γ| = 1
    std::vector<double> phaseDeg;   // of the transfer, continuous, 0 in the pass band's far end
    std::vector<double> groupDelay; // seconds
};

// The response at every frequency of hz (Hz, finite, ≥ 0; a high-pass design at 0 gives
// loss +infinity). The phase is exact, not unwrapped along the grid: it is summed element by
// element, so it is 0 at 0 Hz for a low-pass and at infinity for a high-pass design, whatever
// the grid. The group delay is the analytic derivative of the phase.
Response ComputeResponse(const Design &d, const std::vector<double> &hz);

// count frequencies from..to, evenly spaced on a linear or a logarithmic scale (the latter
// needs from > 0); the ends are exact.
std::vector<double> FrequencyGrid(double from, double to, int count, bool logarithmic);

} // namespace filter
