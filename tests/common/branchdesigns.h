/*
 * Builds a fixed table of filter designs, each given both as a core DesignRequest and as the same
 * design in command-line words, so a test can set what the library makes beside what the command
 * makes. BranchDesigns derives most requests by copying an earlier one and changing a few fields,
 * so each entry depends on what its base had set at the moment of the copy. MadeDesign turns one
 * request into a shared design that cannot be changed, or null when the core makes none.
 */
#pragma once
// The designs that are not classic, as the core makes them, for the values window's tests
// and its screenshot tool: one of each kind of branch, lossy parts, both elliptic forms and
// the elliptic bands and the coupled resonators.
#include "filter/synthesis.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace schemetest
{

// One test case: a label, the request for the core and the same design in the command's words.
struct BranchDesign {
    const char *name;
    filter::DesignRequest request;
    QStringList cli; // the same design on the command line, after "design"
};

// Copies are taken in order, so each derived request inherits whatever its base held at that
// point: bandStop gets 10 MHz and 2 MHz from bandPass, and the elliptic copies keep ripple 0.5 and
// stopband 60.
inline std::vector<BranchDesign> BranchDesigns()
{
    using filter::FilterType;
    using filter::ResponseType;
    // Fields left unset keep the DesignRequest defaults, and the matching command lines omit those
    // options, so each pair agrees only while the command's defaults equal the request's.
    filter::DesignRequest bandPass;
    bandPass.type = FilterType::BandPass;
    bandPass.n = 5;
    bandPass.centerHz = 10e6;
    bandPass.bandwidthHz = 2e6;
    filter::DesignRequest bandStop = bandPass;
    bandStop.type = FilterType::BandStop;
    bandStop.response = ResponseType::Chebyshev;
    bandStop.n = 4;
    bandStop.rippleDb = 0.5;
    filter::DesignRequest elliptic;
    elliptic.response = ResponseType::Elliptic;
    elliptic.n = 7;
    elliptic.rippleDb = 0.5;
    elliptic.stopbandDb = 60;
    filter::DesignRequest ellipticDual = elliptic;
    // Capacitor first, the same as "--first C" in its command line.
    ellipticDual.inductorFirst = false;
    filter::DesignRequest ellipticHigh = elliptic;
    ellipticHigh.type = FilterType::HighPass;
    filter::DesignRequest bessel;
    bessel.response = ResponseType::Bessel;
    bessel.n = 4;
    filter::DesignRequest lossy;
    lossy.n = 5;
    lossy.qInductor = 50;
    lossy.qCapacitor = 200;
    filter::DesignRequest lossyBand = bandPass;
    lossyBand.n = 3;
    lossyBand.qInductor = 80;
    lossyBand.qCapacitor = 400;
    filter::DesignRequest lossyElliptic = elliptic;
    lossyElliptic.n = 5;
    lossyElliptic.qInductor = 100;
    lossyElliptic.qCapacitor = 500;
    filter::DesignRequest narrow = bandPass;
    narrow.n = 3;
    narrow.bandwidthHz = 50e3;
    // Built from narrow, so it keeps the 10 MHz centre and order 3; the wider 200 kHz band
    // replaces narrow's 50 kHz.
    filter::DesignRequest coupled = narrow;
    coupled.topology = filter::Topology::Coupled;
    coupled.response = ResponseType::Chebyshev;
    coupled.rippleDb = 0.5;
    coupled.bandwidthHz = 200e3;
    filter::DesignRequest ellipticEven = elliptic;
    ellipticEven.n = 6;
    // Copied from elliptic for its ripple and stopband, so the band is set again here, since
    // elliptic had none.
    filter::DesignRequest ellipticBandPass = elliptic;
    ellipticBandPass.type = FilterType::BandPass;
    ellipticBandPass.n = 5;
    ellipticBandPass.centerHz = 10e6;
    ellipticBandPass.bandwidthHz = 2e6;
    // Keeps the band-pass's centre, bandwidth, ripple and stopband; only the type, the order and
    // the first part change.
    filter::DesignRequest ellipticBandStop = ellipticBandPass;
    ellipticBandStop.type = FilterType::BandStop;
    ellipticBandStop.n = 4;
    ellipticBandStop.inductorFirst = false;
    const QString band = QStringLiteral("--center 10MHz --bandwidth 2MHz");
    // Ends in "--order " so the order's digits are appended; split on single spaces keeps empty
    // parts, so a doubled space in any of these strings would pass an empty argument.
    const QString ell = QStringLiteral("--response elliptic --ripple 0.5 --stopband 60 --order ");
    const auto args = [](const QString &line) { return line.split(u' '); };
    // Fourteen cases; each command line must be kept in step with its request by hand.
    return {
        {"band-pass N=5", bandPass, args("--type bandpass --order 5 " + band)},
        {"band-stop Chebyshev N=4", bandStop,
         args("--type bandstop --response chebyshev --ripple 0.5 --order 4 " + band)},
        {"elliptic N=7 inductor first", elliptic, args(ell + "7")},
        {"elliptic N=7 capacitor first", ellipticDual, args(ell + "7 --first C")},
        {"elliptic high-pass N=7", ellipticHigh, args("--type high " + ell + "7")},
        {"Bessel N=4", bessel, args("--response bessel --order 4")},
        {"lossy Butterworth N=5", lossy, args("--order 5 --q-inductor 50 --q-capacitor 200")},
        {"lossy band-pass N=3", lossyBand,
         args("--type bandpass --order 3 " + band + " --q-inductor 80 --q-capacitor 400")},
        {"lossy elliptic N=5", lossyElliptic, args(ell + "5 --q-inductor 100 --q-capacitor 500")},
        {"narrow band-pass N=3", narrow, args("--type bandpass --order 3 --center 10MHz --bandwidth 50kHz")},
        {"coupled resonators N=3", coupled,
         args("--type bandpass --response chebyshev --ripple 0.5 --order 3 --center 10MHz --bandwidth 200kHz "
              "--topology coupled")},
        {"elliptic N=6 modified even", ellipticEven, args(ell + "6")},
        {"elliptic band-pass N=5", ellipticBandPass, args("--type bandpass " + ell + "5 " + band)},
        {"elliptic band-stop N=4 capacitor first", ellipticBandStop,
         args("--type bandstop " + ell + "4 --first C " + band)}};
}

// Copies the core's design into a shared pointer to const, or gives null when the core made none.
inline filter::DesignPtr MadeDesign(const filter::DesignRequest &r)
{
    const filter::DesignOutcome made = filter::MakeDesign(r);
    return made.design ? std::make_shared<const filter::Design>(*made.design) : nullptr;
}

} // namespace schemetest
