#pragma once
// One calculated design: the inputs it was made from and the ladder they give. Immutable
// once made, so a window can keep the design it drew while the dialog already shows other
// inputs; every reader takes one instead of reading another window's controls.
#include "branch.h"
#include "ladder.h"
#include "ladderwalk.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace filter
{

// The inputs as the user typed them, when the design came from the dialog: the exports and
// the default file name write them unchanged, as they stood in the boxes.
struct InputTexts {
    QString ripple, order, cutoff, resistance;
};

enum class FilterType { LowPass, HighPass, BandPass, BandStop };
enum class ResponseType { Butterworth, Chebyshev, Bessel, Elliptic };

// What a design is besides its ladder: the band, the response's figures and what the
// calculation has to say about it.
struct DesignInfo {
    FilterType type = FilterType::LowPass;
    ResponseType response = ResponseType::Butterworth;
    int n = 0;
    double rippleDb = 0; // Chebyshev and elliptic
    double stopDb = 0;   // elliptic: the least loss in the stop band
    double cutoffHz = 0; // low- and high-pass
    double lowerHz = 0;  // band-pass and band-stop: the edges and their geometric centre
    double upperHz = 0;
    double centerHz = 0;
    double qInductor = 0; // 0: ideal parts
    double qCapacitor = 0;
    double referenceHz = 0;       // where the losses were fixed: the cut-off or the centre
    double referenceLossDb = 0;   // the loss there, losses included
    double dissipationLossDb = 0; // what the losses add there (not at a band-stop's notch)
    double stopEdgeHz = 0;        // elliptic: where the stop band begins (0 elsewhere)
    double stopLowerHz = 0;       // elliptic band: the stop band's edges either side of the centre
    double stopUpperHz = 0;
    std::vector<double> zerosHz;  // elliptic: the transmission zeros
    bool modifiedEven = false;    // elliptic of even order in its realisable form
    bool ownLoad = false;         // the load the response takes by itself (none asked, or the same)
    QStringList warnings;         // in Russian, for the user
};

class Design
{
  public:
    // The calculation of the inputs; nothing when they are outside the working range.
    static std::optional<Design> Make(const DesignInputs &in);
    // Any ladder: net's branches between its resistances, in the order from the source. in
    // holds what maps (order, filter type, first element, response, R); nothing when a value
    // is not finite and above 0 (a loss may be 0).
    static std::optional<Design> FromLadder(const DesignInputs &in, DesignInfo info, LadderNet net);

    const DesignInputs &inputs() const { return m_in; }
    // Empty texts for a design made elsewhere; the readers then write the numbers.
    const InputTexts &texts() const { return m_texts; }
    Design withTexts(InputTexts texts) const;
    // The same numbers with the ripple noted as asked rather than as the float they are made of.
    Design withRippleAsked(double rippleDb) const;
    int16_t order() const { return m_in.n; }
    bool lowPass() const { return m_in.lowPass; }
    bool butterworth() const { return m_in.butterworth; }

    // Numbers of the classic program's own calculation (Make): one element per branch,
    // alternating arms, equal terminations or the Chebyshev load, no losses. The core walks
    // them its own way; what a design is, readers ask DescribedByClassicBoxes.
    bool classic() const { return m_classic; }
    const DesignInfo &info() const { return m_info; }
    const LadderNet &net() const { return m_net; }
    const Branches &branches() const { return m_net.branches; }

    // Koef[0] source, Koef[1..P] the parts in order from the source (a resonator's inductor
    // before its capacitor), Koef[P+1] load; IsInd[1..P]. For a classic design P = N.
    const KoefArray &koef() const { return m_koef; }
    const IsIndArray &isInd() const { return m_isInd; }
    int partCount() const { return int(m_koef.size()) - 2; }

    double sourceOhms() const { return m_koef.front(); }
    double loadOhms() const { return m_koef.back(); }
    double value(int16_t i) const { return m_koef[size_t(i)]; }     // 1..P
    bool isInductor(int16_t i) const { return m_isInd[size_t(i)]; } // 1..P
    // The same ladder with other part values (standard parts, tolerances); the size must be
    // P and every value finite and above 0, or nothing. Loss resistors follow the parts'
    // Q at the reference frequency.
    std::optional<Design> withValues(const std::vector<double> &values) const;
    // The same ladder with ideal parts: no loss resistors, no Q.
    Design withoutLosses() const;

    // The walk of a general design (attencurve.h).
    const walk::Plan &plan() const { return m_plan; }

  private:
    Design() = default;
    void finishLadder();
    DesignInputs m_in;
    InputTexts m_texts;
    KoefArray m_koef;
    IsIndArray m_isInd;
    bool m_classic = true;
    DesignInfo m_info;
    LadderNet m_net;
    walk::Plan m_plan;
};

using DesignPtr = std::shared_ptr<const Design>;

// A design the main dialog's classic boxes describe: a low- or high-pass Butterworth or
// Chebyshev between the source and the response's own load, a Chebyshev's series element
// first, ideal parts. Their table, file name and drawing tell it in their words.
bool DescribedByClassicBoxes(const Design &d);

// Series R of an inductor and parallel G of a capacitor for quality q at w (rad/s); 0 when
// q is 0 (ideal).
double InductorLossOhms(double l, double q, double w);
double CapacitorLossSiemens(double c, double q, double w);

} // namespace filter
