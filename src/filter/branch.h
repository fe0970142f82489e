#pragma once
// One branch of a general ladder: what sits in one series arm or one shunt arm between the
// source and the load resistance.
#include <cstdint>
#include <vector>

namespace filter
{

enum class Arm : uint8_t { Series, Shunt };
enum class Part : uint8_t { L, C, SeriesLC, ParallelLC };

struct Branch {
    Arm arm = Arm::Series;
    Part part = Part::L;
    double l = 0;  // henries; 0 for a lone capacitor
    double c = 0;  // farads; 0 for a lone inductor
    double rL = 0; // ohms in series with the inductor (its loss)
    double gC = 0; // siemens across the capacitor (its loss)

    bool hasL() const { return part != Part::C; }
    bool hasC() const { return part != Part::L; }
    bool lossy() const { return rL != 0 || gC != 0; }
};

using Branches = std::vector<Branch>;

// The branches between rs and rl, as one value the walks take.
struct LadderNet {
    double rs = 0;
    Branches branches;
    double rl = 0;
};

} // namespace filter
