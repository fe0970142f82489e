#pragma once
// The attenuation of a whole curve at once: many frequencies walked through the ladder side
// by side, so that the divisions of different frequencies overlap in the vector units. Every
// frequency gets the same operations in the same order as AttenDb (ladder.h), built without
// floating-point contraction, so the values are AttenDb's bit for bit. The version for the
// widest instruction set this CPU has is chosen once at run time.
#include "design.h"
#include "ladder.h"

#include <cstddef>
#include <cstdint>

namespace filter
{

// AttenDb at w[0..count) into db[0..count); allocates nothing. An order that does not match
// the arrays gives NaN everywhere, as AttenDb does.
void AttenDbBlock(const double *w, double *db, size_t count, int16_t n, bool lowPass, const KoefArray &koef,
                  const IsIndArray &isInd);

// The versions built into the program. Tests and benchmarks pick one; the program uses Best.
enum class KernelIsa { Generic, Avx2, Avx512 };

KernelIsa BestKernelIsa();
bool KernelIsaAvailable(KernelIsa isa);
const char *KernelIsaName(KernelIsa isa);

// AttenDbBlock through one chosen version; one the CPU lacks falls back to Generic.
void AttenDbBlockOn(KernelIsa isa, const double *w, double *db, size_t count, int16_t n, bool lowPass,
                    const KoefArray &koef, const IsIndArray &isInd);

// The same for any design: the classic ones through the calls above, bit for bit, the
// general ladders (resonators, losses) through the same walk. AttenDb(d, w) is one column.
double AttenDb(const Design &d, double w);
void AttenDbBlock(const Design &d, const double *w, double *db, size_t count);
void AttenDbBlockOn(KernelIsa isa, const Design &d, const double *w, double *db, size_t count);
std::vector<double> AttenDbCurve(const Design &d, const std::vector<double> &w);

} // namespace filter
