/*
 * Computes a design's loss in dB at arrays of angular frequencies, in groups of 64 lanes. Designs
 * with a classic ladder walk their Koef array, and all other designs walk their walk::Plan. The
 * same always-inline templates are compiled once for the default target and, on x86-64 with GCC or
 * Clang, again with AVX2 and AVX-512F enabled. dispatch picks among these versions at run time
 * from what the CPU reports. AttenDb computes one point, through the scalar AttenDb overload for
 * classic designs and a one-lane walk of the plan for all others.
 */
#include "attencurve.h"

#include "ladderwalk.h"

#include <algorithm>
#include <cmath>
#include <limits>

// Built with -ffp-contract=off (CMakeLists.txt): a fused multiply-add rounds once where
// AttenDb rounds twice, and the curve would no longer match the cursor's value.

namespace filter
{

namespace
{

// Each element's divisions wait on the last element's: 64 lanes (eight AVX-512 registers per
// quantity) keep the divider busy where 32 left a low-pass waiting on it; the graph's blocks
// of 64 columns fill them exactly.
constexpr int Lanes = 64;

// The parts of a classic design that classicWalk needs: the coefficient array, the order, and
// whether the first and last elements are in series.
struct Classic {
    const double *koef; // Koef[0..N+1]
    int16_t n;
    bool firstIsSeries;
    bool lastIsSeries;
};

// LowPass is a template parameter, so each choice is compiled as its own walk and the per-lane
// loop makes no run-time test.
template <bool LowPass> struct ClassicGroup {
    const Classic &c;
    [[gnu::always_inline]] void operator()(const double *w, double *db) const
    {
        walk::classicWalk<LowPass, Lanes>(w, db, c.n, c.koef, c.firstIsSeries, c.lastIsSeries);
    }
};

struct GeneralGroup {
    const walk::Plan &p;
    [[gnu::always_inline]] void operator()(const double *w, double *db) const
    {
        walk::generalWalk<Lanes>(p, w, db);
    }
};

template <class Group>
[[gnu::always_inline]] inline void block(const Group &group, const double *w, double *db, size_t count)
{
    // Full groups first. For 150 points, two groups cover 128, and the 22 left go through the
    // padded group.
    size_t k = 0;
    for (; k + Lanes <= count; k += Lanes)
        group(w + k, db + k);
    if (k == count)
        return;
    // The last, partial group runs full on copies; the padding lanes are thrown away.
    double wPart[Lanes];
    double dbPart[Lanes];
    const size_t rest = count - k;
    std::copy(w + k, w + count, wPart);
    // The padding repeats the last frequency, so the extra lanes compute an ordinary value rather
    // than one from uninitialised memory.
    std::fill(wPart + rest, wPart + Lanes, w[count - 1]);
    group(wPart, dbPart);
    std::copy(dbPart, dbPart + rest, db + k);
}

[[gnu::always_inline]] inline void run(const Classic &c, bool lowPass, const double *w, double *db,
                                       size_t count)
{
    // The choice is made once per call, outside the loop over groups.
    if (lowPass)
        block(ClassicGroup<true>{c}, w, db, count);
    else
        block(ClassicGroup<false>{c}, w, db, count);
}

[[gnu::always_inline]] inline void run(const walk::Plan &p, const double *w, double *db, size_t count)
{
    block(GeneralGroup{p}, w, db, count);
}

// Compiled for the default target. The AVX versions below inline the same run and block under
// their own target attribute, which is why those are always_inline.
void runGeneric(const Classic &c, bool lowPass, const double *w, double *db, size_t count)
{
    run(c, lowPass, w, db, count);
}

void runGeneric(const walk::Plan &p, const double *w, double *db, size_t count)
{
    run(p, w, db, count);
}

#if defined(__x86_64__) && defined(__GNUC__)
#define LCF_KERNEL_X86 1
__attribute__((target("avx2"))) void runAvx2(const Classic &c, bool lowPass, const double *w, double *db,
                                             size_t count)
{
    run(c, lowPass, w, db, count);
}

__attribute__((target("avx512f"))) void runAvx512(const Classic &c, bool lowPass, const double *w, double *db,
                                                  size_t count)
{
    run(c, lowPass, w, db, count);
}

__attribute__((target("avx2"))) void runAvx2(const walk::Plan &p, const double *w, double *db, size_t count)
{
    run(p, w, db, count);
}

__attribute__((target("avx512f"))) void runAvx512(const walk::Plan &p, const double *w, double *db,
                                                  size_t count)
{
    run(p, w, db, count);
}
#endif

// Runs the version of isa that this CPU has, or the generic one.
template <class... Args> void dispatch(KernelIsa isa, const Args &...args)
{
    // An ISA this CPU lacks falls back to the generic version. Without the x86 kernels, every
    // request takes the default case.
    if (!KernelIsaAvailable(isa))
        isa = KernelIsa::Generic;
    switch (isa) {
#ifdef LCF_KERNEL_X86
    case KernelIsa::Avx512:
        runAvx512(args...);
        break;
    case KernelIsa::Avx2:
        runAvx2(args...);
        break;
#endif
    default:
        runGeneric(args...);
        break;
    }
}

} // namespace

bool KernelIsaAvailable(KernelIsa isa)
{
    switch (isa) {
    case KernelIsa::Generic:
        return true;
#ifdef LCF_KERNEL_X86
    case KernelIsa::Avx2:
        // Asked of the running CPU, not of the build.
        return __builtin_cpu_supports("avx2");
    case KernelIsa::Avx512:
        return __builtin_cpu_supports("avx512f");
#endif
    default:
        return false;
    }
}

KernelIsa BestKernelIsa()
{
    // Decided once, on the first call, through the function-local static.
    static const KernelIsa best = KernelIsaAvailable(KernelIsa::Avx512) ? KernelIsa::Avx512
                                  : KernelIsaAvailable(KernelIsa::Avx2) ? KernelIsa::Avx2
                                                                        : KernelIsa::Generic;
    return best;
}

const char *KernelIsaName(KernelIsa isa)
{
    switch (isa) {
    case KernelIsa::Avx2:
        return "AVX2";
    case KernelIsa::Avx512:
        return "AVX-512";
    default:
        // Generic and any other value share this name.
        return "generic x86-64";
    }
}

void AttenDbBlockOn(KernelIsa isa, const double *w, double *db, size_t count, int16_t n, bool lowPass,
                    const KoefArray &koef, const IsIndArray &isInd)
{
    if (count == 0)
        return;
    // A design the classic walk cannot take fills every output with NaN rather than a wrong loss.
    if (!walk::classicMatches(n, koef, isInd)) {
        std::fill(db, db + count, std::numeric_limits<double>::quiet_NaN());
        return;
    }
    Classic c;
    c.koef = koef.data();
    c.n = n;
    // In a low-pass, a series element is an inductor; in a high-pass, it is a capacitor (isInd
    // false). For example, lowPass with isInd[1] true starts in series.
    c.firstIsSeries = isInd[1] == lowPass;
    c.lastIsSeries = isInd[size_t(n)] == lowPass;
    dispatch(isa, c, lowPass, w, db, count);
}

void AttenDbBlock(const double *w, double *db, size_t count, int16_t n, bool lowPass, const KoefArray &koef,
                  const IsIndArray &isInd)
{
    AttenDbBlockOn(BestKernelIsa(), w, db, count, n, lowPass, koef, isInd);
}

void AttenDbBlockOn(KernelIsa isa, const Design &d, const double *w, double *db, size_t count)
{
    if (count == 0)
        return;
    // Classic designs go through the coefficient path, and all others through the design's plan.
    if (d.classic()) {
        AttenDbBlockOn(isa, w, db, count, d.order(), d.lowPass(), d.koef(), d.isInd());
        return;
    }
    dispatch(isa, d.plan(), w, db, count);
}

void AttenDbBlock(const Design &d, const double *w, double *db, size_t count)
{
    AttenDbBlockOn(BestKernelIsa(), d, w, db, count);
}

std::vector<double> AttenDbCurve(const Design &d, const std::vector<double> &w)
{
    // One output per frequency; an empty input gives an empty curve.
    std::vector<double> db(w.size());
    AttenDbBlock(d, w.data(), db.data(), w.size());
    return db;
}

double AttenDb(const Design &d, double w)
{
    if (d.classic())
        return AttenDb(w, d.order(), d.lowPass(), d.koef(), d.isInd());
    double db = 0;
    // The general walk run with one lane, on w itself.
    walk::generalWalk<1>(d.plan(), &w, &db);
    return db;
}

} // namespace filter
