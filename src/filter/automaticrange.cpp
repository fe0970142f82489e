#include "automaticrange.h"

#include <algorithm>

namespace filter
{

FrequencySpan AutomaticRange(FilterType type, double frequency, double bandwidth, double cutoffMultiple)
{
    if (type == FilterType::BandPass || type == FilterType::BandStop)
        return {std::max(frequency - 2 * bandwidth, 0.0), frequency + 2 * bandwidth};
    return {frequency * 0.01, frequency * cutoffMultiple};
}

} // namespace filter
