#include "bandtransform.h"

#include <array>
#include <cmath>

namespace filter
{

namespace
{

bool isBand(FilterType t)
{
    return t == FilterType::BandPass || t == FilterType::BandStop;
}

// The prototype's branch in the real ladder: scaled to r0 and the band by the reactance
// transformations (ω → ω/ωc, ωc/ω, (ω/ω0 − ω0/ω)·ω0/B and its reciprocal). The bands take
// single elements only: a series inductor or a shunt capacitor of the prototype.
Branch transform(const Branch &e, FilterType type, double r0, double wc, double w0, double bw)
{
    Branch b;
    b.arm = e.arm;
    const bool series = e.arm == Arm::Series;
    const double g = series ? e.l : e.c;
    const double w02 = w0 * w0;
    switch (type) {
    case FilterType::LowPass:
        b.part = e.part;
        b.l = e.l * r0 / wc;
        b.c = e.c / (r0 * wc);
        break;
    case FilterType::HighPass:
        // every inductor becomes a capacitor and the other way round, in the same place
        b.part = e.part == Part::L ? Part::C : e.part == Part::C ? Part::L : e.part;
        b.l = e.hasC() ? r0 / (e.c * wc) : 0;
        b.c = e.hasL() ? 1 / (e.l * r0 * wc) : 0;
        break;
    case FilterType::BandPass:
        b.part = series ? Part::SeriesLC : Part::ParallelLC;
        if (series) {
            b.l = g * r0 / bw;
            b.c = bw / (w02 * g * r0);
        } else {
            b.c = g / (r0 * bw);
            b.l = r0 * bw / (w02 * g);
        }
        break;
    case FilterType::BandStop:
        b.part = series ? Part::ParallelLC : Part::SeriesLC;
        if (series) {
            b.l = g * r0 * bw / w02;
            b.c = 1 / (g * r0 * bw);
        } else {
            b.c = g * bw / (r0 * w02);
            b.l = r0 / (g * bw);
        }
        break;
    }
    return b;
}

// Two resonators side by side in one arm, both tuned to 1 rad/s, as one reactance: a parallel
// LC beside a series LC in a series arm (in parallel), or the dual in a shunt arm (in series).
// With p = s², the arm's immittance times s is y(p) = a·(p + 1) + p·b/(1 + p), a the element of
// the first that grows with p, b the second's; its zeros p = −x, x = 1 + t and 1/(1 + t) with
// t = q/2 + √(q + q²/4), q = b/a, give the Foster form: two resonators at √x, each with the
// element y'(−x) = a + b/(1 − x)² and the other 1/(x·y'(−x)). 1 − x is taken from t, not
// from x, so that a narrow band keeps its digits. In a series arm these are two tanks in
// series (element: their capacitors), in a shunt arm two series resonators in parallel
// (element: their inductors).
std::array<std::pair<double, double>, 2> fosterPair(double a, double b)
{
    const double q = b / a;
    const double t = q / 2 + std::sqrt(q + q * q / 4);
    const double x[2] = {1 / (1 + t), 1 + t};
    const double offset[2] = {t / (1 + t), -t}; // 1 − x
    std::array<std::pair<double, double>, 2> out;
    for (size_t k = 0; k < 2; ++k) {
        const double element = a + b / (offset[k] * offset[k]);
        out[k] = {element, 1 / (x[k] * element)};
    }
    return out;
}

// A prototype resonator (a series-arm tank or a shunt-arm series LC) under a band transform:
// its inductor and its capacitor each become a resonator, the two side by side, and the arm
// is taken as two branches of the same arm, one for each transmission zero it makes.
Branches bandResonator(const Branch &e, FilterType type, double r0, double w0, double bw)
{
    Branch lonel;
    lonel.arm = Arm::Series;
    lonel.part = Part::L;
    lonel.l = e.l;
    Branch lonec;
    lonec.arm = Arm::Shunt;
    lonec.part = Part::C;
    lonec.c = e.c;
    // at unit centre and resistance, where both resonate at 1 rad/s whatever the band
    const Branch fromL = transform(lonel, type, 1, 0, 1, bw / w0);
    const Branch fromC = transform(lonec, type, 1, 0, 1, bw / w0);
    const Branch &tank = fromL.part == Part::ParallelLC ? fromL : fromC;
    const Branch &series = fromL.part == Part::ParallelLC ? fromC : fromL;
    const bool seriesArm = e.arm == Arm::Series;
    const auto pair = seriesArm ? fosterPair(tank.c, series.c) : fosterPair(series.l, tank.l);
    Branches out;
    for (const auto &[element, other] : pair) {
        Branch b;
        b.arm = e.arm;
        b.part = seriesArm ? Part::ParallelLC : Part::SeriesLC;
        const double c = seriesArm ? element : other;
        const double l = seriesArm ? other : element;
        b.l = l * r0 / w0;
        b.c = c / (r0 * w0);
        out.push_back(b);
    }
    return out;
}

} // namespace

void addTransformed(Branches &out, const Branch &e, FilterType type, double r0, double wc, double w0,
                    double bw)
{
    const bool resonator = e.part == Part::SeriesLC || e.part == Part::ParallelLC;
    if (isBand(type) && resonator) {
        const Branches two = bandResonator(e, type, r0, w0, bw);
        out.insert(out.end(), two.begin(), two.end());
    } else {
        out.push_back(transform(e, type, r0, wc, w0, bw));
    }
}


} // namespace filter
