#pragma once
// "--order auto": the design's order from a mask, the smallest of the chosen response that
// keeps the allowed loss up to the given cut-off or band edges and reaches the required loss
// from the stop edges on.
#include "filter/synthesis.h"

#include <QString>
#include <optional>

namespace cli
{

// The mask's options as given (null: not given).
struct MaskTexts {
    QString stopFreq, stopLower, stopUpper, stopLoss, passLoss;
    bool any() const
    {
        return !stopFreq.isNull() || !stopLower.isNull() || !stopUpper.isNull() || !stopLoss.isNull() ||
               !passLoss.isNull();
    }
};

// Sets req's order, and for Butterworth and Bessel with another pass loss than the 3.0103 dB
// of the cut-off its cut-off or band, so that the mask is met; an elliptic design's stop-band
// loss is the required one unless given. The reason in Russian, naming the option, when the
// mask is incomplete or cannot be met.
std::optional<QString> ApplyMask(const MaskTexts &t, bool stopbandGiven, filter::DesignRequest &req);

} // namespace cli
