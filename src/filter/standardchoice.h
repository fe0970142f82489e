#pragma once
// Standard values chosen for yield: for each part the series member below or above its value
// (or a pair of members where the series is coarse), picked by the Monte Carlo yield under
// the criteria rather than by nearness alone.
#include "design.h"
#include "eseries.h"
#include "tolerance.h"

#include <atomic>
#include <vector>

namespace filter
{

// How a part is made of two standard values: their sum (inductors in series, capacitors in
// parallel) or the reciprocal of their reciprocals' sum (inductors in parallel, capacitors
// in series).
enum class Pairing { None, Sum, Reciprocal };

struct StandardCandidate {
    double value = 0;
    Pairing pairing = Pairing::None;
    double first = 0, second = 0; // the two standard values of a pair; 0 for one part
};

// The values a part may take: the series' members below and above value (one when value is
// one), and with combine, where the series steps by more than 5 %, the nearest pair below and
// the nearest pair above where they come closer than the single members, the larger of a
// pair at most ten times the smaller. Ascending.
std::vector<StandardCandidate> StandardCandidates(double value, Series s, bool combine);

struct StandardPart {
    double start = 0; // the value the choice started from
    double nearest = 0;
    StandardCandidate chosen;
};

struct StandardChoice {
    std::vector<StandardPart> parts; // 1..P in order
    int trials = 0;
    int passedNearest = 0, passedChosen = 0;
    // binomial standard errors in points of %; the difference's from the trials paired
    double standardErrorNearest = 0, standardErrorChosen = 0, standardErrorDifference = 0;
    bool nearestKept = true;
    int setsJudged = 0; // distinct sets of parts run, on a share of the trials or on all
    bool cancelled = false;
    double yieldNearest() const { return trials > 0 ? 100.0 * passedNearest / trials : 0; }
    double yieldChosen() const { return trials > 0 ? 100.0 * passedChosen / trials : 0; }
};

// Starting from the nearest rounding, each part in the order of the sensitivity ranking is
// moved to the candidate that passes the most of the same trials, where that gain is beyond
// chance (the trials it wins exceed those it loses by twice their square root), over passes
// until a pass changes nothing. Every set sees the same draws (o.seed), so the result is the
// same for a seed on any number of workers. done counts finished trials; cancel ends it soon,
// with cancelled set.
StandardChoice ChooseStandardValues(const Design &d, Series s, bool combine, const ToleranceOptions &o,
                                    int workers, const std::atomic<bool> *cancel = nullptr,
                                    std::atomic<int> *done = nullptr);

// About the trials a choice runs, for a progress bar: the nearest set and two passes over
// every other candidate.
long StandardChoiceTrials(const Design &d, Series s, bool combine, const ToleranceOptions &o);

} // namespace filter
