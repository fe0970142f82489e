#pragma once
// The loss of a ladder with one of its parts changed, at one frequency. The walk from the load
// (the voltage and current at every node) and the one from the source (what each node's
// voltage and current add to the source's) are made once; a changed part then costs a few
// multiplications instead of a walk of the whole ladder, so sweeping every part is linear in
// the ladder's length.
#include "design.h"

#include <complex>
#include <vector>

namespace filter
{

class OnePartChanged
{
  public:
    explicit OnePartChanged(const Design &d);
    // Walks the nominal ladder at w (rad/s); lossDb then holds for this w.
    void at(double w);
    // The transducer loss in dB with part (1..P) at value and every other part as designed;
    // its loss resistor follows it as Design::withValues has it. Finite at any depth of the
    // stop band.
    double lossDb(int part, double value) const;

  private:
    using Complex = std::complex<double>;
    struct End {
        Complex a, b; // (V, I) from the load's end; the source voltage's (V, I) row from the source's
        int scaled;
    };
    struct PartPlace {
        size_t step;
        bool direct; // the step's direct element, or its other one
        bool inductor;
    };
    const walk::Plan &m_plan;
    double m_lossRefW; // the loss resistors' reference frequency
    double m_qInductor, m_qCapacitor;
    std::vector<PartPlace> m_parts;
    double m_w = 0;
    std::vector<End> m_fromLoad;   // (V, I) on the source side of steps k..: one more, the load
    std::vector<End> m_fromSource; // Vs = p·V + q·I on the source side of step k
};

} // namespace filter
