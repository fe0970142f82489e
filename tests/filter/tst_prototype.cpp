// The normalised prototypes against published tables and their own defining responses.
#include "filter/prototype.h"
#include "testsupport.h"

#include <QtTest>
#include <cmath>
#include <complex>

using testsupport::agreesTo;

namespace
{

// The transducer loss of the prototype between 1 ohm and its load, walked back from the load;
// a long ladder's voltage and current brought back by 2^-512 whenever they pass 2^512.
double lossDb(const filter::Prototype &p, double w)
{
    // Starts at the load with 1 V across it and 1/load A through it. It then walks the elements
    // from the last to the first, so v and i end up as the voltage and current at the ladder's
    // input that drive that load current.
    std::complex<double> v(1, 0);
    std::complex<double> i(1 / p.load, 0);
    int halvings = 0;
    // k runs from g.size() − 1 down to 0. The test reads k before the decrement, so the unsigned
    // index stops at 0 without being used after it wraps.
    for (size_t k = p.g.size(); k-- > 0;) {
        const std::complex<double> x(0, w * p.g[k]);
        // With seriesFirst the even indices g[0], g[2], … are series arms, which add jωg·i to the
        // voltage, and the odd ones are shunt arms, which add jωg·v to the current. Otherwise the
        // roles swap. For order 3 series-first, g1 and g3 are series and g2 is shunt.
        if ((k % 2 == 0) == p.seriesFirst)
            v += x * i;
        else
            i += x * v;
        // Both are scaled by the same power of two, which is exact in binary and leaves their
        // ratio unchanged. halvings keeps the total exponent taken out so the decibels can be put
        // back at the end.
        if (std::abs(v) + std::abs(i) > 0x1p512) {
            v *= 0x1p-512;
            i *= 0x1p-512;
            halvings += 512;
        }
    }
    // The source voltage behind 1 ohm is v + i, and the loss is |Vs|²·RL/4 against the available
    // power. At ω = 0 into 2 ohm: v = 1, i = 0.5, |1.5|²·2/4 = 1.125, giving 0.5115 dB. Into 1
    // ohm: |2|²/4 = 1, giving 0 dB. Every 512 halvings add 512·20·log10 2 dB back.
    return 10 * std::log10(std::norm(v + i) * p.load / 4) + 20 * halvings * std::log10(2.0);
}

// The Bessel response from its polynomial: S21 = θ(0)/θ(s).
double besselLossDb(const std::vector<long double> &c, double w)
{
    // Evaluates θ(jω) by Horner's rule in long double, with c[k] the coefficient of s^k. So c[0]
    // is θ(0), and the loss at ω = 0 comes out exactly 0 dB.
    std::complex<long double> s(0, w);
    std::complex<long double> theta = 0;
    for (size_t k = c.size(); k-- > 0;)
        theta = theta * s + c[k];
    return double(20 * std::log10(std::abs(theta) / c[0]));
}

} // namespace

// Each test slot has a matching _data slot whose rows QFETCH reads back by column name.
class tst_Prototype : public QObject
{
    Q_OBJECT
  private slots:
    void published_data()
    {
        // The g values are kept as the published strings, so each is checked to the digits the
        // table gives.
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("response");
        QTest::addColumn<double>("ripple");
        QTest::addColumn<double>("load");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<bool>("seriesFirst");
        QTest::addColumn<QString>("lossAtZero");
        // The Bessel rows' ripple, load and seriesFirst columns are never passed on: published()
        // builds them with BesselPrototype(n) alone.
        QTest::newRow("Bessel N=3") << 3 << "bessel" << 0.0 << 1.0
                                    << QStringList{"0.3374", "0.9705", "2.2034"} << true << "0.0000";
        QTest::newRow("Bessel N=5") << 5 << "bessel" << 0.0 << 1.0
                                    << QStringList{"0.1743", "0.5072", "0.8040", "1.1110", "2.2582"} << true
                                    << "0.0000";
        QTest::newRow("Bessel N=7") << 7 << "bessel" << 0.0 << 1.0
                                    << QStringList{"0.1106", "0.3259", "0.5249", "0.7020",
                                                   "0.8690", "1.1052", "2.2659"}
                                    << true << "0.0000";
        // lossAtZero is the mismatch alone, 10·log10((1 + r)²/4r). r = 2 gives 0.5115 dB, and r =
        // 3 and r = 1/3 both give 1.2494 dB.
        QTest::newRow("Chebyshev N=3 0.5 dB into 2")
            << 3 << "chebyshev" << 0.5 << 2.0 << QStringList{"2.9431", "0.6503", "2.1903"} << true
            << "0.5115";
        QTest::newRow("Chebyshev N=4 0.5 dB into 3")
            << 4 << "chebyshev" << 0.5 << 3.0 << QStringList{"3.6172", "0.6399", "4.1985", "0.3620"} << true
            << "1.2494";
        // Odd order between equal terminations: 0 dB at ω = 0, and the g values read the same from
        // either end.
        QTest::newRow("Chebyshev N=3 equal") << 3 << "chebyshev" << 0.5 << 1.0
                                             << QStringList{"1.5963", "1.0967", "1.5963"} << true << "0.0000";
        QTest::newRow("Butterworth N=3 equal")
            << 3 << "butterworth" << 0.0 << 1.0 << QStringList{"1.0000", "2.0000", "1.0000"} << true
            << "0.0000";
        QTest::newRow("Butterworth N=2 into 2")
            << 2 << "butterworth" << 0.0 << 2.0 << QStringList{"3.3461", "0.4483"} << true << "0.5115";
        // shunt-first asked for: an even order into a load above the source cannot, odd can
        QTest::newRow("Chebyshev N=4 into 3, shunt-first asked")
            << 4 << "chebyshev" << 0.5 << 3.0 << QStringList{"3.6172", "0.6399", "4.1985", "0.3620"} << true
            << "1.2494";
        // Into 1/3 the g values are the same as into 3, but shunt-first: the expected ladder is
        // the dual of the one into 3.
        QTest::newRow("Chebyshev N=4 into 1/3, shunt-first")
            << 4 << "chebyshev" << 0.5 << 1 / 3.0 << QStringList{"3.6172", "0.6399", "4.1985", "0.3620"}
            << false << "1.2494";
        // Odd order into 0.5: the shunt-first form asked for is kept.
        QTest::newRow("Chebyshev N=3 into 1/2, shunt-first")
            << 3 << "chebyshev" << 0.5 << 0.5 << QStringList{"2.9431", "0.6503", "2.1903"} << false
            << "0.5115";
    }
    void published()
    {
        QFETCH(int, n);
        QFETCH(QString, response);
        QFETCH(double, ripple);
        QFETCH(double, load);
        QFETCH(QStringList, values);
        QFETCH(bool, seriesFirst);
        QFETCH(QString, lossAtZero);
        // the shunt-first form asked for, wherever the row's name says so
        const bool askSeriesFirst = !QByteArray(QTest::currentDataTag()).contains("shunt-first");
        const filter::Prototype p =
            response == "bessel"
                ? filter::BesselPrototype(n)
                : filter::TerminatedPrototype(n, response == "chebyshev", ripple, load, askSeriesFirst);
        // Compared with the row's expected form, which may differ from the form that was asked
        // for.
        QCOMPARE(p.seriesFirst, seriesFirst);
        QVERIFY2(p.error.isEmpty(), qPrintable(p.error));
        QCOMPARE(int(p.g.size()), n);
        // Fuzzy comparison, because two of the rows' loads are the inexact 1/3.0.
        QVERIFY(qFuzzyCompare(p.load, load));
        // Messages number the elements g1 … gN, while the vector is indexed from 0.
        for (int k = 0; k < n; ++k)
            QVERIFY2(
                agreesTo(p.g[size_t(k)], values[k]),
                qPrintable(QStringLiteral("g%1 = %2, not %3").arg(k + 1).arg(p.g[size_t(k)]).arg(values[k])));
        // At ω = 0 every jωg term vanishes, so this checks only the load and the form chosen.
        QVERIFY2(agreesTo(lossDb(p, 0), lossAtZero), qPrintable(QString::number(lossDb(p, 0))));
    }

    // Every order: the ladder has the polynomial's response, 3.0103 dB at the cut-off, and
    // the flat delay the polynomial promises.
    void besselMatchesItsPolynomial_data()
    {
        QTest::addColumn<int>("n");
        // One row per order from 1 to 20.
        for (int n = 1; n <= 20; ++n)
            QTest::addRow("N=%d", n) << n;
    }
    void besselMatchesItsPolynomial()
    {
        QFETCH(int, n);
        const filter::Prototype p = filter::BesselPrototype(n);
        QVERIFY2(p.error.isEmpty(), qPrintable(p.error));
        const std::vector<long double> c = filter::BesselPolynomial(n);
        // The polynomial is normalised so that ω = 1 loses 10·log10 2 ≈ 3.0103 dB, here to 1e-12.
        QVERIFY(std::fabs(besselLossDb(c, 1) - 10 * std::log10(2.0)) < 1e-12);
        // The ladder must reach the same cut-off loss to the four decimals quoted.
        QVERIFY(std::fabs(lossDb(p, 1) - 3.0103) < 5e-5);
        for (double w : {0.05, 0.3, 0.7, 1.0, 1.5, 2.5, 4.0}) {
            const double want = besselLossDb(c, w);
            // The tolerance scales with 1 + want, so the deep losses of high orders at ω = 4 are
            // judged by relative error.
            QVERIFY2(std::fabs(lossDb(p, w) - want) < 1e-7 * (1 + want),
                     qPrintable(QStringLiteral("ω = %1: %2 dB, not %3").arg(w).arg(lossDb(p, w)).arg(want)));
        }
    }

    // Into another load the ladder has the polynomial's response plus the mismatch's loss
    // 10·log10((1 + r)²/4r), in the form asked for or, where that cannot reach the load, its
    // dual; every element above 0.
    void besselIntoAnyLoad_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<double>("load");
        QTest::addColumn<bool>("seriesFirst");
        // 10 orders × 6 loads × 2 forms gives 120 rows, with loads from 0.01 to 100 on both sides
        // of the source.
        for (int n : {1, 2, 3, 4, 5, 7, 10, 15, 20, 25})
            for (double load : {0.01, 0.5, 0.9, 1.5, 3.0, 100.0})
                for (bool seriesFirst : {true, false})
                    QTest::addRow("N=%d RL=%g %s", n, load, seriesFirst ? "series-first" : "shunt-first")
                        << n << load << seriesFirst;
    }
    void besselIntoAnyLoad()
    {
        QFETCH(int, n);
        QFETCH(double, load);
        QFETCH(bool, seriesFirst);
        const filter::Prototype p = filter::BesselPrototype(n, load, seriesFirst);
        QVERIFY2(p.error.isEmpty(), qPrintable(p.error));
        QCOMPARE(int(p.g.size()), n);
        // Exact comparison: the load must come back exactly as given.
        QCOMPARE(p.load, load);
        for (double g : p.g)
            QVERIFY(g > 0 && std::isfinite(g));
        // Load 3 gives 16/12, or 1.2494 dB. Load 100 gives 10201/400, about 14.07 dB.
        const double mismatch = 10 * std::log10((1 + load) * (1 + load) / (4 * load));
        const std::vector<long double> c = filter::BesselPolynomial(n);
        // ω = 0 is included. There the polynomial loses nothing, so the ladder must lose the
        // mismatch alone.
        for (double w : {0.0, 0.05, 0.3, 0.7, 1.0, 1.5, 2.5, 4.0}) {
            const double want = besselLossDb(c, w) + mismatch;
            QVERIFY2(std::fabs(lossDb(p, w) - want) < 1e-7 * (1 + want),
                     qPrintable(QStringLiteral("ω = %1: %2 dB, not %3").arg(w).arg(lossDb(p, w)).arg(want)));
        }
        // an odd order reaches any load either way round; the dual only where it must
        if (n % 2 == 1)
            QCOMPARE(p.seriesFirst, seriesFirst);
    }

    void terminatedMatchesItsResponse_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<bool>("chebyshev");
        QTest::addColumn<double>("load");
        for (int n : {1, 2, 3, 4, 5, 8, 9})
            for (bool chebyshev : {false, true})
                for (double load : {0.1, 0.5, 1.0, 4.0, 20.0}) {
                    // Skips even Chebyshev orders with loads between 0.4 and 2.5. At the 1 dB
                    // ripple used below, those loads fall inside the refused range (0.37598,
                    // 2.65972) tested last.
                    if (chebyshev && n % 2 == 0 && load > 0.4 && load < 2.5)
                        continue; // beyond reach (below)
                    QTest::addRow("N=%d %s RL=%g", n, chebyshev ? "Chebyshev" : "Butterworth", load)
                        << n << chebyshev << load;
                }
    }
    void terminatedMatchesItsResponse()
    {
        QFETCH(int, n);
        QFETCH(bool, chebyshev);
        QFETCH(double, load);
        // 1 dB ripple with series-first asked. Only the loss is checked here, not which form was
        // built.
        const filter::Prototype p = filter::TerminatedPrototype(n, chebyshev, 1.0, load, true);
        QVERIFY2(p.error.isEmpty(), qPrintable(p.error));
        for (double w : {0.0, 0.2, 0.6, 0.95, 1.0, 1.3, 3.0}) {
            // The closed-form loss for the same order, response, ripple and load at ω.
            const double want = filter::TerminatedLossDb(n, chebyshev, 1.0, load, w);
            QVERIFY(std::fabs(lossDb(p, w) - want) < 1e-9 * (1 + want));
        }
    }

    // Long ladders, whose stop band is beyond the doubles: made, and their loss the defining
    // one there too (the pass band to what the ladder's rounding allows).
    void longLadderMatchesItsResponse_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<bool>("chebyshev");
        QTest::addColumn<double>("load");
        // Orders up to 16383, whose stop-band loss exceeds the range of a double. lossDb's
        // rescaling keeps its walk finite.
        for (int n : {1001, 4001, 16383})
            for (bool chebyshev : {false, true})
                for (double load : {1.0, 4.0})
                    QTest::addRow("N=%d %s RL=%g", n, chebyshev ? "Chebyshev" : "Butterworth", load)
                        << n << chebyshev << load;
    }
    void longLadderMatchesItsResponse()
    {
        QFETCH(int, n);
        QFETCH(bool, chebyshev);
        QFETCH(double, load);
        const filter::Prototype p = filter::TerminatedPrototype(n, chebyshev, 0.5, load, true);
        QVERIFY2(p.error.isEmpty(), qPrintable(p.error));
        for (double w : {0.3, 0.95, 1.0, 1.3, 3.0}) {
            const double want = filter::TerminatedLossDb(n, chebyshev, 0.5, load, w);
            // want must itself be finite, so the closed form is tested at these orders too.
            QVERIFY2(std::isfinite(want) && std::fabs(lossDb(p, w) - want) < 1e-8 * (1 + want),
                     qPrintable(QStringLiteral("ω = %1: %2 dB, not %3").arg(w).arg(lossDb(p, w)).arg(want)));
        }
        // far out: T_N(ω) = (ω + √(ω² − 1))^N / 2 for Chebyshev, ω^N for Butterworth
        const double e2 = std::pow(10.0, 0.05) - 1;
        // The fraction of available power the bare mismatch passes. Load 4 gives 16/25 = 0.64.
        const double match = 4 * load / ((1 + load) * (1 + load));
        // At ω = 3, ω + √(ω² − 1) = 3 + √8, so T_N² ≈ (3 + √8)^{2N}/4 and ε²T²/match gives the
        // Chebyshev form. Butterworth's 1 + ω^{2N} is simply ω^{2N} there. At these orders the
        // dropped terms fall far below a double's precision.
        const double far = chebyshev
                               ? 20 * n * std::log10(3 + std::sqrt(8.0)) + 10 * std::log10(e2 / 4 / match)
                               : 20 * n * std::log10(3.0) - 10 * std::log10(match);
        // Checked relative to far itself, which runs to thousands of dB here.
        QVERIFY(std::fabs(filter::TerminatedLossDb(n, chebyshev, 0.5, load, 3.0) - far) < 1e-9 * far);
    }

    void evenChebyshevNearEqualLoadIsRefused_data()
    {
        QTest::addColumn<double>("load");
        QTest::addColumn<bool>("reachable");
        // 1 dB: ε² = 0.258925, nothing inside (0.37598, 2.65972)
        QTest::newRow("1") << 1.0 << false;
        // The rows sit on either side of each bound: 2.65 and 0.38 just inside, 2.67 and 0.37 just
        // outside.
        QTest::newRow("2.65") << 2.65 << false;
        QTest::newRow("0.38") << 0.38 << false;
        QTest::newRow("2.67") << 2.67 << true;
        QTest::newRow("0.37") << 0.37 << true;
    }
    void evenChebyshevNearEqualLoadIsRefused()
    {
        QFETCH(double, load);
        QFETCH(bool, reachable);
        // Order 4 at 1 dB ripple, series-first asked.
        const filter::Prototype p = filter::TerminatedPrototype(4, true, 1.0, load, true);
        QCOMPARE(p.error.isEmpty(), reachable);
        // A refusal leaves no elements, and a reachable load leaves no error.
        QCOMPARE(p.g.empty(), !reachable);
        if (!reachable)
            QVERIFY2(p.error.contains(QStringLiteral("2,6597")) || p.error.contains(QStringLiteral("2.6597")),
                     qPrintable(p.error));
    }
};

int main(int argc, char **argv)
{
    // The exit status is whatever testsupport::runUnderEachLocale returns for this class.
    return testsupport::runUnderEachLocale<tst_Prototype>(argc, argv);
}
#include "tst_prototype.moc"
