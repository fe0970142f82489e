// The whole calculation from any inputs: a design that is made has finite values above 0
// and value texts for each element; the attenuation of a whole curve is the single-frequency
// attenuation bit for bit, for a design and for the empty arrays of a refused one.
#include "filter/design.h"
#include "filter/ladder.h"
#include "filter/valuetext.h"
#include "fuzzcheck.h"

#include <QLocale>
#include <cmath>
#include <cstring>
#include <fuzzer/FuzzedDataProvider.h>
#include <limits>

namespace
{

QString describe(const filter::DesignInputs &in)
{
    return QStringLiteral("n=%1 low=%2 ind=%3 bat=%4 ripple=%5 r=%6 f=%7 unit=%8")
        .arg(in.n)
        .arg(in.lowPass)
        .arg(in.inductorFirst)
        .arg(in.butterworth)
        .arg(double(in.ripple), 0, 'g', 9)
        .arg(in.r, 0, 'g', 17)
        .arg(in.f, 0, 'g', 17)
        .arg(in.unit);
}

bool sameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Mostly plausible numbers, sometimes any double at all (negative, zero, huge, NaN).
double someValue(FuzzedDataProvider &in, double low, double high)
{
    if (in.ConsumeBool())
        return in.ConsumeFloatingPoint<double>();
    return std::pow(10.0, in.ConsumeFloatingPointInRange(std::log10(low), std::log10(high)));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider provider(data, size);
    filter::DesignInputs in;
    // Small orders most of the time: they are where the prototypes differ.
    in.n = provider.ConsumeBool() ? provider.ConsumeIntegralInRange<int16_t>(-2, 40)
                                  : provider.ConsumeIntegral<int16_t>();
    in.lowPass = provider.ConsumeBool();
    in.inductorFirst = provider.ConsumeBool();
    in.butterworth = provider.ConsumeBool();
    in.ripple = provider.ConsumeBool() ? float(someValue(provider, 1e-20, 1e4))
                                       : provider.ConsumeFloatingPoint<float>();
    in.r = someValue(provider, 1e-300, 1e300);
    in.f = someValue(provider, 1e-300, 1e300);
    in.unit = provider.ConsumeBool() ? provider.ConsumeIntegralInRange<int16_t>(0, 2)
                                     : provider.ConsumeIntegral<int16_t>();

    const auto design = filter::Design::Make(in);
    const filter::KoefArray noKoef;
    const filter::IsIndArray noKinds;
    const filter::KoefArray &koef = design ? design->koef() : noKoef;
    const filter::IsIndArray &isInd = design ? design->isInd() : noKinds;
    const QString what = describe(in);

    if (design) {
        FUZZ_CHECK(in.n >= 1 && in.n <= filter::MaxOrder, what);
        FUZZ_CHECK(koef.size() == size_t(in.n) + 2 && isInd.size() == size_t(in.n) + 1, what);
        for (size_t i = 0; i < koef.size(); ++i)
            FUZZ_CHECK(std::isfinite(koef[i]) && koef[i] > 0, what + QStringLiteral(" at %1").arg(i));
        for (int16_t i = 1; i <= in.n; ++i) {
            const QString text = filter::ValueText(i, koef, isInd);
            FUZZ_CHECK(text.endsWith(isInd[size_t(i)] ? u'H' : u'F'), what + u' ' + text);
        }
        FUZZ_CHECK(!filter::LoadResistanceText(design->loadOhms()).isEmpty(), what);
    }
    FUZZ_CHECK(filter::ValueText(0, koef, isInd).isEmpty(), what);
    FUZZ_CHECK(filter::ValueText(int16_t(koef.size()), koef, isInd).isEmpty(), what);

    // Frequencies around the cut-off, and any doubles; the order as given, even when it does
    // not match the arrays.
    std::vector<double> w;
    const double cutoff = filter::Omega(in.f, in.unit);
    const size_t count = provider.ConsumeIntegralInRange<size_t>(0, 9);
    for (size_t k = 0; k < count && provider.remaining_bytes() > 0; ++k)
        w.push_back(provider.ConsumeBool() ? cutoff * provider.ConsumeFloatingPointInRange(0.0, 4.0)
                                           : provider.ConsumeFloatingPoint<double>());
    // Large orders cost O(N) per frequency; a few frequencies are enough there.
    if (in.n > 2000 && w.size() > 3)
        w.resize(3);
    const std::vector<double> curve = filter::AttenDbCurve(w, in.n, in.lowPass, koef, isInd);
    FUZZ_CHECK(curve.size() == w.size(), what);
    for (size_t k = 0; k < w.size(); ++k) {
        const double single = filter::AttenDb(w[k], in.n, in.lowPass, koef, isInd);
        FUZZ_CHECK(sameBits(curve[k], single), what + QStringLiteral(" w=%1: curve %2, single %3")
                                                          .arg(w[k], 0, 'g', 17)
                                                          .arg(curve[k], 0, 'g', 17)
                                                          .arg(single, 0, 'g', 17));
        if (design && std::isfinite(w[k]) && w[k] >= 0)
            FUZZ_CHECK(!std::isnan(single), what + QStringLiteral(" w=%1").arg(w[k], 0, 'g', 17));
    }
    return 0;
}
