/*
 * Computes classic Butterworth and Chebyshev LC ladders and their loss. Calculate checks the
 * inputs, sets the alternating element kinds, fills koef with the normalised prototype (index 0
 * the source, 1..N the elements, N+1 the load), then scales it to the resistance and angular
 * frequency. It refuses the result unless every entry is positive and finite. AttenDb and
 * AttenDbCurve read the same two arrays, with isInd deciding which elements sit in series.
 */
#include "ladder.h"

#include "attencurve.h"
#include "ladderwalk.h"
#include "numbers.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace filter
{

// Comparing with twice the floored half, in double, also sorts negative n correctly: -3 gives -4
// and is odd.
bool IsEven(int16_t n)
{
    const double d = n;
    return d == 2.0 * std::floor(d / 2.0);
}

const QStringList &UnitNames()
{
    static const QStringList names = {QStringLiteral("МГц"), QStringLiteral("кГц"), QStringLiteral("Гц")};
    return names;
}

// Unit 0, 1, 2 follows the UnitNames order, giving 10^6, 10^3 and 1, so 2.5 with unit 1 is 2500
// Hz.
double FreqHz(double value, int16_t unit)
{
    // 3 * (2 - unit) in int: no unit index can overflow it; an absurd one gives 0 or inf
    const int exponent = 3 * (2 - int(unit));
    return value * std::pow(10.0, exponent);
}

double Omega(double value, int16_t unit)
{
    return (FreqHz(value, unit) * 2) * Pi;
}

void ElementKinds(IsIndArray &isInd, int16_t n, bool inductorFirst)
{
    // Index 0 is unused. Kinds alternate from element 1, so inductorFirst with n = 3 gives L, C,
    // L.
    if (n < 1 || isInd.size() < size_t(n) + 1)
        return;
    isInd[1] = inductorFirst;
    for (int16_t i = 2; i <= n; ++i)
        isInd[i] = !isInd[i - 1];
}

namespace
{

// sin(((2i - 1) * pi) / 2 / N) with 2i - 1 in 16 bits, as the tables were computed
double halfAngleSine(int16_t i, int16_t n)
{
    const int16_t odd = static_cast<int16_t>(2 * i - 1);
    return std::sin((odd * Pi) / 2 / n);
}

bool fits(const KoefArray &koef, int16_t n)
{
    return n >= 1 && n <= MaxOrder && koef.size() >= size_t(n) + 2;
}

double square(double x)
{
    return x * x;
}

bool allPositiveFinite(const KoefArray &koef)
{
    return std::all_of(koef.begin(), koef.end(), PositiveFinite<double>);
}

} // namespace

void NormBat(KoefArray &koef, int16_t n)
{
    if (!fits(koef, n))
        return;
    koef[0] = 1;
    // g_i = 2·sin((2i − 1)π/2N). For N = 2 both elements are 1.414, and the load stays 1.
    for (int16_t i = 1; i <= n; ++i)
        koef[i] = 2 * halfAngleSine(i, n);
    koef[n + 1] = 1;
}

void NormCheb(KoefArray &koef, int16_t n, float ripple)
{
    if (!fits(koef, n))
        return;
    koef[0] = 1;
    const double a = ripple / 17.37;
    const double em = std::exp(-a);
    const double ep = std::exp(a);
    // beta = ln coth(a), and gamma below is sinh(beta/2N).
    const double beta = std::log((ep + em) / (ep - em));
    const double gamma = 0.5 * (std::exp(beta / 2 / n) - std::exp(-beta / 2 / n));
    double previous = std::sin(Pi / 2 / n);
    koef[1] = 2 * previous / gamma;
    double d = square(std::sin(Pi / n)) + gamma * gamma;
    // d is refreshed after each element, so at step i it holds sin²((i − 1)π/N) + gamma², the term
    // paired with the previous element.
    for (int16_t i = 2; i <= n; ++i) {
        const double current = halfAngleSine(i, n);
        koef[i] = 4 * previous * current / d / koef[i - 1];
        previous = current;
        d = square(std::sin((i * Pi) / n)) + gamma * gamma;
    }
    // An even order ends in the load coth²(beta/4), since (p + q)/(p − q) is coth(beta/4). An odd
    // order ends in 1.
    if (IsEven(n)) {
        const double p = std::exp(beta / 4);
        const double q = std::exp(-beta / 4);
        koef[n + 1] = square((p + q) / (p - q));
    } else {
        koef[n + 1] = 1;
    }
}

void Denorm(KoefArray &koef, const IsIndArray &isInd, int16_t n, bool lowPass, double r, double w)
{
    if (!fits(koef, n) || isInd.size() < size_t(n) + 1)
        return;
    // Only the source and the load scale by r.
    koef[0] = r;
    koef[n + 1] = r * koef[n + 1];
    for (int16_t i = 1; i <= n; ++i) {
        // A high-pass takes each prototype value's reciprocal before dividing by w. Inductors are
        // then multiplied by r and capacitors divided: g = 1.414, r = 50, 1 MHz low-pass gives
        // 1.414·50/6.283e6 ≈ 11.25 µH.
        koef[i] = lowPass ? koef[i] / w : (1 / koef[i]) / w;
        koef[i] = isInd[i] ? koef[i] * r : koef[i] / r;
    }
}

bool Calculate(const DesignInputs &in, KoefArray &koef, IsIndArray &isInd)
{
    const int16_t n = in.n;
    const bool inputsFit = n >= 1 && n <= MaxOrder && in.unit >= 0 && in.unit <= 2 && PositiveFinite(in.r) &&
                           PositiveFinite(in.f);
    if (inputsFit) {
        koef.assign(size_t(n) + 2, 0.0);
        isInd.assign(size_t(n) + 1, false);
        ElementKinds(isInd, n, in.inductorFirst);
        if (in.butterworth)
            NormBat(koef, n);
        else
            NormCheb(koef, n, in.ripple);
        // Runs after ElementKinds because it reads isInd to scale each element by its kind.
        Denorm(koef, isInd, n, in.lowPass, in.r, Omega(in.f, in.unit));
        // an unsound prototype or a value beyond the double range shows up here
        if (allPositiveFinite(koef))
            return true;
    }
    // On any failure both arrays are left empty, so no partial values remain.
    koef.clear();
    isInd.clear();
    return false;
}

bool PrototypeIsSound(int16_t n, bool butterworth, float ripple)
{
    if (n < 1 || n > MaxOrder)
        return false;
    KoefArray koef(size_t(n) + 2, 0.0);
    if (butterworth)
        NormBat(koef, n);
    else
        NormCheb(koef, n, ripple);
    // Checks only the normalised prototype, before any scaling to r or f.
    return allPositiveFinite(koef);
}

namespace
{

template <int Lanes>
void walkLadder(bool lowPass, const double *w, double *db, int16_t n, const KoefArray &koef,
                const IsIndArray &isInd)
{
    // A low-pass inductor and a high-pass capacitor both sit in series, so an element is series
    // when its kind equals lowPass.
    const bool firstIsSeries = isInd[1] == lowPass;
    const bool lastIsSeries = isInd[size_t(n)] == lowPass;
    if (lowPass)
        walk::classicWalk<true, Lanes>(w, db, n, koef.data(), firstIsSeries, lastIsSeries);
    else
        walk::classicWalk<false, Lanes>(w, db, n, koef.data(), firstIsSeries, lastIsSeries);
}

} // namespace

double AttenDb(double w, int16_t n, bool lowPass, const KoefArray &koef, const IsIndArray &isInd)
{
    // Arrays that classicMatches rejects give NaN instead of a loss.
    if (!walk::classicMatches(n, koef, isInd))
        return std::numeric_limits<double>::quiet_NaN();
    double db = 0;
    walkLadder<1>(lowPass, &w, &db, n, koef, isInd);
    return db;
}

std::vector<double> AttenDbCurve(const std::vector<double> &w, int16_t n, bool lowPass, const KoefArray &koef,
                                 const IsIndArray &isInd)
{
    // Sized to w, giving one loss value per frequency.
    std::vector<double> db(w.size());
    AttenDbBlock(w.data(), db.data(), w.size(), n, lowPass, koef, isInd);
    return db;
}

QString LoadResistanceText(double loadOhms)
{
    // The load is rounded to two decimals before it is formatted.
    return QStringLiteral("R вых. = ") + NumberText(RoundDecimals(loadOhms, 2)) + QStringLiteral(" Ом");
}

} // namespace filter
