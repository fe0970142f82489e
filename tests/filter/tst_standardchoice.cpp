// Standard values chosen for yield, against the published series and against the nearest
// rounding on the same trials; and values retuned for Q, judged by an independent ladder
// analysis (ABCD matrices) against the Chebyshev closed form.
#include "filter/criteria.h"
#include "filter/qcompensation.h"
#include "filter/standardchoice.h"
#include "filter/synthesis.h"

#include <QtTest>
#include <cmath>
#include <complex>

Q_DECLARE_METATYPE(filter::DesignRequest)
Q_DECLARE_METATYPE(filter::Series)

namespace
{

// IEC 60063, as published: the mantissas of one decade.
const std::vector<double> PublishedE6{1.0, 1.5, 2.2, 3.3, 4.7, 6.8};
const std::vector<double> PublishedE12{1.0, 1.2, 1.5, 1.8, 2.2, 2.7, 3.3, 3.9, 4.7, 5.6, 6.8, 8.2};

const std::vector<double> &Published(filter::Series s)
{
    return s == filter::Series::E6 ? PublishedE6 : PublishedE12;
}

bool InSeries(double v, filter::Series s)
{
    const double mantissa = v / std::pow(10.0, std::floor(std::log10(v) + 1e-12));
    for (double m : Published(s))
        if (std::abs(mantissa / m - 1) < 1e-9 || std::abs(mantissa / (10 * m) - 1) < 1e-9)
            return true;
    return false;
}

// The member nearest to v on a log scale, from the published table.
double PublishedNearest(double v, filter::Series s)
{
    double best = 0;
    for (int k = -15; k <= 6; ++k)
        for (double m : Published(s)) {
            const double x = m * std::pow(10.0, k);
            if (best == 0 || std::abs(std::log(x / v)) < std::abs(std::log(best / v)))
                best = x;
        }
    return best;
}

filter::DesignRequest Chebyshev(int n, double rippleDb, double cutoff, int16_t unit)
{
    filter::DesignRequest r;
    r.response = filter::ResponseType::Chebyshev;
    r.rippleDb = rippleDb;
    r.n = n;
    r.cutoff = cutoff;
    r.unit = unit;
    return r;
}

filter::DesignRequest Butterworth(int n)
{
    filter::DesignRequest r;
    r.n = n;
    return r;
}

// The command line's default criteria, 5 % parts.
filter::ToleranceOptions Criteria(const filter::Design &d)
{
    filter::ToleranceOptions o;
    o.trials = 1000;
    o.passLimitDb = filter::DefaultPassLimitDb(d);
    o.stopHz = filter::DefaultStopPoint(d).hz();
    o.stopMinDb = filter::DefaultStopMinDb(d, o.stopHz);
    return o;
}

// Transducer loss of a low-pass ladder, series inductor first, between equal resistances r,
// each inductor with series ωc·L/Q and each capacitor with parallel ωc·C/Q: the product of
// the sections' ABCD matrices.
double LadderLossDb(const std::vector<double> &values, double r, double q, double wc, double w)
{
    using C = std::complex<double>;
    const C j(0, 1);
    C a = 1, b = 0, c = 0, d = 1;
    for (size_t i = 0; i < values.size(); ++i) {
        if (i % 2 == 0) { // series impedance z: [1 z; 0 1]
            const C z = j * w * values[i] + wc * values[i] / q;
            b += a * z;
            d += c * z;
        } else { // shunt admittance y: [1 0; y 1]
            const C y = j * w * values[i] + wc * values[i] / q;
            a += b * y;
            c += d * y;
        }
    }
    const C sum = a * r + b + c * r * r + d * r;
    return 10 * std::log10(std::norm(sum) / (4 * r * r));
}

double ChebyshevLossDb(int n, double rippleDb, double x)
{
    const double t = x <= 1 ? std::cos(n * std::acos(x)) : std::cosh(n * std::acosh(x));
    return 10 * std::log10(1 + (std::pow(10, rippleDb / 10) - 1) * t * t);
}

// Half the spread of the lossy ladder's loss less the closed form over the pass band: the
// largest departure from the closed form plus a constant.
double DeviationDb(const std::vector<double> &values, double q, double fc)
{
    double lo = HUGE_VAL, hi = -HUGE_VAL;
    for (int k = 1; k <= 400; ++k) {
        const double x = k / 400.0;
        const double e =
            LadderLossDb(values, 50, q, 2 * M_PI * fc, 2 * M_PI * fc * x) - ChebyshevLossDb(5, 0.5, x);
        lo = std::min(lo, e);
        hi = std::max(hi, e);
    }
    return (hi - lo) / 2;
}

} // namespace

class tst_StandardChoice : public QObject
{
    Q_OBJECT
  private slots:
    void choice_data();
    void choice();
    void compensatesChebyshevForQ();
    void noQNothingToCompensate();
};

void tst_StandardChoice::choice_data()
{
    QTest::addColumn<filter::DesignRequest>("request");
    QTest::addColumn<filter::Series>("series");
    QTest::addColumn<bool>("combine");
    QTest::addColumn<bool>("nearestBest"); // as a run of every set on the same trials found

    using filter::Series;
    QTest::newRow("README's Chebyshev, E12") << Chebyshev(5, 0.5, 10, 0) << Series::E12 << false << false;
    QTest::newRow("Chebyshev N = 4, E12") << Chebyshev(4, 0.5, 10, 0) << Series::E12 << false << false;
    QTest::newRow("Butterworth N = 5, E12") << Butterworth(5) << Series::E12 << false << false;
    QTest::newRow("Chebyshev, E6 and pairs") << Chebyshev(5, 0.5, 10, 0) << Series::E6 << true << false;
    QTest::newRow("Chebyshev N = 7, E12: nearest best")
        << Chebyshev(7, 0.5, 10, 0) << Series::E12 << false << true;
    QTest::newRow("Chebyshev N = 3, E6: nearest best")
        << Chebyshev(3, 1, 15, 1) << Series::E6 << false << true;
}

// Where the nearest rounding loses yield the chosen set wins by more than three standard
// errors of the paired difference; where it is best it is kept. Every value is the series',
// the nearest as the published table has it, and the result does not depend on the workers.
void tst_StandardChoice::choice()
{
    QFETCH(filter::DesignRequest, request);
    QFETCH(filter::Series, series);
    QFETCH(bool, combine);
    QFETCH(bool, nearestBest);
    const filter::Design d = *filter::MakeDesign(request).design;
    const filter::ToleranceOptions o = Criteria(d);
    const filter::StandardChoice c = filter::ChooseStandardValues(d, series, combine, o, 2);
    QVERIFY(!c.cancelled);
    QCOMPARE(c.trials, 1000);
    QCOMPARE(c.parts.size(), size_t(d.partCount()));

    QCOMPARE(c.nearestKept, nearestBest);
    if (nearestBest)
        QCOMPARE(c.passedChosen, c.passedNearest);
    else
        QVERIFY2(c.yieldChosen() - c.yieldNearest() > 3 * c.standardErrorDifference,
                 qPrintable(QStringLiteral("%1 %% against %2 %%, error %3")
                                .arg(c.yieldChosen())
                                .arg(c.yieldNearest())
                                .arg(c.standardErrorDifference)));
    const double p = c.yieldNearest() / 100;
    QCOMPARE(c.standardErrorNearest, 100 * std::sqrt(p * (1 - p) / 1000));

    bool paired = false;
    for (int i = 1; i <= d.partCount(); ++i) {
        const filter::StandardPart &part = c.parts[size_t(i - 1)];
        QCOMPARE(part.nearest, PublishedNearest(d.value(int16_t(i)), series));
        const filter::StandardCandidate &v = part.chosen;
        if (v.pairing == filter::Pairing::None) {
            QVERIFY2(InSeries(v.value, series), qPrintable(QString::number(v.value)));
            continue;
        }
        paired = true;
        QVERIFY(InSeries(v.first, series) && InSeries(v.second, series));
        const double made = v.pairing == filter::Pairing::Sum ? v.first + v.second
                                                              : v.first * v.second / (v.first + v.second);
        QCOMPARE(v.value, made);
    }
    QVERIFY(paired || !combine);

    // no set of single members passes more of the trials by more than three standard errors
    // (up to five parts: the sanitizer builds run this too)
    if (!combine && d.partCount() <= 5) {
        int best = 0;
        for (int set = 0; set < 1 << d.partCount(); ++set) {
            std::vector<double> values;
            for (int i = 1; i <= d.partCount(); ++i) {
                const auto [below, above] = filter::StandardNeighbours(d.value(int16_t(i)), series);
                values.push_back(set >> (i - 1) & 1 ? above : below);
            }
            const std::vector<char> passed = filter::PassedTrials(*d.withValues(values), o, 2);
            best = std::max(best, int(std::count(passed.begin(), passed.end(), 1)));
        }
        QVERIFY2(best <= c.passedChosen + 30 * c.standardErrorChosen, qPrintable(QString::number(best)));
    }

    const filter::StandardChoice again = filter::ChooseStandardValues(d, series, combine, o, 1);
    QCOMPARE(again.passedChosen, c.passedChosen);
    QCOMPARE(again.passedNearest, c.passedNearest);
    for (size_t i = 0; i < c.parts.size(); ++i)
        QCOMPARE(again.parts[i].chosen.value, c.parts[i].chosen.value);
}

// Chebyshev 0.5 dB, N = 5, 10 MHz, Q = 50: its pass band departs from the closed form plus a
// constant by over 0.5 dB; retuned, by less than 0.3 dB. Both measured by the ABCD analysis.
void tst_StandardChoice::compensatesChebyshevForQ()
{
    filter::DesignRequest r = Chebyshev(5, 0.5, 10, 0);
    r.qInductor = r.qCapacitor = 50;
    const filter::Design d = *filter::MakeDesign(r).design;
    std::vector<double> designed;
    for (int16_t i = 1; i <= 5; ++i)
        designed.push_back(d.value(i));
    const auto q = filter::CompensateQ(d);
    QVERIFY(q);
    QCOMPARE(q->values.size(), size_t(5));
    const double before = DeviationDb(designed, 50, 10e6);
    const double after = DeviationDb(q->values, 50, 10e6);
    QVERIFY2(before > 0.5, qPrintable(QString::number(before)));
    QVERIFY2(after < 0.3, qPrintable(QString::number(after)));
    // what the core reports agrees with the analysis to the grids' difference
    QVERIFY(std::abs(q->before.maxDeviationDb - before) < 0.02);
    QVERIFY(std::abs(q->after.maxDeviationDb - after) < 0.02);
    QVERIFY(q->after.flatLossDb > 0.5 && q->after.flatLossDb < 1.5);
    QCOMPARE(filter::CompensateQ(d)->values, q->values); // deterministic
}

void tst_StandardChoice::noQNothingToCompensate()
{
    QVERIFY(!filter::CompensateQ(*filter::MakeDesign(Chebyshev(5, 0.5, 10, 0)).design));
}

QTEST_GUILESS_MAIN(tst_StandardChoice)
#include "tst_standardchoice.moc"
