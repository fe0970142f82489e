// Synthesis: prototypes, element kinds, scaling, units, and the inputs that hold no design.
#include "filter/ladder.h"
#include "testsupport.h"

#include <QtTest>
#include <cmath>
#include <limits>

using filter::DesignInputs;
using filter::IsIndArray;
using filter::KoefArray;
using testsupport::agreesTo;

Q_DECLARE_METATYPE(DesignInputs)

namespace
{

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

DesignInputs design(int16_t n, bool butterworth, bool lowPass, bool inductorFirst, double r, double f,
                    int16_t unit, float ripple = 1)
{
    DesignInputs in;
    in.n = n;
    in.butterworth = butterworth;
    in.lowPass = lowPass;
    in.inductorFirst = inductorFirst;
    in.r = r;
    in.f = f;
    in.unit = unit;
    in.ripple = ripple;
    return in;
}

// Compares every cell with the values given, each to its own digits.
void compareToDigits(const KoefArray &koef, const QStringList &expected)
{
    QCOMPARE(int(koef.size()), int(expected.size()));
    for (int i = 0; i < expected.size(); ++i)
        QVERIFY2(agreesTo(koef[size_t(i)], expected[i]),
                 qPrintable(QStringLiteral("Koef(%1) = %2, expected %3")
                                .arg(i)
                                .arg(koef[size_t(i)], 0, 'g', 17)
                                .arg(expected[i])));
}

} // namespace

class tst_Ladder : public QObject
{
    Q_OBJECT
  private slots:
    void butterworthPrototype_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<QStringList>("koef");
        QTest::newRow("N=1") << 1 << QStringList{"1", "2", "1"};
        QTest::newRow("N=3") << 3 << QStringList{"1", "1", "2", "1", "1"};
        QTest::newRow("N=5") << 5 << QStringList{"1", "0.6180", "1.6180", "2", "1.6180", "0.6180", "1"};
    }
    void butterworthPrototype()
    {
        QFETCH(int, n);
        QFETCH(QStringList, koef);
        KoefArray k(size_t(n) + 2, 0.0);
        filter::NormBat(k, int16_t(n));
        compareToDigits(k, koef);
    }

    void chebyshevPrototype_data()
    {
        QTest::addColumn<float>("ripple");
        QTest::addColumn<int>("n");
        QTest::addColumn<QStringList>("koef");
        QTest::newRow("1 dB N=1") << 1.0f << 1 << QStringList{"1", "1.0178", "1"};
        QTest::newRow("1 dB N=2") << 1.0f << 2 << QStringList{"1", "1.8220", "0.6850", "2.6599"};
        QTest::newRow("1 dB N=4") << 1.0f << 4
                                  << QStringList{"1", "2.0991", "1.0644", "2.8312", "0.7892", "2.6599"};
        QTest::newRow("1 dB N=5") << 1.0f << 5
                                  << QStringList{"1", "2.1350", "1.0911", "3.0010", "1.0911", "2.1350", "1"};
        QTest::newRow("0.5 dB N=2") << 0.5f << 2 << QStringList{"1", "1.4029", "0.7071", "1.9841"};
        QTest::newRow("0.5 dB N=3") << 0.5f << 3 << QStringList{"1", "1.5963", "1.0967", "1.5963", "1"};
    }
    void chebyshevPrototype()
    {
        QFETCH(float, ripple);
        QFETCH(int, n);
        QFETCH(QStringList, koef);
        KoefArray k(size_t(n) + 2, 0.0);
        filter::NormCheb(k, int16_t(n), ripple);
        compareToDigits(k, koef);
    }

    // The constant 17.37 (not 40/ln 10) is what sets the last digit of these values.
    void chebyshevUsesTheConstant1737()
    {
        KoefArray k(3, 0.0);
        filter::NormCheb(k, 1, 1.0f);
        const double beta = std::log(1 / std::tanh(1.0 / 17.37));
        QVERIFY(std::fabs(k[1] - 2 / std::sinh(beta / 2)) < 1e-12);
        const double betaExact = std::log(1 / std::tanh(1.0 / (40 / std::log(10.0))));
        QVERIFY(std::fabs(k[1] - 2 / std::sinh(betaExact / 2)) > 1e-6);
    }

    // 0.1 dB enters as the single-precision 0.100000001490116, not as the double 0.1.
    void rippleIsSinglePrecision()
    {
        QCOMPARE(QString::number(double(0.1f), 'g', 15), QStringLiteral("0.100000001490116"));
        const DesignInputs in = design(1, false, true, true, 1, 1 / (2 * filter::Pi), 2, 0.1f);
        KoefArray k;
        IsIndArray ind;
        QVERIFY(filter::Calculate(in, k, ind));
        const auto g1 = [](double ripple) {
            const double beta = std::log(1 / std::tanh(ripple / 17.37));
            return 2 / std::sinh(beta / 2);
        };
        QVERIFY(std::fabs(k[1] / g1(0.100000001490116) - 1) < 1e-12);
        QVERIFY(std::fabs(k[1] / g1(0.1) - 1) > 1e-9);
    }

    void scaledDesign_data()
    {
        QTest::addColumn<DesignInputs>("in");
        QTest::addColumn<QStringList>("koef");
        QTest::addColumn<QList<bool>>("isInd");
        QTest::newRow("Butterworth N=3 low-pass L first 75 ohm 50 MHz")
            << design(3, true, true, true, 75, 50, 0)
            << QStringList{"75", "2.387e-7", "8.488e-11", "2.387e-7", "75"} << QList<bool>{true, false, true};
        QTest::newRow("Butterworth N=3 high-pass C first 75 ohm 50 MHz")
            << design(3, true, false, false, 75, 50, 0)
            << QStringList{"75", "4.244e-11", "1.194e-7", "4.244e-11", "75"}
            << QList<bool>{false, true, false};
        QTest::newRow("Butterworth N=3 low-pass L first 50 ohm 15 kHz")
            << design(3, true, true, true, 50, 15, 1)
            << QStringList{"50", "5.305e-4", "4.244e-7", "5.305e-4", "50"} << QList<bool>{true, false, true};
        QTest::newRow("Chebyshev 1 dB N=4 low-pass 75 ohm 50 MHz")
            << design(4, false, true, true, 75, 50, 0)
            << QStringList{"75", "5.011e-7", "4.518e-11", "6.759e-7", "3.349e-11", "199.4896"}
            << QList<bool>{true, false, true, false};
        QTest::newRow("Chebyshev 1 dB N=4 high-pass 75 ohm 50 MHz")
            << design(4, false, false, false, 75, 50, 0)
            << QStringList{"75", "2.022e-11", "2.243e-7", "1.499e-11", "3.025e-7", "199.4896"}
            << QList<bool>{false, true, false, true};
        QTest::newRow("Chebyshev 1 dB N=5 odd: load equals R")
            << design(5, false, true, true, 75, 50, 0)
            << QStringList{"75", "5.097e-7", "4.631e-11", "7.164e-7", "4.631e-11", "5.097e-7", "75"}
            << QList<bool>{true, false, true, false, true};
        QTest::newRow("Butterworth N=1 L first: one kind, three values")
            << design(1, true, true, true, 50, 1, 2) << QStringList{"50", "15.92", "50"} << QList<bool>{true};
        QTest::newRow("Butterworth N=4 C first alternates")
            << design(4, true, true, false, 50, 1, 1)
            << QStringList{"50", "2.436e-6", "1.470e-2", "5.882e-6", "6.091e-3", "50"}
            << QList<bool>{false, true, false, true};
    }
    void scaledDesign()
    {
        QFETCH(DesignInputs, in);
        QFETCH(QStringList, koef);
        QFETCH(QList<bool>, isInd);
        KoefArray k{7, 7, 7}; // whatever was there before is discarded
        IsIndArray ind(40, true);
        QVERIFY(filter::Calculate(in, k, ind));
        compareToDigits(k, koef);
        QCOMPARE(int(ind.size()), isInd.size() + 1); // index 0 unused
        QCOMPARE(bool(ind[0]), false);
        for (int i = 0; i < isInd.size(); ++i)
            QCOMPARE(bool(ind[size_t(i) + 1]), isInd[i]);
    }

    void oddChebyshevLoadIsExactlyR()
    {
        KoefArray k;
        IsIndArray ind;
        QVERIFY(filter::Calculate(design(7, false, false, false, 68, 3, 1, 0.25f), k, ind));
        QCOMPARE(k[8], 68.0);
    }

    void loadResistanceText()
    {
        KoefArray k;
        IsIndArray ind;
        QVERIFY(filter::Calculate(design(4, false, true, true, 75, 50, 0), k, ind));
        const auto caption = [](const char *number) {
            return QStringLiteral("R вых. = ") + testsupport::localised(QString::fromLatin1(number)) +
                   QStringLiteral(" Ом");
        };
        QCOMPARE(filter::LoadResistanceText(k[5]), caption("199.49"));
        // a half to the even neighbour, and no group separator
        QCOMPARE(filter::LoadResistanceText(2457.125), caption("2457.12"));
        QCOMPARE(filter::LoadResistanceText(50), QStringLiteral("R вых. = 50 Ом"));
    }

    void units_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("unit");
        QTest::addColumn<double>("hz");
        QTest::newRow("50 MHz") << 50.0 << 0 << 5e7;
        QTest::newRow("15 kHz") << 15.0 << 1 << 15000.0;
        QTest::newRow("7 Hz") << 7.0 << 2 << 7.0;
    }
    void units()
    {
        QFETCH(double, value);
        QFETCH(int, unit);
        QFETCH(double, hz);
        QVERIFY(filter::FreqHz(value, int16_t(unit)) == hz);
    }

    void omegaUsesFifteenDigitPi()
    {
        QVERIFY(filter::Pi == 3.14159265358979);
        QVERIFY(agreesTo(filter::Omega(50, 0), QStringLiteral("314159265.358979")));
        QVERIFY(filter::Omega(50, 0) == 5e7 * 2 * 3.14159265358979);
        QVERIFY(filter::Omega(50, 0) != 5e7 * 2 * M_PI);
    }

    void isEven_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<bool>("even");
        for (int n : {-32768, -3, -2, 0, 1, 2, 7, 16382, 16383, 32767})
            QTest::addRow("%d", n) << n << (n % 2 == 0);
    }
    void isEven()
    {
        QFETCH(int, n);
        QFETCH(bool, even);
        QCOMPARE(filter::IsEven(int16_t(n)), even);
    }

    // Inputs outside the working range hold no design at all: empty arrays, false.
    void inputsWithoutDesign_data()
    {
        QTest::addColumn<DesignInputs>("in");
        QTest::newRow("N=0") << design(0, true, true, true, 50, 15, 1);
        QTest::newRow("N=-1") << design(-1, true, true, true, 50, 15, 1);
        QTest::newRow("N=16384") << design(16384, true, true, true, 50, 15, 1);
        QTest::newRow("N=32767") << design(32767, false, true, true, 50, 15, 1);
        QTest::newRow("N=-32768") << design(-32768, true, true, true, 50, 15, 1);
        QTest::newRow("ripple 0") << design(3, false, true, true, 50, 15, 1, 0);
        QTest::newRow("ripple -1") << design(3, false, true, true, 50, 15, 1, -1);
        QTest::newRow("ripple 9e-16") << design(3, false, true, true, 50, 15, 1, 9e-16f);
        QTest::newRow("ripple 400") << design(3, false, true, true, 50, 15, 1, 400);
        QTest::newRow("ripple NaN") << design(4, false, true, true, 50, 15, 1, float(NaN));
        QTest::newRow("ripple inf") << design(4, false, true, true, 50, 15, 1, float(Inf));
        QTest::newRow("R 0") << design(3, true, true, true, 0, 15, 1);
        QTest::newRow("R -50") << design(3, true, true, true, -50, 15, 1);
        QTest::newRow("R NaN") << design(3, true, true, true, NaN, 15, 1);
        QTest::newRow("R inf") << design(3, true, true, true, Inf, 15, 1);
        QTest::newRow("f 0") << design(3, true, false, true, 50, 0, 1);
        QTest::newRow("f -15") << design(3, true, true, true, 50, -15, 1);
        QTest::newRow("f inf") << design(3, true, true, true, 50, Inf, 1);
        QTest::newRow("unit 3") << design(3, true, true, true, 50, 15, 3);
        QTest::newRow("unit -1") << design(3, true, true, true, 50, 15, -1);
        QTest::newRow("unit 32767") << design(3, true, true, true, 50, 15, 32767);
        QTest::newRow("L beyond double range") << design(3, true, true, true, 1e300, 1e-300, 2);
        QTest::newRow("C below double range") << design(3, true, true, true, 1e300, 1e300, 0);
        QTest::newRow("load beyond double range") << design(2, false, true, true, 1.7e308, 1, 2, 1);
        QTest::newRow("cut-off beyond double range") << design(3, true, true, true, 50, 1e303, 0);
    }
    void inputsWithoutDesign()
    {
        QFETCH(DesignInputs, in);
        KoefArray k{1, 2, 3};
        IsIndArray ind{false, true};
        QVERIFY(!filter::Calculate(in, k, ind));
        QVERIFY(k.empty());
        QVERIFY(ind.empty());
    }

    void largestOrderHoldsADesign()
    {
        KoefArray k;
        IsIndArray ind;
        const DesignInputs in = design(filter::MaxOrder, false, true, true, 50, 15, 1, 1);
        QVERIFY(filter::Calculate(in, k, ind));
        QCOMPARE(int(k.size()), 16385);
        QCOMPARE(int(ind.size()), 16384);
        QCOMPARE(bool(ind[16383]), true); // odd position of an inductor-first ladder
        QCOMPARE(k[16384], 50.0);         // odd order: the load is R
        for (double v : k)
            QVERIFY(std::isfinite(v) && v > 0);
    }

    // The working range of the Chebyshev ripple, as the input check uses it.
    void prototypeIsSound_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<bool>("butterworth");
        QTest::addColumn<float>("ripple");
        QTest::addColumn<bool>("sound");
        QTest::newRow("N=1 1e-15 dB") << 1 << false << 1e-15f << true;
        QTest::newRow("N=1 9.6e-16 dB") << 1 << false << 9.6e-16f << false;
        QTest::newRow("N=16383 1e-15 dB") << 16383 << false << 1e-15f << true;
        QTest::newRow("N=16383 9.6e-16 dB") << 16383 << false << 9.6e-16f << false;
        QTest::newRow("N=1 325.0 dB") << 1 << false << 325.0f << true;
        QTest::newRow("N=1 325.1 dB") << 1 << false << 325.1f << false;
        QTest::newRow("N=10 303.3 dB") << 10 << false << 303.3f << true;
        QTest::newRow("N=10 303.4 dB") << 10 << false << 303.4f << false;
        QTest::newRow("N=100 284.9 dB") << 100 << false << 284.9f << true;
        QTest::newRow("N=100 285.0 dB") << 100 << false << 285.0f << false;
        QTest::newRow("N=16383 240.8 dB") << 16383 << false << 240.8f << true;
        QTest::newRow("N=16383 240.9 dB") << 16383 << false << 240.9f << false;
        QTest::newRow("N=4 1 dB") << 4 << false << 1.0f << true;
        QTest::newRow("N=4 0 dB") << 4 << false << 0.0f << false;
        QTest::newRow("N=4 -1 dB") << 4 << false << -1.0f << false;
        QTest::newRow("N=4 NaN") << 4 << false << float(NaN) << false;
        QTest::newRow("Butterworth ignores the ripple") << 4 << true << 0.0f << true;
        QTest::newRow("Butterworth N=16383") << 16383 << true << 1.0f << true;
        QTest::newRow("N=0") << 0 << true << 1.0f << false;
        QTest::newRow("N=16384") << 16384 << false << 1.0f << false;
        QTest::newRow("N=-5") << -5 << false << 1.0f << false;
    }
    void prototypeIsSound()
    {
        QFETCH(int, n);
        QFETCH(bool, butterworth);
        QFETCH(float, ripple);
        QFETCH(bool, sound);
        QCOMPARE(filter::PrototypeIsSound(int16_t(n), butterworth, ripple), sound);
    }

    // The steps on arrays too small for the order leave them untouched.
    void stepsIgnoreArraysTooSmall()
    {
        KoefArray k{5, 5, 5};
        IsIndArray ind{false, false};
        filter::ElementKinds(ind, 3, true);
        filter::NormBat(k, 3);
        filter::NormCheb(k, 3, 1);
        filter::Denorm(k, ind, 3, true, 50, 1);
        QCOMPARE(k, (KoefArray{5, 5, 5}));
        QCOMPARE(ind, (IsIndArray{false, false}));
    }
};

int main(int argc, char **argv)
{
    return testsupport::runUnderEachLocale<tst_Ladder>(argc, argv);
}
#include "tst_ladder.moc"
