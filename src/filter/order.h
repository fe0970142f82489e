#pragma once
// The order from a mask: the smallest order of each response whose loss stays within the
// allowed loss up to the pass edge(s) and reaches the required loss from the stop edge(s) on.
#include "design.h"
#include "synthesis.h"

#include <QString>
#include <optional>
#include <vector>

namespace filter
{

// Frequencies in Hz. Low- and high-pass read passHz and stopHz; a band its four edges
// (band-pass: stop edges outside the pass band; band-stop: inside it).
struct Mask {
    FilterType type = FilterType::LowPass;
    double passLossDb = 3;  // the most loss allowed in the pass band
    double stopLossDb = 40; // the least loss required in the stop band
    double passHz = 0;
    double stopHz = 0;
    double passLowerHz = 0;
    double passUpperHz = 0;
    double stopLowerHz = 0;
    double stopUpperHz = 0;
};

// Where a response breaks the mask: a box of frequencies fromHz..toHz (0 and infinity for
// open ends) and losses loDb..hiDb (−infinity and infinity). The pass band's boxes lie above
// the allowed loss, the stop band's below the required one.
struct MaskBox {
    double fromHz, toHz, loDb, hiDb;
};
std::vector<MaskBox> MaskBoxes(const Mask &mask);

// The low-pass prototype's stop edge for a pass edge at 1 (above 1), by the reactance
// transformation; a band's stricter side decides (its geometric centre is that of the pass
// edges). Nothing, with the reason in Russian, for a mask no filter meets.
std::optional<double> PrototypeStopEdge(const Mask &mask, QString *why);

struct OrderChoice {
    ResponseType response = ResponseType::Butterworth;
    int order = 0;          // 0: none up to the response's largest order
    int parts = 0;          // inductors and capacitors of the ladder
    double passLossDb = 0;  // at the pass edge(s)
    double stopLossDb = 0;  // at the stricter stop edge
    QString error;          // why there is no order
};

// The smallest order of one response; error set when there is none.
OrderChoice MinimumOrder(ResponseType response, const Mask &mask);

// Every response's smallest order, in the order Butterworth, Chebyshev, Bessel, elliptic,
// and the recommended one: the fewest parts, then the larger stop-band margin. Empty with
// *why set when the mask itself cannot be met.
struct OrderTable {
    std::vector<OrderChoice> choices;
    int recommended = -1; // index into choices
    QString error;
};
OrderTable MinimumOrders(const Mask &mask);

// Where the prototype of order n with its cut-off (3.0103 dB) at 1 loses passLossDb:
// Butterworth and Bessel; 1 for the others, whose ripple is the loss at the pass edge.
double PrototypePassEdge(ResponseType response, int n, double passLossDb);

// The request's cut-off or band moved so that the loss at its given cut-off or band edges is
// the loss at the prototype's pass edge x (PrototypePassEdge): a low-pass cut-off divided by
// x, a high-pass one multiplied, a band-pass width divided, a band-stop width multiplied
// about the same geometric centre.
void MoveCutoffToPassEdge(DesignRequest &r, double x);

} // namespace filter
