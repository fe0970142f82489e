#pragma once
// One calculated design: the inputs it was made from and the ladder they give. Immutable
// once made, so a window can keep the design it drew while the dialog already shows other
// inputs; every reader takes one instead of reading another window's controls.
#include "ladder.h"

#include <memory>
#include <optional>

namespace filter
{

// The inputs as the user typed them, when the design came from the dialog: the exports and
// the default file name write them unchanged, as they stood in the boxes.
struct InputTexts {
    QString ripple, order, cutoff, resistance;
};

class Design
{
  public:
    // The calculation of the inputs; nothing when they are outside the working range.
    static std::optional<Design> Make(const DesignInputs &in);

    const DesignInputs &inputs() const { return m_in; }
    // Empty texts for a design made elsewhere; the readers then write the numbers.
    const InputTexts &texts() const { return m_texts; }
    Design withTexts(InputTexts texts) const;
    int16_t order() const { return m_in.n; }
    bool lowPass() const { return m_in.lowPass; }
    bool butterworth() const { return m_in.butterworth; }

    // Koef[0] source, Koef[1..N] values, Koef[N+1] load; IsInd[1..N].
    const KoefArray &koef() const { return m_koef; }
    const IsIndArray &isInd() const { return m_isInd; }

    double sourceOhms() const { return m_koef.front(); }
    double loadOhms() const { return m_koef.back(); }
    double value(int16_t i) const { return m_koef[size_t(i)]; }     // 1..N
    bool isInductor(int16_t i) const { return m_isInd[size_t(i)]; } // 1..N
    // The same ladder with other element values (standard parts, tolerances); the size
    // must be N and every value finite and above 0, or nothing.
    std::optional<Design> withValues(const std::vector<double> &values) const;

  private:
    Design() = default;
    DesignInputs m_in;
    InputTexts m_texts;
    KoefArray m_koef;
    IsIndArray m_isInd;
};

using DesignPtr = std::shared_ptr<const Design>;

} // namespace filter
