// Attenuation of the designed ladder: the known values, an independent chain-matrix
// evaluation of the same ladder, and the calls that do not match a design.
#include "filter/ladder.h"
#include "filter/valuetext.h"
#include "testsupport.h"

#include <QRandomGenerator>
#include <QtTest>
#include <cmath>
#include <complex>
#include <cstring>
#include <limits>

using filter::DesignInputs;
using filter::IsIndArray;
using filter::KoefArray;
using testsupport::agreesTo;
using testsupport::Ladder;
using testsupport::makeLadder;

namespace
{

constexpr double Inf = std::numeric_limits<double>::infinity();

// Loss of the same ladder from its chain (ABCD) matrix: source Rs, every element a series
// impedance or a shunt admittance, load RL; transducer gain 4 Rs RL / |A RL + B + C Rs RL + D Rs|^2.
double chainMatrixLossDb(const Ladder &l, double w)
{
    using C = std::complex<double>;
    const C j(0, 1);
    C a = 1, b = 0, c = 0, d = 1;
    for (int i = 1; i <= l.n; ++i) {
        const double value = l.koef[size_t(i)];
        const bool inductor = l.isInd[size_t(i)];
        const C impedance = inductor ? j * w * value : 1.0 / (j * w * value);
        const bool series = inductor == l.lowPass;
        if (series) { // [a b; c d] * [1 Z; 0 1]
            b = a * impedance + b;
            d = c * impedance + d;
        } else { // [a b; c d] * [1 0; Y 1]
            const C admittance = 1.0 / impedance;
            a = a + b * admittance;
            c = c + d * admittance;
        }
    }
    const double rs = l.koef.front();
    const double rl = l.koef.back();
    const double gain = 4 * rs * rl / std::norm(a * rl + b + c * rs * rl + d * rs);
    return -10 * std::log10(gain);
}

QString ladderName(int n, bool butterworth, bool lowPass, bool inductorFirst)
{
    return QStringLiteral("%1 %2 N=%3 %4 first")
        .arg(butterworth ? "Butterworth" : "Chebyshev", lowPass ? "low-pass" : "high-pass")
        .arg(n)
        .arg(inductorFirst ? "L" : "C");
}

} // namespace

class tst_Attenuation : public QObject
{
    Q_OBJECT
  private slots:
    void agreesWithChainMatrix_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<bool>("butterworth");
        QTest::addColumn<bool>("lowPass");
        QTest::addColumn<bool>("inductorFirst");
        for (int n : {1, 2, 3, 4, 7, 8})
            for (bool butterworth : {true, false})
                for (bool lowPass : {true, false})
                    for (bool inductorFirst : {true, false})
                        QTest::newRow(qPrintable(ladderName(n, butterworth, lowPass, inductorFirst)))
                            << n << butterworth << lowPass << inductorFirst;
    }
    void agreesWithChainMatrix()
    {
        QFETCH(int, n);
        QFETCH(bool, butterworth);
        QFETCH(bool, lowPass);
        QFETCH(bool, inductorFirst);
        const Ladder l = makeLadder(int16_t(n), butterworth, lowPass, inductorFirst);
        constexpr int Points = 200;
        for (int k = 0; k < Points; ++k) {
            const double w = l.cutoff * std::pow(10.0, -2 + 3.0 * k / (Points - 1)); // 0.01 .. 10 wc
            const double expected = chainMatrixLossDb(l, w);
            const double actual = l.atten(w);
            QVERIFY2(std::fabs(actual - expected) < 1e-9,
                     qPrintable(QStringLiteral("w/wc = %1: %2 dB, chain matrix %3 dB")
                                    .arg(w / l.cutoff)
                                    .arg(actual, 0, 'g', 17)
                                    .arg(expected, 0, 'g', 17)));
        }
    }

    void butterworthAtCutoff_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<bool>("lowPass");
        QTest::addColumn<bool>("inductorFirst");
        for (int n : {1, 2, 3, 4, 9, 50})
            for (bool lowPass : {true, false})
                for (bool inductorFirst : {true, false})
                    QTest::newRow(qPrintable(ladderName(n, true, lowPass, inductorFirst)))
                        << n << lowPass << inductorFirst;
    }
    void butterworthAtCutoff()
    {
        QFETCH(int, n);
        QFETCH(bool, lowPass);
        QFETCH(bool, inductorFirst);
        const Ladder l = makeLadder(int16_t(n), true, lowPass, inductorFirst);
        QVERIFY(agreesTo(l.atten(l.cutoff), QStringLiteral("3.0103")));
    }

    void butterworthCurve_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<bool>("lowPass");
        QTest::addColumn<double>("ratio"); // w / wc
        QTest::addColumn<QString>("db");
        QTest::newRow("N=3 low-pass at 2 wc") << 3 << true << 2.0 << QStringLiteral("18.129");
        QTest::newRow("N=3 low-pass at wc/2") << 3 << true << 0.5 << QStringLiteral("0.0673");
        QTest::newRow("N=3 high-pass at wc/2") << 3 << false << 0.5 << QStringLiteral("18.129");
        QTest::newRow("N=3 high-pass at 2 wc") << 3 << false << 2.0 << QStringLiteral("0.0673");
    }
    void butterworthCurve()
    {
        QFETCH(int, n);
        QFETCH(bool, lowPass);
        QFETCH(double, ratio);
        QFETCH(QString, db);
        for (bool inductorFirst : {true, false}) {
            const Ladder l = makeLadder(int16_t(n), true, lowPass, inductorFirst);
            QVERIFY(agreesTo(l.atten(ratio * l.cutoff), db));
        }
    }

    // 10 log10(1 + (w/wc)^2N), and with wc/w for high-pass, over the whole range; order 1
    // covers the ladder without inversion (series) and with exactly one (shunt).
    void butterworthFormula_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<bool>("lowPass");
        QTest::addColumn<bool>("inductorFirst");
        for (int n : {1, 2, 5, 6})
            for (bool lowPass : {true, false})
                for (bool inductorFirst : {true, false})
                    QTest::newRow(qPrintable(ladderName(n, true, lowPass, inductorFirst)))
                        << n << lowPass << inductorFirst;
    }
    void butterworthFormula()
    {
        QFETCH(int, n);
        QFETCH(bool, lowPass);
        QFETCH(bool, inductorFirst);
        const Ladder l = makeLadder(int16_t(n), true, lowPass, inductorFirst);
        for (double ratio : {0.01, 0.1, 0.3, 0.7, 0.99, 1.0, 1.3, 3.0, 10.0, 100.0}) {
            const double x = lowPass ? ratio : 1 / ratio;
            const double expected = 10 * std::log10(1 + std::pow(x, 2 * n));
            QVERIFY2(std::fabs(l.atten(ratio * l.cutoff) - expected) < 1e-6 * (1 + expected),
                     qPrintable(QString::number(ratio)));
        }
    }

    // The true ripple of a design for r dB is r * 17.3718 / 17.37.
    void chebyshevAtCutoff_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<bool>("lowPass");
        QTest::addColumn<float>("ripple");
        QTest::addColumn<QString>("db");
        for (int n : {1, 2, 3, 4, 5, 10})
            for (bool lowPass : {true, false}) {
                const QString name = ladderName(n, false, lowPass, lowPass);
                QTest::newRow(qPrintable(name + " 1 dB")) << n << lowPass << 1.0f << QStringLiteral("1.0001");
                QTest::newRow(qPrintable(name + " 0.5 dB"))
                    << n << lowPass << 0.5f << QStringLiteral("0.50005");
            }
    }
    void chebyshevAtCutoff()
    {
        QFETCH(int, n);
        QFETCH(bool, lowPass);
        QFETCH(float, ripple);
        QFETCH(QString, db);
        const Ladder l = makeLadder(int16_t(n), false, lowPass, lowPass, ripple);
        QVERIFY(agreesTo(l.atten(l.cutoff), db));
    }

    // Far outside the pass band (DC for low-pass, very high for high-pass) an even order
    // loses as much as at the cut-off, an odd order nothing.
    void chebyshevFarFromBand_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<bool>("lowPass");
        for (bool lowPass : {true, false})
            for (int n : {2, 3, 4, 5})
                QTest::newRow(qPrintable(ladderName(n, false, lowPass, lowPass))) << n << lowPass;
    }
    void chebyshevFarFromBand()
    {
        QFETCH(int, n);
        QFETCH(bool, lowPass);
        const Ladder l = makeLadder(int16_t(n), false, lowPass, lowPass);
        const double db = l.atten(lowPass ? 0 : 1e9 * l.cutoff);
        if (filter::IsEven(int16_t(n))) {
            QVERIFY(agreesTo(db, QStringLiteral("1.0001")));
            QVERIFY(std::fabs(db - l.atten(l.cutoff)) < 1e-9);
        } else {
            QVERIFY2(std::fabs(db) < 1e-12, qPrintable(QString::number(db, 'g', 17)));
        }
    }

    void chebyshevOrder4AtTwiceCutoff()
    {
        const Ladder l = makeLadder(4, false, true, true);
        QVERIFY(agreesTo(l.atten(2 * l.cutoff), QStringLiteral("33.869")));
    }

    // Direct current through a low-pass ladder with equal terminations: 0 within rounding,
    // possibly a tiny negative number.
    void lowPassAtDirectCurrent_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<bool>("butterworth");
        QTest::addColumn<bool>("inductorFirst");
        for (int n : {1, 2, 3, 8})
            for (bool inductorFirst : {true, false})
                QTest::newRow(qPrintable(ladderName(n, true, true, inductorFirst)))
                    << n << true << inductorFirst;
        for (int n : {1, 3, 7})
            QTest::newRow(qPrintable(ladderName(n, false, true, true))) << n << false << true;
    }
    void lowPassAtDirectCurrent()
    {
        QFETCH(int, n);
        QFETCH(bool, butterworth);
        QFETCH(bool, inductorFirst);
        const Ladder l = makeLadder(int16_t(n), butterworth, true, inductorFirst);
        QVERIFY2(std::fabs(l.atten(0)) < 1e-14, qPrintable(QString::number(l.atten(0), 'g', 17)));
    }

    // The calls the graph can make while the dialog no longer matches the design: never a
    // read outside the arrays, always a defined result.
    void orderNotMatchingTheArrays_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<int>("arrayOrder"); // the order the arrays were made for; -1 empty
        for (int arrayOrder : {4, 1, -1})
            for (int n : {-32768, -1, 0, 1, 2, 3, 5, 100, 16383, 32767})
                if (n != arrayOrder)
                    QTest::addRow("N=%d on arrays of order %d", n, arrayOrder) << n << arrayOrder;
    }
    void orderNotMatchingTheArrays()
    {
        QFETCH(int, n);
        QFETCH(int, arrayOrder);
        Ladder l;
        if (arrayOrder > 0)
            l = makeLadder(int16_t(arrayOrder), true, true, true);
        for (bool lowPass : {true, false})
            for (double w : {0.0, 1.0, 1e5})
                QVERIFY(std::isnan(filter::AttenDb(w, int16_t(n), lowPass, l.koef, l.isInd)));
    }

    void kindsArrayOfAnotherSize()
    {
        Ladder l = makeLadder(3, true, true, true);
        l.isInd.resize(3); // one cell short
        QVERIFY(std::isnan(l.atten(l.cutoff)));
        l.isInd.resize(10);
        QVERIFY(std::isnan(l.atten(l.cutoff)));
    }

    void highPassAtZeroIsInfinite()
    {
        for (int n : {1, 2, 5}) {
            const Ladder l = makeLadder(int16_t(n), n == 5, false, false);
            QCOMPARE(l.atten(0), Inf);
            QCOMPARE(l.atten(-0.0), Inf);
        }
    }

    void nanFrequencyGivesNan()
    {
        const Ladder l = makeLadder(3, true, true, true);
        QVERIFY(std::isnan(l.atten(std::numeric_limits<double>::quiet_NaN())));
    }

    // Losses beyond the double range, or an intermediate overflow, end as +infinity.
    void lossBeyondDoubleRange_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<bool>("lowPass");
        QTest::addColumn<double>("ratio");
        QTest::newRow("N=1000 low-pass at 10 wc (20000 dB)") << 1000 << true << 10.0;
        QTest::newRow("N=1000 high-pass at wc/10") << 1000 << false << 0.1;
        QTest::newRow("N=3 low-pass at 1e200 wc") << 3 << true << 1e200;
        QTest::newRow("N=3 high-pass at 1e-200 wc") << 3 << false << 1e-200;
        QTest::newRow("N=2 low-pass at infinity") << 2 << true << Inf;
        QTest::newRow("N=16383 low-pass at 2 wc") << 16383 << true << 2.0;
    }
    void lossBeyondDoubleRange()
    {
        QFETCH(int, n);
        QFETCH(bool, lowPass);
        QFETCH(double, ratio);
        const Ladder l = makeLadder(int16_t(n), true, lowPass, lowPass);
        QCOMPARE(l.atten(ratio * l.cutoff), Inf);
    }

    // Arrays that no calculation would leave (values not finite or not above 0) still give
    // a number or +infinity, never NaN nor -infinity, and never read outside.
    void arraysWithoutDesignValues_data()
    {
        QTest::addColumn<KoefArray>("koef");
        QTest::addColumn<bool>("noPowerReachesLoad");
        QTest::newRow("zero source") << KoefArray{0, 1e-3, 1e-6, 1e-3, 50} << true;
        QTest::newRow("zero load") << KoefArray{50, 1e-3, 1e-6, 1e-3, 0} << true;
        QTest::newRow("zero element") << KoefArray{50, 0, 1e-6, 0, 50} << false;
        QTest::newRow("infinite element") << KoefArray{50, Inf, 1e-6, 1e-3, 50} << false;
        QTest::newRow("NaN element") << KoefArray{50, 1e-3, std::nan(""), 1e-3, 50} << true;
        QTest::newRow("negative values") << KoefArray{-50, -1e-3, -1e-6, -1e-3, -50} << false;
        QTest::newRow("huge values") << KoefArray{1e300, 1e300, 1e300, 1e300, 1e300} << false;
    }
    void arraysWithoutDesignValues()
    {
        QFETCH(KoefArray, koef);
        QFETCH(bool, noPowerReachesLoad);
        const IsIndArray isInd{false, true, false, true};
        for (bool lowPass : {true, false})
            for (double w : {0.0, 1.0, 1e5, 1e300}) {
                const double db = filter::AttenDb(w, 3, lowPass, koef, isInd);
                QVERIFY(!std::isnan(db) && db != -Inf);
                if (noPowerReachesLoad)
                    QCOMPARE(db, Inf);
            }
    }

    // The whole-curve form gives AttenDb's values bit for bit, special frequencies and
    // lengths that do not fill its groups included.
    void curveEqualsSingleCalls_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<bool>("butterworth");
        QTest::addColumn<bool>("lowPass");
        QTest::addColumn<bool>("inductorFirst");
        for (int n : {1, 2, 5, 100})
            for (bool butterworth : {true, false})
                for (bool lowPass : {true, false})
                    for (bool inductorFirst : {true, false})
                        QTest::newRow(qPrintable(ladderName(n, butterworth, lowPass, inductorFirst)))
                            << n << butterworth << lowPass << inductorFirst;
    }
    void curveEqualsSingleCalls()
    {
        QFETCH(int, n);
        QFETCH(bool, butterworth);
        QFETCH(bool, lowPass);
        QFETCH(bool, inductorFirst);
        const Ladder l = makeLadder(int16_t(n), butterworth, lowPass, inductorFirst);
        std::vector<double> w{0, -0.0, std::nan(""), Inf, -l.cutoff, 1e-300 * l.cutoff, 1e300 * l.cutoff};
        const double step = (2 * l.cutoff - 0.01 * l.cutoff) / 1918;
        for (double f = 0.01 * l.cutoff; w.size() < 1927; f += step)
            w.push_back(f);
        for (size_t length : {size_t(0), size_t(1), size_t(3), size_t(5), w.size()}) {
            const std::vector<double> part(w.begin(), w.begin() + std::ptrdiff_t(length));
            const std::vector<double> curve = filter::AttenDbCurve(part, l.n, l.lowPass, l.koef, l.isInd);
            QCOMPARE(curve.size(), length);
            for (size_t k = 0; k < length; ++k) {
                const double single = l.atten(part[k]);
                QVERIFY2(
                    std::memcmp(&single, &curve[k], sizeof single) == 0 ||
                        (std::isnan(single) && std::isnan(curve[k])),
                    qPrintable(QStringLiteral("w = %1: %2 and %3").arg(part[k]).arg(single).arg(curve[k])));
            }
        }
    }

    void curveWithoutMatchingDesignIsNan()
    {
        const Ladder l = makeLadder(3, true, true, true);
        const std::vector<double> w(9, l.cutoff);
        for (int16_t n : {int16_t(0), int16_t(2), int16_t(4), int16_t(-1)})
            for (double db : filter::AttenDbCurve(w, n, true, l.koef, l.isInd))
                QVERIFY(std::isnan(db));
        QVERIFY(filter::AttenDbCurve(w, 3, true, {}, {}).size() == 9);
    }

    // Random orders, array sizes and values: a defined result every time, never a read
    // outside the arrays (the sanitizer build watches that).
    void randomCallsStayDefined()
    {
        QRandomGenerator random(20261212);
        const double values[] = {0,     -0.0,   1e-9, 1e-3, 50,           -50,
                                 1e300, -1e300, Inf,  -Inf, std::nan(""), 5e-324};
        const auto pick = [&] { return values[random.bounded(int(std::size(values)))]; };
        for (int round = 0; round < 5000; ++round) {
            KoefArray koef(size_t(random.bounded(8)));
            for (double &v : koef)
                v = pick();
            IsIndArray isInd(size_t(random.bounded(8)));
            for (size_t i = 0; i < isInd.size(); ++i)
                isInd[i] = random.bounded(2) == 1;
            const int16_t n = int16_t(random.bounded(-3, 9));
            const double w = pick();
            const bool lowPass = random.bounded(2) == 1;
            const bool matches = n >= 1 && koef.size() == size_t(n) + 2 && isInd.size() == size_t(n) + 1;
            const double db = filter::AttenDb(w, n, lowPass, koef, isInd);
            QCOMPARE(std::isnan(db), !matches || std::isnan(w));
            QVERIFY(db != -Inf);
            const int16_t i = int16_t(random.bounded(-2, 9));
            const bool inside = i >= 1 && size_t(i) < koef.size() && size_t(i) < isInd.size();
            QCOMPARE(filter::ValueText(i, koef, isInd).isEmpty(), !inside);
        }
    }
};

int main(int argc, char **argv)
{
    return testsupport::runUnderEachLocale<tst_Attenuation>(argc, argv);
}
#include "tst_attenuation.moc"
