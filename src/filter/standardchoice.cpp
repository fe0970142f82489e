#include "standardchoice.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace filter
{

namespace
{

// A series steps by more than this where a pair of its members is worth offering: E6, E12
// and E24; E48 steps by 4.9 %.
constexpr double CoarseStep = 1.05;
constexpr double MaxPairRatio = 10; // the larger of a pair at most this times the smaller
// Passes over the parts: each pass after the first only follows up what the last one moved.
constexpr int MaxPasses = 4;
// A move needs the trials it wins to exceed those it loses by this many square roots of
// their sum: a difference of two standard errors of the paired count.
constexpr double Evidence = 2;
// Rounding many parts the same way (every inductor up) moves the whole response, which no
// single part's move undoes: every combination of the parts that matter most is first run on
// a share of the trials, and the search starts from the best.
constexpr long ScreenSets = 256;
constexpr int ScreenTrials = 100; // at least, or an eighth of the trials

int ScreenTrialCount(int trials)
{
    return std::min(trials, std::max(ScreenTrials, trials / 8));
}

StandardCandidate Single(double v)
{
    return {v, Pairing::None, 0, 0};
}

// The pairs a + b next to value with a the member below it, and a·b/(a + b) with a the
// member above: each as the pair just below value and the pair just above.
std::vector<StandardCandidate> Pairs(double value, Series s, double lo, double hi)
{
    std::vector<StandardCandidate> pairs;
    const auto [sumLo, sumHi] = StandardNeighbours(value - lo, s);
    for (double b : {sumLo, sumHi})
        pairs.push_back({lo + b, Pairing::Sum, lo, b});
    const auto [recLo, recHi] = StandardNeighbours(value * hi / (hi - value), s);
    for (double b : {recLo, recHi})
        pairs.push_back({hi * b / (hi + b), Pairing::Reciprocal, hi, b});
    return pairs;
}

// The passed counts of one set against another's: the trials only a passes, only b passes.
std::pair<long, long> Disagreements(const std::vector<char> &a, const std::vector<char> &b)
{
    long onlyA = 0, onlyB = 0;
    for (size_t t = 0; t < a.size(); ++t) {
        onlyA += a[t] && !b[t];
        onlyB += b[t] && !a[t];
    }
    return {onlyA, onlyB};
}

double BinomialError(long passed, int trials)
{
    const double p = double(passed) / trials;
    return 100 * std::sqrt(p * (1 - p) / trials);
}

// The standard error of the difference of two yields over the same trials, from the trials
// on which they disagree.
double PairedError(long onlyA, long onlyB, int trials)
{
    const double n = trials;
    const double mean = double(onlyA - onlyB) / n;
    return 100 * std::sqrt(std::max(0.0, double(onlyA + onlyB) / n - mean * mean) / n);
}

class Search
{
  public:
    Search(const Design &d, const ToleranceOptions &o, int workers, const std::atomic<bool> *cancel,
           std::atomic<int> *done)
        : m_d(d), m_o(o), m_workers(workers), m_cancel(cancel), m_done(done)
    {
    }

    // The trials passed by the set; empty when cancelled.
    const std::vector<char> &passed(const std::vector<double> &values)
    {
        const auto found = m_runs.find(values);
        if (found != m_runs.end())
            return found->second;
        std::vector<char> p;
        if (const std::optional<Design> set = m_d.withValues(values))
            p = PassedTrials(*set, m_o, m_workers, m_cancel, m_done);
        else // a value beyond the doubles: a set no board can be built of
            p.assign(size_t(std::max(0, m_o.trials)), 0);
        return m_runs.emplace(values, std::move(p)).first->second;
    }
    int judged() const { return int(m_runs.size()); }

  private:
    const Design &m_d;
    const ToleranceOptions &m_o;
    const int m_workers;
    const std::atomic<bool> *m_cancel;
    std::atomic<int> *m_done;
    std::map<std::vector<double>, std::vector<char>> m_runs;
};

std::vector<double> ValuesOf(const std::vector<std::vector<StandardCandidate>> &candidates,
                             const std::vector<size_t> &at)
{
    std::vector<double> v;
    for (size_t i = 0; i < at.size(); ++i)
        v.push_back(candidates[i][at[i]].value);
    return v;
}

bool Beats(const std::vector<char> &a, const std::vector<char> &b, long &gain)
{
    const auto [wins, losses] = Disagreements(a, b);
    if (!(wins - losses > std::max(gain, long(Evidence * std::sqrt(double(wins + losses))))))
        return false;
    gain = wins - losses;
    return true;
}

using Candidates = std::vector<std::vector<StandardCandidate>>;

// Every combination of the first parts of the ranking whose candidates multiply up to
// ScreenSets, the others as in from: the one that passes the most (from on a tie).
std::vector<size_t> Screened(const Candidates &candidates, const SensitivityResult &ranking,
                             const std::vector<size_t> &from, Search &quick, bool &cancelled)
{
    std::vector<size_t> parts;
    long sets = 1;
    for (const PartEffect &e : ranking.ranking) {
        const size_t count = candidates[size_t(e.part - 1)].size();
        if (count < 2)
            continue;
        if (sets * long(count) > ScreenSets)
            break;
        sets *= long(count);
        parts.push_back(size_t(e.part - 1));
    }
    std::vector<size_t> best = from;
    long bestPassed = -1;
    for (long set = 0; set < sets && !cancelled; ++set) {
        std::vector<size_t> at = from;
        long rest = set;
        for (size_t i : parts) { // set 0 is from itself
            at[i] = (from[i] + size_t(rest)) % candidates[i].size();
            rest /= long(candidates[i].size());
        }
        const std::vector<char> &p = quick.passed(ValuesOf(candidates, at));
        cancelled = p.empty();
        const long passed = long(std::count(p.begin(), p.end(), 1));
        if (passed > bestPassed) {
            bestPassed = passed;
            best = at;
        }
    }
    return best;
}

} // namespace

std::vector<StandardCandidate> StandardCandidates(double value, Series s, bool combine)
{
    const auto [lo, hi] = StandardNeighbours(value, s);
    std::vector<StandardCandidate> out{Single(lo)};
    if (hi == lo)
        return out;
    StandardCandidate below = Single(lo), above = Single(hi);
    if (combine && hi > lo * CoarseStep) {
        for (const StandardCandidate &p : Pairs(value, s, lo, hi)) {
            // a part beside one ten times its size is lost in that one's tolerance
            if (std::min(p.first, p.second) * MaxPairRatio < std::max(p.first, p.second))
                continue;
            if (p.value <= value && p.value > below.value)
                below = p;
            else if (p.value >= value && p.value < above.value)
                above = p;
        }
    }
    if (below.pairing != Pairing::None)
        out.push_back(below);
    if (above.pairing != Pairing::None && above.value != below.value)
        out.push_back(above);
    out.push_back(Single(hi));
    return out;
}

long StandardChoiceTrials(const Design &d, Series s, bool combine, const ToleranceOptions &o)
{
    long others = 0, sets = 1;
    for (int16_t i = 1; i <= d.partCount(); ++i) {
        const long count = long(StandardCandidates(d.value(i), s, combine).size());
        others += count - 1;
        sets = std::min(ScreenSets, sets * count);
    }
    const int trials = std::clamp(o.trials, 0, MaxTrials);
    return sets * ScreenTrialCount(trials) + long(trials) * (2 + 2 * others);
}

StandardChoice ChooseStandardValues(const Design &d, Series s, bool combine, const ToleranceOptions &o,
                                    int workers, const std::atomic<bool> *cancel, std::atomic<int> *done)
{
    StandardChoice r;
    r.trials = std::clamp(o.trials, 0, MaxTrials);
    if (r.trials == 0)
        return r;
    const size_t parts = size_t(d.partCount());
    std::vector<std::vector<StandardCandidate>> candidates(parts);
    std::vector<size_t> nearest(parts);
    for (size_t i = 0; i < parts; ++i) {
        const double v = d.value(int16_t(i + 1));
        candidates[i] = StandardCandidates(v, s, combine);
        const double n = NearestStandard(v, s);
        nearest[i] = size_t(std::find_if(candidates[i].begin(), candidates[i].end(),
                                         [&](const StandardCandidate &c) {
                                             return c.value == n && c.pairing == Pairing::None;
                                         }) -
                            candidates[i].begin());
    }
    const SensitivityResult ranking = RunSensitivity(d, o, workers, cancel);
    ToleranceOptions quickOptions = o;
    quickOptions.trials = ScreenTrialCount(r.trials);
    Search quick(d, quickOptions, workers, cancel, done);
    r.cancelled = ranking.cancelled;
    std::vector<size_t> at =
        r.cancelled ? nearest : Screened(candidates, ranking, nearest, quick, r.cancelled);

    Search search(d, o, workers, cancel, done);
    const std::vector<char> nearestPassed =
        r.cancelled ? std::vector<char>() : search.passed(ValuesOf(candidates, nearest));
    r.cancelled = r.cancelled || nearestPassed.empty();
    for (int pass = 0; pass < MaxPasses && !r.cancelled; ++pass) {
        bool moved = false;
        for (const PartEffect &e : ranking.ranking) {
            const size_t i = size_t(e.part - 1);
            const std::vector<char> &current = search.passed(ValuesOf(candidates, at));
            long gain = 0;
            size_t best = at[i];
            for (size_t k = 0; k < candidates[i].size() && !r.cancelled; ++k) {
                std::vector<size_t> other = at;
                other[i] = k;
                const std::vector<char> &p = search.passed(ValuesOf(candidates, other));
                r.cancelled = p.empty();
                if (!r.cancelled && Beats(p, current, gain))
                    best = k;
            }
            moved = moved || best != at[i];
            at[i] = best;
        }
        if (!moved)
            break;
    }
    // the nearest rounding stays unless the trials tell the choice apart from it
    long gain = 0;
    if (!r.cancelled && !Beats(search.passed(ValuesOf(candidates, at)), nearestPassed, gain))
        at = nearest;
    r.setsJudged = quick.judged() + search.judged();
    if (r.cancelled)
        return r;

    const std::vector<char> &chosenPassed = search.passed(ValuesOf(candidates, at));
    r.passedNearest = int(std::count(nearestPassed.begin(), nearestPassed.end(), 1));
    r.passedChosen = int(std::count(chosenPassed.begin(), chosenPassed.end(), 1));
    r.standardErrorNearest = BinomialError(r.passedNearest, r.trials);
    r.standardErrorChosen = BinomialError(r.passedChosen, r.trials);
    const auto [wins, losses] = Disagreements(chosenPassed, nearestPassed);
    r.standardErrorDifference = PairedError(wins, losses, r.trials);
    r.nearestKept = at == nearest;
    for (size_t i = 0; i < parts; ++i)
        r.parts.push_back({d.value(int16_t(i + 1)), candidates[i][nearest[i]].value, candidates[i][at[i]]});
    return r;
}

} // namespace filter
