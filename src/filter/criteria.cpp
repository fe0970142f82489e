#include "criteria.h"

#include "numbers.h"
#include "response.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <limits>

namespace filter
{

// What the nominal design gives at the stop-band frequency, down to a whole dB: a
// requirement the design itself meets, and one that tests something at any order.
double DefaultStopMinDb(const Design &d, double hz)
{
    const double loss = ComputeResponse(d, {hz}).lossDb.front();
    if (!(loss > 0))
        return 0;
    // beyond what a double shows to the dB, still a number a user can type
    return std::isfinite(loss) ? std::min(std::floor(loss), 1e6) : 1e6;
}

// Where the prototype's stop band begins an octave out (Ω = 2): beyond the cut-off for low-
// and high-pass, above the band for a band-pass and inside the notch for a band-stop one.
double DefaultStopHz(const Design &d)
{
    const DesignInfo &info = d.info();
    const double width = info.upperHz - info.lowerHz;
    const auto above = [&](double x) { return info.centerHz * (x + std::sqrt(x * x + 4)) / 2; };
    switch (info.type) {
    case FilterType::BandPass:
        return above(2 * width / info.centerHz);
    case FilterType::BandStop:
        return above(width / (2 * info.centerHz));
    default:
        return 0;
    }
}

double StopPoint::hz() const
{
    return FreqHz(value, unit);
}

StopPoint DefaultStopPoint(const Design &d)
{
    const DesignInfo &info = d.info();
    if (info.type == FilterType::LowPass || info.type == FilterType::HighPass) {
        const double f = d.lowPass() ? d.inputs().f * 2 : d.inputs().f / 2;
        return {RoundDecimals(f, 3), d.inputs().unit};
    }
    const double hz = DefaultStopHz(d);
    const int16_t unit = hz >= 1e6 ? 0 : hz >= 1e3 ? 1 : 2;
    return {QString::number(hz / FreqHz(1, unit), 'g', 6).toDouble(), unit};
}

bool InPassBand(const Design &d, double hz)
{
    const DesignInfo &info = d.info();
    switch (info.type) {
    case FilterType::LowPass:
        return hz <= info.cutoffHz;
    case FilterType::HighPass:
        return hz >= info.cutoffHz;
    case FilterType::BandPass:
        return hz >= info.lowerHz && hz <= info.upperHz;
    case FilterType::BandStop:
        break;
    }
    return hz <= info.lowerHz || hz >= info.upperHz;
}

// The frequencies the stop-band requirement stands for, by the slope: beyond the point away
// from the pass band, or for a band-stop design between the point and its mirror image.
std::pair<double, double> StopSpan(const Design &d, double hz)
{
    const double inf = std::numeric_limits<double>::infinity();
    const DesignInfo &info = d.info();
    switch (info.type) {
    case FilterType::LowPass:
        return {hz, inf};
    case FilterType::HighPass:
        return {0, hz};
    case FilterType::BandPass:
        return hz > info.centerHz ? std::pair{hz, inf} : std::pair{0.0, hz};
    case FilterType::BandStop:
        break;
    }
    const double mirror = info.centerHz * info.centerHz / hz;
    return {std::min(hz, mirror), std::max(hz, mirror)};
}

} // namespace filter
