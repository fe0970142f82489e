#include "attencurve.h"

#include <algorithm>
#include <cmath>
#include <limits>

// Built with -ffp-contract=off (CMakeLists.txt): a fused multiply-add rounds once where
// AttenDb rounds twice, and the curve would no longer match the cursor's value.

namespace filter
{

namespace
{

// 32 doubles are four AVX-512 registers per quantity: enough independent divisions to keep
// the divider busy, few enough to stay in registers and cache.
constexpr int Lanes = 32;

struct Walk {
    const double *koef; // Koef[0..N+1]
    int16_t n;
    double start;      // the immittance before element 1: Rs as an impedance or as an admittance
    bool lastIsSeries; // a last series element leaves the impedance as it is
    double rl;
};

template <bool LowPass> [[gnu::always_inline]] inline double finish(double w, double transfer)
{
    if (std::isnan(w))
        return std::numeric_limits<double>::quiet_NaN();
    if (!LowPass && w == 0)
        return std::numeric_limits<double>::infinity();
    if (!(transfer > 0))
        return std::numeric_limits<double>::infinity(); // no power reaches the load, or it overflowed
    return -10 * std::log(transfer) / std::log(10.0);
}

// One group of Lanes frequencies. Per lane exactly AttenDb's operations, in its order; the
// lanes are independent, so the compiler turns every inner loop into vector instructions.
template <bool LowPass>
[[gnu::always_inline]] inline void group(const Walk &walk, const double *w, double *db)
{
    double re[Lanes];
    double im[Lanes];
    for (int k = 0; k < Lanes; ++k) {
        re[k] = walk.start;
        im[k] = 0;
    }
    for (int i = 1; i <= walk.n; ++i) {
        const double value = walk.koef[i];
        if (i == walk.n && walk.lastIsSeries) {
            for (int k = 0; k < Lanes; ++k) {
                double t = w[k] * value;
                if (!LowPass)
                    t = -1 / t;
                im[k] = im[k] + t;
            }
            break;
        }
        for (int k = 0; k < Lanes; ++k) {
            double t = w[k] * value;
            if (!LowPass)
                t = -1 / t;
            im[k] = im[k] + t;
            const double e = re[k] * re[k] + im[k] * im[k];
            re[k] = re[k] / e;
            im[k] = -im[k] / e;
        }
    }
    const double rl = walk.rl;
    for (int k = 0; k < Lanes; ++k)
        db[k] = 4 * re[k] * rl / ((re[k] + rl) * (re[k] + rl) + im[k] * im[k]);
    for (int k = 0; k < Lanes; ++k)
        db[k] = finish<LowPass>(w[k], db[k]);
}

template <bool LowPass>
[[gnu::always_inline]] inline void block(const Walk &walk, const double *w, double *db, size_t count)
{
    size_t k = 0;
    for (; k + Lanes <= count; k += Lanes)
        group<LowPass>(walk, w + k, db + k);
    if (k == count)
        return;
    // The last, partial group runs full on copies; the padding lanes are thrown away.
    double wPart[Lanes];
    double dbPart[Lanes];
    const size_t rest = count - k;
    std::copy(w + k, w + count, wPart);
    std::fill(wPart + rest, wPart + Lanes, w[count - 1]);
    group<LowPass>(walk, wPart, dbPart);
    std::copy(dbPart, dbPart + rest, db + k);
}

[[gnu::always_inline]] inline void run(const Walk &walk, bool lowPass, const double *w, double *db,
                                       size_t count)
{
    if (lowPass)
        block<true>(walk, w, db, count);
    else
        block<false>(walk, w, db, count);
}

void runGeneric(const Walk &walk, bool lowPass, const double *w, double *db, size_t count)
{
    run(walk, lowPass, w, db, count);
}

#if defined(__x86_64__) && defined(__GNUC__)
#define LCF_KERNEL_X86 1
__attribute__((target("avx2"))) void runAvx2(const Walk &walk, bool lowPass, const double *w, double *db,
                                             size_t count)
{
    run(walk, lowPass, w, db, count);
}

__attribute__((target("avx512f"))) void runAvx512(const Walk &walk, bool lowPass, const double *w, double *db,
                                                  size_t count)
{
    run(walk, lowPass, w, db, count);
}
#endif

bool designMatches(int16_t n, const KoefArray &koef, const IsIndArray &isInd)
{
    return n >= 1 && koef.size() == size_t(n) + 2 && isInd.size() == size_t(n) + 1;
}

} // namespace

bool KernelIsaAvailable(KernelIsa isa)
{
    switch (isa) {
    case KernelIsa::Generic:
        return true;
#ifdef LCF_KERNEL_X86
    case KernelIsa::Avx2:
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
        return "generic x86-64";
    }
}

void AttenDbBlockOn(KernelIsa isa, const double *w, double *db, size_t count, int16_t n, bool lowPass,
                    const KoefArray &koef, const IsIndArray &isInd)
{
    if (count == 0)
        return;
    if (!designMatches(n, koef, isInd)) {
        std::fill(db, db + count, std::numeric_limits<double>::quiet_NaN());
        return;
    }
    Walk walk;
    walk.koef = koef.data();
    walk.n = n;
    walk.start = isInd[1] == lowPass ? koef[0] : 1 / koef[0];
    walk.lastIsSeries = isInd[size_t(n)] == lowPass;
    walk.rl = koef[size_t(n) + 1];
    if (!KernelIsaAvailable(isa))
        isa = KernelIsa::Generic;
    switch (isa) {
#ifdef LCF_KERNEL_X86
    case KernelIsa::Avx512:
        runAvx512(walk, lowPass, w, db, count);
        break;
    case KernelIsa::Avx2:
        runAvx2(walk, lowPass, w, db, count);
        break;
#endif
    default:
        runGeneric(walk, lowPass, w, db, count);
        break;
    }
}

void AttenDbBlock(const double *w, double *db, size_t count, int16_t n, bool lowPass, const KoefArray &koef,
                  const IsIndArray &isInd)
{
    AttenDbBlockOn(BestKernelIsa(), w, db, count, n, lowPass, koef, isInd);
}

} // namespace filter
