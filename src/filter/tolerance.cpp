#include "tolerance.h"

#include "attencurve.h"
#include "onepart.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>
#include <thread>
#include <utility>

namespace filter
{

namespace
{

constexpr int PassPoints = 200; // samples of the pass band for the yield
constexpr int Chunk = 4;        // trials a worker takes at a time
constexpr size_t Block = 128;   // frequencies between two looks at the cancel flag

uint64_t mix(uint64_t z)
{
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// SplitMix64: small, fast, and the same numbers on every platform, which the standard
// library's distributions do not promise.
class Generator
{
  public:
    Generator(uint64_t seed, uint64_t index) : m_state(mix(seed + 0x9E3779B97F4A7C15ull) ^ mix(~index)) {}
    uint64_t next() { return mix(m_state += 0x9E3779B97F4A7C15ull); }
    double unit() { return double(next() >> 11) * 0x1.0p-53; } // [0, 1)
    double normal()
    {
        const double u1 = 1 - unit(); // (0, 1]
        const double u2 = unit();
        return std::sqrt(-2 * std::log(u1)) * std::cos(2 * 3.14159265358979323846 * u2);
    }

  private:
    uint64_t m_state;
};

// Exact quantiles of one column of trials, interpolated between the two order statistics
// around each. The values are first counted into buckets between the column's min and max
// (a monotone map, so a bucket holds a run of the sorted order); only the few buckets that
// hold a wanted rank are then searched. Three selections over the whole column cost most of
// a large run; this reads it twice.
class ColumnQuantiles
{
  public:
    // The q-quantiles of col, whose least and largest values are lo and hi, into out.
    template <size_t Q>
    void compute(const std::vector<double> &col, double lo, double hi, const double (&q)[Q], double (&out)[Q])
    {
        const size_t n = col.size();
        size_t ranks[2 * Q];
        double fracs[Q];
        for (size_t i = 0; i < Q; ++i) {
            const double position = q[i] * double(n - 1);
            ranks[2 * i] = size_t(position);
            fracs[i] = position - double(ranks[2 * i]);
            ranks[2 * i + 1] = std::min(ranks[2 * i] + 1, n - 1);
        }
        count(col, lo, hi);
        gather(col, ranks);
        for (size_t i = 0; i < Q; ++i) {
            const double a = select(ranks[2 * i]);
            if (fracs[i] == 0 || ranks[2 * i] + 1 >= n) {
                out[i] = a;
                continue;
            }
            const double b = select(ranks[2 * i + 1]);
            out[i] = a == b ? a : a + (b - a) * fracs[i];
        }
    }

  private:
    void count(const std::vector<double> &col, double lo, double hi)
    {
        const size_t n = col.size();
        const size_t wanted = std::clamp<size_t>(n / 4, 1, 4096); // a few values a bucket
        const double scale = double(wanted) / (hi - lo);
        // one bucket when the map would not be finite (equal or infinite ends)
        m_buckets = std::isfinite(scale) && std::isfinite(lo) && hi > lo ? wanted : 1;
        m_bucketOf.resize(n);
        m_start.assign(m_buckets + 1, 0);
        const double last = double(m_buckets - 1);
        for (size_t i = 0; i < n; ++i) {
            // an infinite loss among finite ones (hi infinite, scale 0) makes NaN: the last bucket
            const double x = (col[i] - lo) * scale;
            const size_t b = x < last ? size_t(x) : m_buckets - 1;
            m_bucketOf[i] = uint16_t(b);
            ++m_start[b + 1];
        }
        for (size_t b = 0; b < m_buckets; ++b)
            m_start[b + 1] += m_start[b];
    }

    size_t bucketOf(size_t rank) const
    {
        return size_t(std::upper_bound(m_start.begin(), m_start.end(), rank) - m_start.begin()) - 1;
    }

    // Copies out the values of the buckets that hold the ranks, each bucket in its own slot.
    template <size_t R> void gather(const std::vector<double> &col, const size_t (&ranks)[R])
    {
        m_slotOf.assign(m_buckets, 0);
        uint8_t used = 0;
        for (size_t rank : ranks) {
            uint8_t &slot = m_slotOf[bucketOf(rank)];
            if (slot == 0)
                slot = ++used;
        }
        m_slots.resize(std::max(m_slots.size(), size_t(used)));
        for (size_t s = 0; s < used; ++s)
            m_slots[s].clear();
        for (size_t i = 0; i < col.size(); ++i) {
            if (const uint8_t s = m_slotOf[m_bucketOf[i]])
                m_slots[s - 1].push_back(col[i]);
        }
    }

    double select(size_t rank)
    {
        const size_t b = bucketOf(rank);
        std::vector<double> &v = m_slots[m_slotOf[b] - 1u];
        const auto at = v.begin() + long(rank - m_start[b]);
        std::nth_element(v.begin(), at, v.end());
        return *at;
    }

    size_t m_buckets = 1;
    std::vector<uint16_t> m_bucketOf;
    std::vector<size_t> m_start;   // the bucket's first rank; one more entry, the count
    std::vector<uint8_t> m_slotOf; // 0, or 1 + the slot holding the bucket's values
    std::vector<std::vector<double>> m_slots;
};

// The pass band as the yield samples it: up to the cut-off for a low-pass design, from the
// cut-off up to 200 times it for a high-pass one (the mirror image on 1/f).
std::vector<double> passBandHz(const Design &d)
{
    const DesignInfo &info = d.info();
    std::vector<double> hz(PassPoints);
    if (info.type == FilterType::BandPass || info.type == FilterType::BandStop) {
        const int half = PassPoints / 2;
        for (int k = 1; k <= PassPoints; ++k) {
            double &f = hz[size_t(k - 1)];
            if (info.type == FilterType::BandPass)
                f = info.lowerHz + (info.upperHz - info.lowerHz) * (k - 1) / (PassPoints - 1);
            else
                f = k <= half ? info.lowerHz * k / half : info.upperHz * half / (k - half);
        }
        return hz;
    }
    const double fc = FreqHz(d.inputs().f, d.inputs().unit);
    for (int k = 1; k <= PassPoints; ++k)
        hz[size_t(k - 1)] = d.lowPass() ? fc * k / PassPoints : fc * PassPoints / k;
    return hz;
}

} // namespace

std::vector<std::pair<double, double>> PassBands(const Design &d)
{
    const std::vector<double> hz = passBandHz(d);
    if (d.info().type == FilterType::BandStop) {
        const size_t half = hz.size() / 2;
        return {{hz.front(), hz[half - 1]}, {hz.back(), hz[half]}};
    }
    return {{std::min(hz.front(), hz.back()), std::max(hz.front(), hz.back())}};
}

namespace
{

template <class F> void onWorkers(int workers, F f)
{
    std::vector<std::thread> threads;
    for (int t = 1; t < workers; ++t)
        threads.emplace_back(f);
    f();
    for (std::thread &t : threads)
        t.join();
}

// A part cannot go to or below zero, however wide the tolerance.
double varied(double value, double error)
{
    return std::max(value * (1 + error), value * 1e-6);
}

// The frequencies the yield looks at, as ω: the pass band's samples, then the stop point.
std::vector<double> judgedOmegas(const std::vector<double> &pass, double stopHz)
{
    std::vector<double> w;
    for (double f : pass)
        w.push_back((f * 2) * Pi);
    if (stopHz > 0)
        w.push_back((stopHz * 2) * Pi);
    return w;
}

// The attenuation at w (rad/s) of d's ladder with these part values, into db. In blocks, so
// that a cancel need not wait for a whole curve of a long ladder: false when cancelled.
template <class Stop>
bool attenuation(const Design &d, const std::vector<double> &values, const std::vector<double> &w,
                 std::vector<double> &db, KoefArray &koef, const Stop &stop)
{
    std::copy(values.begin(), values.end(), koef.begin() + 1);
    // a general ladder walks its branches, which the values make anew
    const std::optional<Design> trial = d.classic() ? std::nullopt : d.withValues(values);
    std::vector<double> block;
    for (size_t k = 0; k < w.size(); k += Block) {
        if (stop())
            return false;
        block.assign(w.begin() + long(k), w.begin() + long(std::min(k + Block, w.size())));
        const std::vector<double> part = d.classic()
                                             ? AttenDbCurve(block, d.order(), d.lowPass(), koef, d.isInd())
                                             : AttenDbCurve(*trial, block);
        std::copy(part.begin(), part.end(), db.begin() + long(k));
    }
    return true;
}

// The spread's quantile p in (0, 1) as a relative error, for a tolerance tol (a fraction).
double errorAt(Spread spread, double tol, double p)
{
    if (spread == Spread::Uniform)
        return tol * (2 * p - 1);
    // the standard normal quantile, by bisection on its distribution function
    double lo = -10, hi = 10;
    for (int i = 0; i < 80; ++i) {
        const double mid = (lo + hi) / 2;
        (0.5 * std::erfc(-mid / std::sqrt(2.0)) < p ? lo : hi) = mid;
    }
    return tol / 3 * (lo + hi) / 2;
}

} // namespace

double DefaultPassLimitDb(const Design &d)
{
    const ResponseType r = d.info().response;
    const double rule =
        r == ResponseType::Chebyshev || r == ResponseType::Elliptic ? d.info().rippleDb + 0.5 : 3.5;
    // A load other than the source, or lossy parts, cost the nominal design itself more in
    // the pass band than the rule allows for: the limit then leaves it the same half dB, in
    // the tenths a user would type.
    const std::vector<double> db = AttenDbCurve(d, judgedOmegas(passBandHz(d), 0));
    const double worst = *std::max_element(db.begin(), db.end());
    if (!(worst > rule - 0.25) || !std::isfinite(worst))
        return rule;
    return std::ceil((worst + 0.5) * 10) / 10;
}

std::vector<double> PartTolerances(const Design &d, const ToleranceOptions &o)
{
    const size_t parts = size_t(d.partCount());
    if (o.partPercent.size() == parts)
        return o.partPercent;
    std::vector<double> percent(parts);
    for (int16_t i = 1; i <= d.partCount(); ++i)
        percent[size_t(i - 1)] = d.isInductor(i) ? o.inductorPercent : o.capacitorPercent;
    return percent;
}

std::vector<double> TrialValues(const Design &d, const ToleranceOptions &o, int index)
{
    Generator g(o.seed, uint64_t(index));
    const std::vector<double> percent = PartTolerances(d, o);
    std::vector<double> values(size_t(d.partCount()));
    for (int16_t i = 1; i <= d.partCount(); ++i) {
        const double tol = percent[size_t(i - 1)] / 100;
        const double e = o.spread == Spread::Uniform ? tol * (2 * g.unit() - 1) : tol / 3 * g.normal();
        values[size_t(i - 1)] = varied(d.value(i), e);
    }
    return values;
}

namespace
{

// Runs the trials on the workers: each finished trial's curve at the first points of w into
// its row of table (when table is not null) and whether it passed into passed. The number
// finished; fewer than trials when cancelled.
template <class Stop>
int runTrials(const Design &d, const std::vector<double> &w, size_t points, size_t passPoints,
              const ToleranceOptions &o, int trials, int workers, const Stop &stop, std::atomic<int> *done,
              std::vector<std::vector<double>> *table, std::vector<char> &passed)
{
    const bool stopCheck = o.stopHz > 0;
    passed.assign(size_t(trials), 0);
    std::atomic<int> next{0};
    std::atomic<int> finished{0};
    onWorkers(std::max(1, workers), [&] {
        KoefArray koef = d.koef();
        std::vector<double> db(w.size());
        for (;;) {
            const int first = next.fetch_add(Chunk);
            if (first >= trials)
                return;
            for (int t = first; t < std::min(first + Chunk, trials); ++t) {
                if (!attenuation(d, TrialValues(d, o, t), w, db, koef, stop))
                    return;
                if (table)
                    (*table)[size_t(t)].assign(db.begin(), db.begin() + long(points));
                bool ok = std::all_of(db.begin() + long(points), db.begin() + long(points + passPoints),
                                      [&](double a) { return a <= o.passLimitDb; });
                if (stopCheck)
                    ok = ok && db.back() >= o.stopMinDb;
                passed[size_t(t)] = ok;
                finished.fetch_add(1);
                if (done)
                    done->fetch_add(1);
            }
        }
    });
    return finished.load();
}

} // namespace

std::vector<char> PassedTrials(const Design &d, const ToleranceOptions &o, int workers,
                               const std::atomic<bool> *cancel, std::atomic<int> *done)
{
    const int trials = std::clamp(o.trials, 0, MaxTrials);
    const std::vector<double> pass = passBandHz(d);
    auto stop = [cancel] { return cancel && cancel->load(std::memory_order_relaxed); };
    std::vector<char> passed;
    const int finished = runTrials(d, judgedOmegas(pass, o.stopHz), 0, pass.size(), o, trials, workers, stop,
                                   done, nullptr, passed);
    if (stop() || finished < trials)
        return {};
    return passed;
}

ToleranceResult RunTolerance(const Design &d, const std::vector<double> &hz, const ToleranceOptions &o,
                             int workers, const std::atomic<bool> *cancel, std::atomic<int> *done)
{
    ToleranceResult r;
    r.hz = hz;
    const int trials = std::clamp(o.trials, 0, MaxTrials);
    workers = std::max(1, workers);
    const size_t points = hz.size();
    const std::vector<double> pass = passBandHz(d);
    // one attenuation call per trial: the plotted frequencies, the pass band, the stop point
    std::vector<double> w;
    w.reserve(points + pass.size() + 1);
    for (double f : hz)
        w.push_back((f * 2) * Pi);
    for (double f : judgedOmegas(pass, o.stopHz))
        w.push_back(f);

    // one row per finished trial: a cancelled run holds, and frees, only what it computed
    std::vector<std::vector<double>> table(static_cast<size_t>(trials));
    std::vector<char> passed;
    auto stop = [cancel] { return cancel && cancel->load(std::memory_order_relaxed); };
    r.trials = runTrials(d, w, points, pass.size(), o, trials, workers, stop, done, &table, passed);
    if (stop() || r.trials < trials) {
        r.cancelled = true;
        r.passed = 0;
        return r;
    }
    r.passed = int(std::count(passed.begin(), passed.end(), 1));
    if (trials == 0)
        return r;

    r.median.resize(points);
    r.low5.resize(points);
    r.high95.resize(points);
    r.min.resize(points);
    r.max.resize(points);
    // Columns in groups, so that gathering them reads each trial's row a cache line at a time.
    constexpr size_t Group = 8;
    std::atomic<size_t> group{0};
    onWorkers(workers, [&] {
        std::vector<std::vector<double>> v(Group, std::vector<double>(static_cast<size_t>(trials)));
        ColumnQuantiles quantiles;
        // a cancel is seen between two groups, long before the phase ends
        for (size_t first; !stop() && (first = group.fetch_add(Group)) < points;) {
            const size_t count = std::min(Group, points - first);
            for (int t = 0; t < trials; ++t) {
                const double *row = table[size_t(t)].data() + first;
                for (size_t k = 0; k < count; ++k)
                    v[k][size_t(t)] = row[k];
            }
            for (size_t k = 0; k < count; ++k) {
                const std::vector<double> &col = v[k];
                const size_t c = first + k;
                const auto [lo, hi] = std::minmax_element(col.begin(), col.end());
                r.min[c] = *lo;
                r.max[c] = *hi;
                double at[3];
                quantiles.compute(col, *lo, *hi, {0.05, 0.5, 0.95}, at);
                r.low5[c] = at[0];
                r.median[c] = at[1];
                r.high95[c] = at[2];
            }
        }
    });
    if (stop()) {
        ToleranceResult cancelled;
        cancelled.hz = hz;
        cancelled.trials = r.trials;
        cancelled.cancelled = true;
        return cancelled;
    }
    return r;
}

double YieldWithPartExact(const Design &d, const ToleranceOptions &o, int part, int workers,
                          const std::atomic<bool> *cancel, std::atomic<int> *done)
{
    ToleranceOptions exact = o;
    exact.partPercent = PartTolerances(d, o);
    const size_t index = size_t(part - 1);
    if (part < 1 || index >= exact.partPercent.size() || !(exact.partPercent[index] > 0))
        return std::nan("");
    exact.partPercent[index] = 0;
    // the pass and stop checks do not depend on the plotted frequencies: none are asked for
    const ToleranceResult r = RunTolerance(d, {}, exact, workers, cancel, done);
    return r.cancelled ? std::nan("") : r.yieldPercent();
}

int SensitivitySteps(const Design &d, const ToleranceOptions &o)
{
    return std::clamp(4 * std::clamp(o.trials, 1, MaxTrials) / std::max(1, d.partCount()), 8, 32);
}

SensitivityResult RunSensitivity(const Design &d, const ToleranceOptions &o, int workers,
                                 const std::atomic<bool> *cancel, std::atomic<int> *done)
{
    SensitivityResult r;
    workers = std::max(1, workers);
    const std::vector<double> pass = passBandHz(d);
    const std::vector<double> w = judgedOmegas(pass, o.stopHz);
    const bool stopCheck = o.stopHz > 0;
    const std::vector<double> percent = PartTolerances(d, o);
    std::vector<double> nominal(percent.size());
    for (size_t i = 0; i < nominal.size(); ++i)
        nominal[i] = d.value(int16_t(i + 1));
    auto stop = [cancel] { return cancel && cancel->load(std::memory_order_relaxed); };

    struct Outcome {
        bool ok = false;
        double passDb = 0, stopDb = 0;
    };
    const auto judge = [&](const std::vector<double> &db) {
        Outcome x;
        x.passDb = *std::max_element(db.begin(), db.begin() + long(pass.size()));
        x.stopDb = stopCheck ? db.back() : std::nan("");
        x.ok = x.passDb <= o.passLimitDb && (!stopCheck || x.stopDb >= o.stopMinDb);
        return x;
    };
    Outcome base;
    {
        KoefArray koef = d.koef();
        std::vector<double> db(w.size());
        if (!attenuation(d, nominal, w, db, koef, stop)) {
            r.cancelled = true;
            return r;
        }
        base = judge(db);
    }

    // Each part's every value at each frequency, the frequencies shared out among the
    // workers: one walk of the ladder per frequency, not per value.
    const int steps = SensitivitySteps(d, o);
    const size_t jobs = percent.size() * size_t(steps);
    std::vector<double> values(jobs);
    for (size_t job = 0; job < jobs; ++job) {
        const size_t part = job / size_t(steps);
        const double p = (int(job % size_t(steps)) + 0.5) / steps;
        values[job] = varied(nominal[part], errorAt(o.spread, percent[part] / 100, p));
    }
    std::vector<Outcome> outcomes(jobs, base);
    for (Outcome &x : outcomes)
        x.passDb = -std::numeric_limits<double>::infinity();
    std::atomic<size_t> next{0};
    std::mutex merging;
    onWorkers(workers, [&] {
        OnePartChanged sweep(d);
        std::vector<double> passDb(jobs, -std::numeric_limits<double>::infinity());
        std::vector<double> stopDb(jobs, std::nan(""));
        for (size_t f; !stop() && (f = next.fetch_add(1)) < w.size();) {
            sweep.at(w[f]);
            const bool isStop = stopCheck && f + 1 == w.size();
            for (size_t job = 0; job < jobs; ++job) {
                const size_t part = job / size_t(steps);
                if (!(percent[part] > 0))
                    continue;
                double db = sweep.lossDb(int(part + 1), values[job]);
                if (std::isnan(db))
                    db = std::numeric_limits<double>::infinity();
                if (isStop)
                    stopDb[job] = db;
                else
                    passDb[job] = std::max(passDb[job], db);
            }
            if (done) // every value counted once over all the frequencies
                done->fetch_add(int(jobs * (f + 1) / w.size() - jobs * f / w.size()));
        }
        const std::lock_guard<std::mutex> lock(merging);
        for (size_t job = 0; job < jobs; ++job) {
            outcomes[job].passDb = std::max(outcomes[job].passDb, passDb[job]);
            if (!std::isnan(stopDb[job]))
                outcomes[job].stopDb = stopDb[job];
        }
    });
    if (stop()) {
        r.cancelled = true;
        return r;
    }
    for (size_t job = 0; job < jobs; ++job) {
        Outcome &x = outcomes[job];
        if (!(percent[job / size_t(steps)] > 0))
            x = base;
        else
            x.ok = x.passDb <= o.passLimitDb && (!stopCheck || x.stopDb >= o.stopMinDb);
    }

    r.nominalPasses = base.ok;
    r.nominalPassDb = base.passDb;
    r.nominalStopDb = base.stopDb;
    for (size_t part = 0; part < percent.size(); ++part) {
        PartEffect e;
        e.part = int(part + 1);
        const auto first = outcomes.begin() + long(part) * steps;
        const auto last = first + steps;
        const long ok = std::count_if(first, last, [](const Outcome &x) { return x.ok; });
        e.yieldPercent = 100.0 * double(ok) / steps;
        e.worstPassDb = std::max_element(first, last, [](const Outcome &a, const Outcome &b) {
                            return a.passDb < b.passDb;
                        })->passDb;
        e.worstStopDb =
            stopCheck
                ? std::min_element(first, last,
                                   [](const Outcome &a, const Outcome &b) { return a.stopDb < b.stopDb; })
                      ->stopDb
                : std::nan("");
        e.yieldDrop = (base.ok ? 100.0 : 0.0) - e.yieldPercent;
        e.passRiseDb = e.worstPassDb - base.passDb;
        e.stopFallDb = stopCheck ? base.stopDb - e.worstStopDb : 0;
        r.ranking.push_back(e);
    }
    std::stable_sort(r.ranking.begin(), r.ranking.end(), [&](const PartEffect &a, const PartEffect &b) {
        const auto key = [&](const PartEffect &e) {
            return std::make_tuple(percent[size_t(e.part - 1)] > 0, e.yieldDrop, e.passRiseDb, e.stopFallDb);
        };
        return key(a) > key(b);
    });
    return r;
}

} // namespace filter
