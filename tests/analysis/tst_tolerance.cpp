// Monte Carlo over element tolerances: exact at tolerance 0, the same on any number of
// threads, the draws as asked, and a cancel that ends the run at once.
#include "designs.h"
#include "filter/attencurve.h"
#include "filter/response.h"
#include "filter/synthesis.h"
#include "filter/tolerance.h"
#include "timing.h"

#include <QElapsedTimer>
#include <QtTest>

#include <chrono>
#include <cmath>
#include <ctime>
#include <thread>

using namespace analysistest;

// Registers DesignRequest with Qt's meta-type system, so QTest data columns can carry it by value,
// as defaultPassLimitLetsTheNominalPass_data does.
Q_DECLARE_METATYPE(filter::DesignRequest)

namespace
{

// Loss in dB of the nominal design at a frequency in hertz. The hertz are turned into angular
// frequency by 2π and passed with the order, type, coefficient array and inductor flags. At
// tolerance 0 the statistics are compared against this figure.
double attenAt(const filter::Design &d, double hz)
{
    return filter::AttenDb((hz * 2) * filter::Pi, d.order(), d.lowPass(), d.koef(), d.isInd());
}

} // namespace

// QTest runs each private slot as a test, and a slot ending in _data fills the rows its namesake
// fetches. RunTolerance takes the design, a frequency grid, options and a worker count, and
// optionally a cancel flag and a counter of finished trials.
class tst_tolerance : public QObject
{
    Q_OBJECT
  private slots:
    void defaultPassLimit()
    {
        // Worked figures: a 0.5 dB Chebyshev gets its ripple plus half a dB, 1.0, and a 2 dB one
        // gets 2.5. The Butterworth row gets 3.5, about its 3.01 dB at the cut-off plus half a dB.
        // The third argument of make picks Butterworth and the fourth is the ripple, as
        // zeroToleranceYield uses them.
        QCOMPARE(filter::DefaultPassLimitDb(make(5, true, true)), 3.5);
        QCOMPARE(filter::DefaultPassLimitDb(make(5, true, false, 0.5f)), 1.0);
        QCOMPARE(filter::DefaultPassLimitDb(make(4, false, false, 2.0f)), 2.5);
    }

    // A design whose load or lossy parts cost it more in the pass band than the ripple: the
    // default limit still lets the nominal design through, by half a dB in tenths.
    void defaultPassLimitLetsTheNominalPass_data()
    {
        // These are three requests whose worst pass-band loss is not the bare ripple: a band-stop
        // into 100 ohms with finite Q, a Butterworth with inductor Q 3, and a Chebyshev into 150
        // ohms. Fields left unset keep DesignRequest's defaults.
        QTest::addColumn<filter::DesignRequest>("request");
        filter::DesignRequest bandStop;
        bandStop.type = filter::FilterType::BandStop;
        bandStop.response = filter::ResponseType::Chebyshev;
        bandStop.rippleDb = 0.5;
        bandStop.n = 5;
        bandStop.centerHz = 10e6;
        bandStop.bandwidthHz = 2e6;
        bandStop.loadOhms = 100;
        bandStop.qInductor = 50;
        bandStop.qCapacitor = 200;
        QTest::newRow("band-stop, load 100, Q 50/200") << bandStop;
        filter::DesignRequest lossy;
        lossy.n = 5;
        lossy.qInductor = 3;
        QTest::newRow("Butterworth, Q 3") << lossy;
        filter::DesignRequest mismatched;
        mismatched.response = filter::ResponseType::Chebyshev;
        mismatched.rippleDb = 0.5;
        mismatched.loadOhms = 150;
        QTest::newRow("Chebyshev, load 150") << mismatched;
    }
    void defaultPassLimitLetsTheNominalPass()
    {
        QFETCH(filter::DesignRequest, request);
        // MakeDesign can refuse a request; QVERIFY2 then ends the row with the refusal text before
        // the empty design is used.
        const filter::DesignOutcome made = filter::MakeDesign(request);
        QVERIFY2(made.design, qPrintable(made.error));
        const filter::Design &d = *made.design;
        const double limit = filter::DefaultPassLimitDb(d);
        // The worst loss is taken over every pass band, sampled at 400 grid points per band. The
        // default limit is judged against this measured figure, not against the ripple.
        double worst = 0;
        for (const auto &[from, to] : filter::PassBands(d))
            for (double hz : filter::FrequencyGrid(from, to, 400, false))
                worst = std::max(worst, filter::AttenDb(d, (hz * 2) * filter::Pi));
        // The limit must sit half a dB above the worst loss, less 1e-3 for the sampling, and under
        // 0.61 above it, so at most a tenth of rounding is added on top. For example, a worst of
        // 1.23 dB gives 1.73, which becomes 1.8, inside [1.729, 1.84).
        QVERIFY2(limit >= worst + 0.5 - 1e-3 && limit < worst + 0.61,
                 qPrintable(QStringLiteral("%1 against %2").arg(limit).arg(worst)));
        // The limit is a whole number of tenths of a dB.
        QCOMPARE(std::round(limit * 10) / 10, limit);
        // With both tolerances at 0, every trial is the nominal design. Four trials at the single
        // point 1 kHz must therefore all pass under the default limit.
        filter::ToleranceOptions o;
        o.inductorPercent = o.capacitorPercent = 0;
        o.trials = 4;
        o.passLimitDb = limit;
        QCOMPARE(filter::RunTolerance(d, {1e3}, o, 1).yieldPercent(), 100.0);
    }

    // Tolerance 0: every trial is the design itself, so the band has no width and the
    // yield is all or nothing as the limits say.
    void zeroToleranceYield_data()
    {
        // The limits are given as offsets, so one table serves all four designs. The pass limit is
        // shifted from DefaultPassLimitDb and the stop minimum from the nominal loss at the stop
        // frequency.
        QTest::addColumn<bool>("lowPass");
        QTest::addColumn<bool>("butterworth");
        QTest::addColumn<double>("passLimitOffset"); // against the default limit
        QTest::addColumn<double>("stopMinOffset");   // against the design's loss at the stop frequency
        QTest::addColumn<double>("yield");
        // Four rows for each mix of low- or high-pass and Butterworth or Chebyshev, sixteen rows
        // in all.
        for (const bool lowPass : {true, false}) {
            for (const bool butterworth : {true, false}) {
                const QString name = QStringLiteral("%1 %2 ").arg(lowPass ? "LP" : "HP",
                                                                  butterworth ? "Butterworth" : "Chebyshev");
                // A stop minimum 0.1 dB under the nominal loss is met and one 0.1 dB over it is
                // not. Since all trials are alike, the yield can only be 0 or 100 %.
                QTest::newRow(qPrintable(name + "met")) << lowPass << butterworth << 0.0 << -0.1 << 100.0;
                QTest::newRow(qPrintable(name + "stop band short"))
                    << lowPass << butterworth << 0.0 << 0.1 << 0.0;
                // 0.49 dB under the default: the ripple still fits, Butterworth's 3.01 dB at the cut-off not
                QTest::newRow(qPrintable(name + "tight pass limit"))
                    << lowPass << butterworth << -0.49 << -0.1 << (butterworth ? 0.0 : 100.0);
                // At 0.49 under the default, Chebyshev's 1.0 becomes 0.51, which still covers its
                // 0.5 dB ripple. Butterworth's 3.5 becomes 3.01, just under its 3.0103 dB at the
                // cut-off. At 0.6 under, the limits are 0.4 and 2.9, and both designs fail.
                QTest::newRow(qPrintable(name + "pass limit under the edge"))
                    << lowPass << butterworth << -0.6 << -0.1 << 0.0;
            }
        }
    }
    void zeroToleranceYield()
    {
        QFETCH(bool, lowPass);
        QFETCH(bool, butterworth);
        QFETCH(double, passLimitOffset);
        QFETCH(double, stopMinOffset);
        QFETCH(double, yield);
        // Fifth order, with 0.5 dB ripple when Chebyshev; fc is the cut-off in hertz taken from
        // the design's own inputs.
        const filter::Design d = make(5, lowPass, butterworth, 0.5f);
        const double fc = filter::FreqHz(d.inputs().f, d.inputs().unit);
        // Fifty points from a hundredth of the cut-off to twice it, so both the pass band and the
        // stop side are sampled.
        const auto hz = filter::FrequencyGrid(0.01 * fc, 2 * fc, 50, false);
        filter::ToleranceOptions o;
        o.inductorPercent = o.capacitorPercent = 0;
        o.trials = 20;
        o.passLimitDb = filter::DefaultPassLimitDb(d) + passLimitOffset;
        // An octave into the stop band: above the cut-off for a low-pass, below it for a
        // high-pass.
        o.stopHz = lowPass ? 2 * fc : 0.5 * fc;
        o.stopMinDb = attenAt(d, o.stopHz) + stopMinOffset;
        // Two workers, so even identical trials pass through the multi-threaded path.
        const filter::ToleranceResult r = filter::RunTolerance(d, hz, o, 2);
        // All 20 trials are run and counted.
        QCOMPARE(r.trials, 20);
        QVERIFY(!r.cancelled);
        QCOMPARE(r.yieldPercent(), yield);
        // With zero spread, the minimum, maximum and every percentile equal the nominal loss at
        // each point, whatever the quantile interpolation does.
        for (size_t k = 0; k < hz.size(); ++k) {
            const double a = attenAt(d, hz[k]);
            QCOMPARE(r.median[k], a);
            QCOMPARE(r.min[k], a);
            QCOMPARE(r.max[k], a);
            QCOMPARE(r.low5[k], a);
            QCOMPARE(r.high95[k], a);
        }
    }

    void sameOnAnyThreadCount()
    {
        // A tenth-order Chebyshev is sensitive enough that the default tolerances move its loss
        // visibly. Only the trial count, seed and stop mask are set.
        const filter::Design d = make(10, true, false, 0.5f);
        const double fc = filter::FreqHz(d.inputs().f, d.inputs().unit);
        const auto hz = filter::FrequencyGrid(0.5 * fc, 2 * fc, 100, false);
        filter::ToleranceOptions o;
        o.trials = 301; // not a whole number of chunks
        // A fixed seed makes the draws repeatable. The results may depend only on the seed and the
        // trial index, not on which worker ran a trial.
        o.seed = 12345;
        o.stopHz = 1.5 * fc;
        o.stopMinDb = 40;
        // One, two and five workers run the same 301 trials. The vectors are compared with ==, so
        // the results must agree to the last bit, whatever order the trials finish in.
        const filter::ToleranceResult one = filter::RunTolerance(d, hz, o, 1);
        const filter::ToleranceResult two = filter::RunTolerance(d, hz, o, 2);
        const filter::ToleranceResult five = filter::RunTolerance(d, hz, o, 5);
        for (const filter::ToleranceResult *r : {&two, &five}) {
            QCOMPARE(r->passed, one.passed);
            QCOMPARE(r->median, one.median);
            QCOMPARE(r->low5, one.low5);
            QCOMPARE(r->high95, one.high95);
            QCOMPARE(r->min, one.min);
            QCOMPARE(r->max, one.max);
        }
        // a real spread, ordered, and a yield that is neither all nor nothing
        QVERIFY(one.passed > 0 && one.passed < o.trials);
        bool wide = false;
        for (size_t k = 0; k < hz.size(); ++k) {
            // At each frequency the statistics must be ordered: min ≤ 5 % ≤ median ≤ 95 % ≤ max.
            QVERIFY(one.min[k] <= one.low5[k] && one.low5[k] <= one.median[k]);
            QVERIFY(one.median[k] <= one.high95[k] && one.high95[k] <= one.max[k]);
            // At least one point must have a 5–95 % band wider than 0.1 dB, so the spread really
            // reaches the curve.
            wide = wide || one.high95[k] - one.low5[k] > 0.1;
        }
        QVERIFY(wide);
        // another seed, other figures
        o.seed = 12346;
        // Only the medians are compared; one differing point is enough.
        QVERIFY(filter::RunTolerance(d, hz, o, 2).median != one.median);
    }

    // The percentiles are the trials' own curves sorted per frequency, for any number of
    // trials; at 0 Hz every trial has the same loss (the parts do not count there), and where
    // a long ladder's loss leaves the doubles some trials' losses are infinite, some not.
    void percentilesAreTheSortedTrials_data()
    {
        // n is the order of the design, and fromFc and toFc bound the grid in multiples of the
        // cut-off.
        QTest::addColumn<int>("trials");
        QTest::addColumn<bool>("lowPass");
        QTest::addColumn<int>("n");
        QTest::addColumn<double>("fromFc");
        QTest::addColumn<double>("toFc");
        // One, two and three trials probe the interpolation at its ends, where position q·(n−1) is
        // 0 or falls between the only samples. With 21 trials, 5 % and 95 % land at positions 1
        // and 19. With 1000 or 4000 trials the points lie between samples.
        for (int trials : {1, 2, 3, 21, 1000})
            QTest::addRow("%d trials, low-pass", trials) << trials << true << 10 << 0.0 << 50.0;
        QTest::addRow("4000 trials, high-pass") << 4000 << false << 10 << 0.0 << 50.0;
        // A 100th-order ladder sampled between 17 and 23 times the cut-off, where some trials'
        // losses exceed what a double holds and become infinite.
        QTest::addRow("N=100, some losses infinite") << 300 << true << 100 << 17.0 << 23.0;
    }
    void percentilesAreTheSortedTrials()
    {
        QFETCH(int, trials);
        QFETCH(bool, lowPass);
        QFETCH(int, n);
        QFETCH(double, fromFc);
        QFETCH(double, toFc);
        // The order column is an int and is narrowed to int16_t for make.
        const filter::Design d = make(int16_t(n), lowPass, false, 0.5f);
        const double fc = filter::FreqHz(d.inputs().f, d.inputs().unit);
        const auto hz = filter::FrequencyGrid(fromFc * fc, toFc * fc, 60, false);
        filter::ToleranceOptions o;
        o.trials = trials;
        o.spread = filter::Spread::Normal;
        // No seed is set. The replay below through TrialValues with the same options matches only
        // because a trial's values depend on the options and its index alone.
        const filter::ToleranceResult r = filter::RunTolerance(d, hz, o, 2);
        QCOMPARE(r.median.size(), hz.size());
        // One column of losses per frequency, filled trial by trial and sorted afterwards.
        std::vector<std::vector<double>> columns(hz.size());
        for (int t = 0; t < trials; ++t) {
            // koef holds the parts from index 1 on, as d.value(i) does for i from 1. TrialValues
            // gives one value per part, which is copied over indices 1 to N; index 0 keeps the
            // design's entry.
            filter::KoefArray koef = d.koef();
            const std::vector<double> values = filter::TrialValues(d, o, t);
            std::copy(values.begin(), values.end(), koef.begin() + 1);
            for (size_t k = 0; k < hz.size(); ++k)
                columns[k].push_back(
                    filter::AttenDb((hz[k] * 2) * filter::Pi, d.order(), d.lowPass(), koef, d.isInd()));
        }
        // Linear interpolation between sorted samples at position q·(n−1). With 1000 trials the 5
        // % point is at 0.05·999 = 49.95: sample 49 plus 0.95 of the step to sample 50. When frac
        // is 0 or the last sample is reached, the sample is returned as it is. Equal neighbours
        // return a, so two infinite neighbours do not give inf − inf = NaN.
        const auto quantile = [](const std::vector<double> &sorted, double q) {
            const double position = q * double(sorted.size() - 1);
            const size_t lo = size_t(position);
            const double frac = position - double(lo);
            if (frac == 0 || lo + 1 >= sorted.size())
                return sorted[lo];
            const double a = sorted[lo], b = sorted[lo + 1];
            return a == b ? a : a + (b - a) * frac;
        };
        std::vector<double> min, max, low5, median, high95; // compared bit for bit
        for (std::vector<double> &v : columns) {
            // std::sort puts infinite losses last, so max can be infinite while min stays finite.
            std::sort(v.begin(), v.end());
            min.push_back(v.front());
            max.push_back(v.back());
            low5.push_back(quantile(v, 0.05));
            median.push_back(quantile(v, 0.5));
            high95.push_back(quantile(v, 0.95));
        }
        // The vectors compare element by element with ==. An infinity equals an infinity, so the N
        // = 100 row can match.
        QCOMPARE(r.min, min);
        QCOMPARE(r.max, max);
        QCOMPARE(r.low5, low5);
        QCOMPARE(r.median, median);
        QCOMPARE(r.high95, high95);
        // The grid of these rows starts at 0 Hz, where every trial's loss must be the same.
        if (fromFc == 0)
            QCOMPARE(r.min.front(), r.max.front());
        else { // a column with finite and infinite losses is among them
            // Otherwise, at least one frequency must hold both finite and infinite losses, or the
            // row would not reach the mixed case the quantile handles.
            size_t mixed = 0;
            for (size_t k = 0; k < hz.size(); ++k)
                mixed += std::isfinite(min[k]) && std::isinf(max[k]);
            QVERIFY(mixed > 0);
        }
    }

    void draws_data()
    {
        // The spread travels as an int column and is cast back; Uniform and Normal are the two
        // values tested.
        QTest::addColumn<int>("spread");
        QTest::newRow("uniform") << int(filter::Spread::Uniform);
        QTest::newRow("normal") << int(filter::Spread::Normal);
    }
    void draws()
    {
        QFETCH(int, spread);
        // A sixth-order Butterworth low-pass. Only the inductors vary, at 6 %, so the capacitors
        // test the untouched path.
        const filter::Design d = make(6, true, true);
        filter::ToleranceOptions o;
        o.inductorPercent = 6;
        o.capacitorPercent = 0;
        o.spread = filter::Spread(spread);
        double sum = 0, sum2 = 0, extreme = 0;
        int count = 0;
        // Relative errors of every inductor are pooled over 4000 trial indices. TrialValues is
        // called directly, without RunTolerance.
        for (int t = 0; t < 4000; ++t) {
            const auto v = filter::TrialValues(d, o, t);
            // A second call with the same index gives the same values, so a draw depends only on
            // the options and the index.
            QCOMPARE(v, filter::TrialValues(d, o, t));
            for (int16_t i = 1; i <= d.order(); ++i) {
                // Relative error of part i; v is indexed from 0 while parts are numbered from 1.
                const double e = v[size_t(i - 1)] / d.value(i) - 1;
                if (!d.isInductor(i)) {
                    QCOMPARE(v[size_t(i - 1)], d.value(i)); // capacitors at 0 %
                    continue;
                }
                sum += e;
                sum2 += e * e;
                extreme = std::max(extreme, std::fabs(e));
                ++count;
            }
        }
        // Population mean and standard deviation of the pooled errors.
        const double mean = sum / count;
        const double sd = std::sqrt(sum2 / count - mean * mean);
        // The draws are centred, with a mean within 0.2 % of nominal.
        QVERIFY(std::fabs(mean) < 0.002);
        // Uniform on ±6 %: nothing beyond 0.06, and with this many samples something within 0.0001
        // of it. The standard deviation is 0.06/√3 ≈ 0.0346.
        if (o.spread == filter::Spread::Uniform) {
            QVERIFY(extreme <= 0.06);
            QVERIFY(extreme > 0.0599);
            QVERIFY(std::fabs(sd - 0.06 / std::sqrt(3.0)) < 0.001); // uniform: tol/√3
        } else {
            // Here σ is 0.02. About 0.27 % of normal draws lie beyond 3σ, which among thousands of
            // pooled errors is enough for the tail check below.
            QVERIFY(std::fabs(sd - 0.02) < 0.0008); // σ = tol/3
            QVERIFY(extreme > 0.06);                // tails beyond 3σ exist
        }
        // a different index draws different values
        QVERIFY(filter::TrialValues(d, o, 0) != filter::TrialValues(d, o, 1));
    }

    void cancelEndsAtOnce()
    {
        // A 400th-order ladder at 500 points with the largest trial count. A whole run takes far
        // longer than the cancel allowance, so only a real cancel ends it in time.
        const filter::Design d = make(400, true, false, 0.5f);
        const double fc = filter::FreqHz(d.inputs().f, d.inputs().unit);
        const auto hz = filter::FrequencyGrid(0.01 * fc, 2 * fc, 500, false);
        filter::ToleranceOptions o;
        o.trials = filter::MaxTrials;
        // Both atomics are shared with the worker thread: RunTolerance reads cancel and raises
        // done as trials finish.
        std::atomic<bool> cancel{false};
        std::atomic<int> done{0};
        filter::ToleranceResult r;
        // RunTolerance runs on its own thread so this thread can set cancel meanwhile. r is
        // written there and read only after join.
        std::thread run([&] { r = filter::RunTolerance(d, hz, o, 2, &cancel, &done); });
        // Waiting for four finished trials makes the cancel land inside the trial phase, not
        // before the run has begun.
        while (done.load() < 4)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // The timer covers only the cancel and the join, the time the run takes to notice the flag
        // and return.
        QElapsedTimer timer;
        timer.start();
        cancel = true;
        run.join();
        const qint64 ms = timer.elapsed();
        QVERIFY2(ms < analysistest::CancelMs, qPrintable(QStringLiteral("%1 ms").arg(ms)));
        QVERIFY(r.cancelled);
        // A cancelled run reports fewer trials than asked and no percentile curves at all.
        QVERIFY(r.trials < o.trials);
        QVERIFY(r.median.empty());
    }

    // The percentiles come after the last trial: a cancel there ends the run as quickly, and
    // without a cancel the phase is short (the benchmark line: 10,000 trials, 500 points).
    void percentilePhase_data()
    {
        // The cancelled row asks for the largest trial count and the whole row for 10,000. Both
        // use a tenth-order design at 500 points.
        QTest::addColumn<int>("trials");
        QTest::addColumn<bool>("cancelIt");
        QTest::newRow("cancelled") << filter::MaxTrials << true;
        QTest::newRow("whole") << 10000 << false;
    }
    void percentilePhase()
    {
        QFETCH(int, trials);
        QFETCH(bool, cancelIt);
        const filter::Design d = make(10, true, false, 0.5f);
        const double fc = filter::FreqHz(d.inputs().f, d.inputs().unit);
        const auto hz = filter::FrequencyGrid(0.01 * fc, 2 * fc, 500, false);
        filter::ToleranceOptions o;
        o.trials = trials;
        std::atomic<bool> cancel{false};
        std::atomic<int> done{0};
        filter::ToleranceResult r;
        // As in cancelEndsAtOnce, the run goes on its own thread, sharing cancel, done and r.
        std::thread run([&] { r = filter::RunTolerance(d, hz, o, 2, &cancel, &done); });
        // Spinning with yield instead of sleeping starts the clocks as soon as the last trial is
        // counted, so only the percentile phase is timed.
        while (done.load() < trials)
            std::this_thread::yield();
        QElapsedTimer timer;
        timer.start();
        // std::clock counts the CPU time of the whole process, both workers included.
        const std::clock_t cpuStart = std::clock();
        // In the cancelled row the flag is raised only after every trial is done, so the cancel is
        // tested inside the percentile phase.
        cancel = cancelIt;
        run.join();
        const qint64 ms = timer.elapsed();
        // the CPU time of both workers, halved: the wall time on two quiet cores
        const double quietMs = double(std::clock() - cpuStart) * 1000 / CLOCKS_PER_SEC / 2;
        // The figure is logged in both rows, so the benchmark line appears in the output even when
        // the test passes.
        qInfo("percentile phase, %d trials x %zu points, N = 10, 2 workers%s: %lld ms, %.0f ms on 2 quiet "
              "cores",
              trials, hz.size(), cancelIt ? ", cancelled" : "", ms, quietMs);
        QCOMPARE(r.cancelled, cancelIt);
        // A cancelled run has no curves; a whole one has one value per grid point.
        QCOMPARE(r.median.size(), cancelIt ? size_t(0) : hz.size());
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
        if (!cancelIt)
            return; // the speed of the whole phase is the optimised build's
#endif
        // The limit is judged on halved CPU time rather than wall time, so a busy machine that
        // delays the workers does not fail it.
        QVERIFY2(quietMs < analysistest::CancelMs, qPrintable(QStringLiteral("%1 ms").arg(quietMs)));
    }
    // Each part's own tolerance: a part at 0 keeps its value, the others stay within theirs,
    // and the two-number form is the per-part one filled from it.
    void perPartTolerances()
    {
        // A fifth-order 0.5 dB Chebyshev low-pass. Its parts alternate inductor, capacitor,
        // inductor, as the expected {3, 7, 3, 7, 3} below shows.
        const filter::Design d = make(5, true, false, 0.5f);
        filter::ToleranceOptions o;
        // Only part 2 has a tolerance, 10 %.
        o.partPercent = {0, 10, 0, 0, 0};
        for (int t = 0; t < 50; ++t) {
            const std::vector<double> v = filter::TrialValues(d, o, t);
            for (int16_t i = 1; i <= 5; ++i) {
                const double ratio = v[size_t(i - 1)] / d.value(i);
                // Part 2 must move, but stay within 10 % plus 1e-12 for rounding; every other
                // ratio stays exactly 1.
                if (i == 2)
                    QVERIFY(ratio != 1 && std::fabs(ratio - 1) <= 0.1 + 1e-12);
                else
                    QCOMPARE(ratio, 1.0);
            }
        }
        // Given only the inductor and capacitor percents, PartTolerances gives each part its
        // kind's value: 3 for parts 1, 3 and 5, and 7 for parts 2 and 4.
        filter::ToleranceOptions twoNumbers;
        twoNumbers.inductorPercent = 3;
        twoNumbers.capacitorPercent = 7;
        QCOMPARE(filter::PartTolerances(d, twoNumbers), (std::vector<double>{3, 7, 3, 7, 3}));
        filter::ToleranceOptions perPart = twoNumbers;
        perPart.inductorPercent = perPart.capacitorPercent = 50; // not read once every part has its own
        perPart.partPercent = {3, 7, 3, 7, 3};
        const auto hz = filter::FrequencyGrid(150, 30000, 40, false);
        twoNumbers.trials = perPart.trials = 100;
        // Both forms must give the same yield and curves over 100 trials at 40 points from 150 Hz
        // to 30 kHz.
        const filter::ToleranceResult a = filter::RunTolerance(d, hz, twoNumbers, 2);
        const filter::ToleranceResult b = filter::RunTolerance(d, hz, perPart, 2);
        QCOMPARE(a.passed, b.passed);
        QCOMPARE(a.median, b.median);
        QCOMPARE(a.max, b.max);
    }

    // One part at 20 %, the rest at 0.1 %: that part leads the ranking, whichever it is, on a
    // classic ladder and on a band-pass one with resonators.
    void sensitivityRanksTheWidePart_data()
    {
        QTest::addColumn<int>("design"); // 0 low-pass Chebyshev N = 5, 1 band-pass Butterworth N = 3
        QTest::addColumn<int>("wide");   // 1..P
        QTest::addColumn<int>("spread");
        // Parts 1, 3 and 4 of the low-pass with uniform spread and part 2 with normal spread, then
        // parts 2 and 5 of the band-pass.
        for (int wide : {1, 3, 4})
            QTest::addRow("LP part %d uniform", wide) << 0 << wide << int(filter::Spread::Uniform);
        QTest::addRow("LP part 2 normal") << 0 << 2 << int(filter::Spread::Normal);
        for (int wide : {2, 5})
            QTest::addRow("BP part %d uniform", wide) << 1 << wide << int(filter::Spread::Uniform);
    }
    void sensitivityRanksTheWidePart()
    {
        QFETCH(int, design);
        QFETCH(int, wide);
        QFETCH(int, spread);
        // The low-pass Chebyshev is the default. In design 1 it is replaced by a third-order
        // band-pass centred at 1 MHz, 300 kHz wide, with unset fields at DesignRequest's defaults.
        filter::Design d = make(5, true, false, 0.5f);
        if (design == 1) {
            filter::DesignRequest r;
            r.type = filter::FilterType::BandPass;
            r.n = 3;
            r.centerHz = 1e6;
            r.bandwidthHz = 3e5;
            d = *filter::MakeDesign(r).design;
        }
        filter::ToleranceOptions o;
        o.spread = filter::Spread(spread);
        // Every part starts at 0.1 %, then the chosen part, numbered from 1, is set to 20 %.
        o.partPercent.assign(size_t(d.partCount()), 0.1);
        o.partPercent[size_t(wide - 1)] = 20;
        o.passLimitDb = filter::DefaultPassLimitDb(d);
        const auto bands = filter::PassBands(d);
        // The stop frequency is twice the top edge of the last pass band. Its minimum is the
        // nominal loss there floored to a whole dB, so the nominal design meets both limits and
        // nominalPasses must hold.
        o.stopHz = bands.back().second * 2;
        o.stopMinDb = std::floor(filter::ComputeResponse(d, {o.stopHz}).lossDb.front());
        std::atomic<int> done{0};
        // There is no cancel flag; done counts the sensitivity steps completed by both workers.
        const filter::SensitivityResult r = filter::RunSensitivity(d, o, 2, nullptr, &done);
        QVERIFY(!r.cancelled);
        // There are 32 steps per part, and done must end at parts × 32, for example 160 for the
        // five-part low-pass.
        QCOMPARE(filter::SensitivitySteps(d, o), 32);
        QCOMPARE(done.load(), d.partCount() * 32);
        QVERIFY(r.nominalPasses);
        // The ranking has one entry per part.
        QCOMPARE(int(r.ranking.size()), d.partCount());
        // Every part's figures are logged before the checks, so a wrong order can be read from the
        // output.
        QStringList figures;
        for (const filter::PartEffect &e : r.ranking)
            figures << QStringLiteral("part %1: yield %2 %, pass +%3 dB, stop -%4 dB")
                           .arg(e.part)
                           .arg(e.yieldPercent)
                           .arg(e.passRiseDb, 0, 'f', 3)
                           .arg(e.stopFallDb, 0, 'f', 3);
        qInfo("%s", qPrintable(figures.join(QStringLiteral("; "))));
        // The widened part must lead the ranking. Its yield drop is positive and not exceeded by
        // any other part, and its pass-band rise is strictly larger than every other part's.
        QCOMPARE(r.ranking.front().part, wide);
        const filter::PartEffect &top = r.ranking.front();
        QVERIFY(top.yieldDrop > 0);
        for (size_t k = 1; k < r.ranking.size(); ++k) {
            QVERIFY(r.ranking[k].yieldDrop <= top.yieldDrop);
            QVERIFY(r.ranking[k].passRiseDb < top.passRiseDb);
        }
    }

    void sensitivityCancels()
    {
        // The same 400th-order ladder with default options runs long enough that only the cancel
        // ends it within the allowance. A cancelled run returns an empty ranking.
        const filter::Design d = make(400, true, false, 0.5f);
        filter::ToleranceOptions o;
        std::atomic<bool> cancel{false};
        std::atomic<int> done{0};
        filter::SensitivityResult r;
        std::thread run([&] { r = filter::RunSensitivity(d, o, 2, &cancel, &done); });
        while (done.load() < 4)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        QElapsedTimer timer;
        timer.start();
        cancel = true;
        run.join();
        const qint64 ms = timer.elapsed();
        QVERIFY2(ms < analysistest::CancelMs, qPrintable(QStringLiteral("%1 ms").arg(ms)));
        QVERIFY(r.cancelled);
        QVERIFY(r.ranking.empty());
    }
};

QTEST_GUILESS_MAIN(tst_tolerance)
#include "tst_tolerance.moc"
