// Designs of every kind from the plain inputs: the published examples, the classic designs
// unchanged, the general ladder's loss against an independent chain-matrix calculation, the
// losses, the warnings and the refusals.
#include "chainmatrix.h"
#include "filter/attencurve.h"
#include "filter/eseries.h"
#include "filter/numbers.h"
#include "filter/onepart.h"
#include "filter/prototype.h"
#include "filter/response.h"
#include "filter/synthesis.h"
#include "filter/tolerance.h"
#include "testsupport.h"

#include <QtTest>
#include <cmath>
#include <complex>

using filter::Arm;
using filter::DesignRequest;
using filter::FilterType;
using filter::Part;
using filter::ResponseType;
using testsupport::agreesTo;

// Registered so these types can be test-data columns and be read back with QFETCH.
Q_DECLARE_METATYPE(filter::FilterType)
Q_DECLARE_METATYPE(filter::ResponseType)
Q_DECLARE_METATYPE(filter::DesignRequest)
using LossTable = QList<QPair<double, double>>; // Hz, dB
// The alias lets the macro take a template whose comma would otherwise split its argument. Each
// entry is a frequency in Hz and the expected loss in dB.
Q_DECLARE_METATYPE(LossTable)

namespace
{

// The worked example: Chebyshev order 3, 0.5 dB, 50 ohm, 10 MHz centre, 1 MHz wide, capacitor
// first. The ladder therefore opens with a shunt resonator.
DesignRequest exampleBandPass()
{
    DesignRequest r;
    r.type = FilterType::BandPass;
    r.response = ResponseType::Chebyshev;
    r.n = 3;
    r.rippleDb = 0.5;
    r.sourceOhms = 50;
    r.centerHz = 10e6;
    r.bandwidthHz = 1e6;
    r.inductorFirst = false;
    return r;
}

// Stops the whole run with qFatal and the outcome's error when no design is made. Only tests that
// expect a design use it; refusals call MakeDesign directly.
filter::Design made(const DesignRequest &r)
{
    const filter::DesignOutcome o = filter::MakeDesign(r);
    if (!o.design)
        qFatal("no design: %s", qPrintable(o.error));
    return *o.design;
}

// The example's figures were worked from the table's rounded g values (1.5963, 1.0967): they
// agree with the exact ones to 3e-5 relative.
bool nearTable(double actual, double given)
{
    // Relative agreement within 3e-5, the most the table's rounded g values move the results.
    return std::fabs(actual / given - 1) < 3e-5;
}

// AttenDb takes angular frequency, so Hz is multiplied by 2π first.
double lossAtHz(const filter::Design &d, double hz)
{
    return filter::AttenDb(d, (hz * 2) * filter::Pi);
}

} // namespace

class tst_Synthesis : public QObject
{
    Q_OBJECT
  private slots:
    void bandPassExample_data()
    {
        QTest::addColumn<bool>("byEdges");
        QTest::newRow("centre and bandwidth") << false;
        QTest::newRow("two edges") << true;
    }
    void bandPassExample()
    {
        QFETCH(bool, byEdges);
        DesignRequest r = exampleBandPass();
        // Clears centre and width so only the edges describe the band. BandEdges fills them in
        // from 10 MHz and 1 MHz, and both rows must give the same ladder.
        if (byEdges) {
            r.centerHz = r.bandwidthHz = 0;
            filter::BandEdges(10e6, 1e6, r.lowerHz, r.upperHz);
        }
        const filter::Design d = made(r);
        // A band-pass ladder is not the classic calculation. Each of the three prototype elements
        // becomes one resonator branch.
        QVERIFY(!d.classic());
        QCOMPARE(d.branches().size(), size_t(3));
        const filter::Branch &shunt = d.branches()[0];
        const filter::Branch &series = d.branches()[1];
        QCOMPARE(shunt.arm, Arm::Shunt);
        QCOMPARE(shunt.part, Part::ParallelLC);
        QCOMPARE(series.arm, Arm::Series);
        QCOMPARE(series.part, Part::SeriesLC);
        // Shunt parallel LC of 5.0812 nF with 49.851 nH, and series LC of 8.7273 µH with 29.024
        // pF, each within 3e-5 of the table.
        QVERIFY2(nearTable(shunt.c, 5.0812e-9), qPrintable(QString::number(shunt.c)));
        QVERIFY(nearTable(shunt.l, 49.851e-9));
        QVERIFY(nearTable(series.l, 8.7273e-6));
        QVERIFY(nearTable(series.c, 29.024e-12));
        // and the exact closed form's
        QVERIFY(agreesTo(shunt.c * 1e9, "5.08112"));
        QVERIFY(agreesTo(series.l * 1e6, "8.72720"));
        // The third branch repeats the first, because the odd equal-load Chebyshev has g1 = g3.
        QCOMPARE(d.branches()[2].c, shunt.c);
        // The edges are 9.512492 and 10.512492 MHz: 1 MHz apart, with a product of 100 (MHz)², the
        // centre squared.
        QVERIFY(agreesTo(d.info().lowerHz / 1e6, "9.512492"));
        QVERIFY(agreesTo(d.info().upperHz / 1e6, "10.512492"));
        QVERIFY(qFuzzyCompare(d.info().centerHz, 10e6));
        // Each edge loses exactly the 0.5 dB ripple.
        QVERIFY(agreesTo(lossAtHz(d, d.info().lowerHz), "0.500"));
        QVERIFY(agreesTo(lossAtHz(d, d.info().upperHz), "0.500"));
        // 5 MHz × 20 MHz is the centre squared, so both map to the same prototype frequency and
        // lose the same 73.442 dB.
        QVERIFY(agreesTo(lossAtHz(d, 5e6), "73.442"));
        QVERIFY(agreesTo(lossAtHz(d, 20e6), "73.442"));
        // With no load given, the load equals the 50 ohm source.
        QCOMPARE(d.loadOhms(), 50.0);
        // 8.7273 µH against 49.851 nH: 175:1
        QCOMPARE(d.info().warnings.size(), 1);
        // The single warning names the inductance ratio, 8.7273 µH to 49.851 nH ≈ 175:1, and must
        // hold the expected word literally.
        QVERIFY(d.info().warnings[0].contains(QStringLiteral("175:1")));
        QVERIFY(d.info().warnings[0].contains(QStringLiteral("индуктивности")));
    }

    // Any order the box takes: a long band's ladder is made, and its edges hold the response
    // (the pass band's ripple, the stop band's depth at them for a band-stop).
    void longBands_data()
    {
        // Orders 1001 and 16383, each built as band-pass and as band-stop.
        QTest::addColumn<int>("n");
        QTest::addColumn<int>("type");
        for (int n : {1001, 16383}) {
            QTest::addRow("band-pass N=%d", n) << n << int(FilterType::BandPass);
            QTest::addRow("band-stop N=%d", n) << n << int(FilterType::BandStop);
        }
    }
    void longBands()
    {
        QFETCH(int, n);
        QFETCH(int, type);
        DesignRequest r = exampleBandPass(); // Chebyshev 0.5 dB, 10 MHz, 1 MHz wide
        r.type = FilterType(type);
        // The order is narrowed to int16_t, and 16383 fits.
        r.n = int16_t(n);
        // 4 MHz wide in place of the example's 1 MHz.
        r.bandwidthHz = 4e6;
        const filter::DesignOutcome o = filter::MakeDesign(r);
        QVERIFY2(o.design, qPrintable(o.error));
        // One branch per prototype element.
        QCOMPARE(o.design->branches().size(), size_t(n));
        const bool pass = r.type == FilterType::BandPass;
        for (double edge : {o.design->info().lowerHz, o.design->info().upperHz}) {
            const double loss = lossAtHz(*o.design, edge);
            // For both types, each band edge loses the 0.5 dB ripple to within 1e-6 dB, even at
            // these orders.
            QVERIFY2(std::fabs(loss - 0.5) < 1e-6, qPrintable(QString::number(loss)));
            // and in the stop band, deep (infinite where no power is left in a double)
            const double beyond = lossAtHz(*o.design, pass ? edge * (edge < 10e6 ? 0.5 : 2) : 10e6);
            QVERIFY2(beyond > 1000, qPrintable(QString::number(beyond)));
        }
    }

    // The spread of the parts grows for a band too narrow and for one too wide: the warning
    // says which, and shows the spread above its bound however close to it.
    void bandSpreadWarning_data()
    {
        QTest::addColumn<double>("lowerHz");
        QTest::addColumn<double>("upperHz");
        QTest::addColumn<QString>("says");
        // says is a fragment the warning must contain anywhere; advice is the text it must end
        // with.
        QTest::addColumn<QString>("advice"); // how the warning ends
        // a narrow band-pass points to the coupled resonators, which stay buildable there
        QTest::newRow("narrow") << 9.5e6 << 10.5e6
                                << QStringLiteral("слишком узкая для этой лестничной схемы: отношение")
                                << QStringLiteral("«Связанные резонаторы» (--topology coupled).");
        QTest::newRow("wide") << 1e6 << 1e9 << QStringLiteral("слишком широкая")
                              << QStringLiteral("Лучше подойдут отдельные фильтры нижних и верхних частот.");
        // centre 10 MHz, 1414 kHz wide: the spread is 100.03:1
        double lower = 0, upper = 0;
        // Edges for a 10 MHz centre and 1414 kHz width. The expected spread is formatted with
        // NumberText, so it matches however the warning writes 100.03.
        filter::BandEdges(10e6, 1414e3, lower, upper);
        QTest::newRow("just above the bound")
            << lower << upper << filter::NumberText(100.03) + QStringLiteral(":1 (больше 100:1)")
            << QStringLiteral("(--topology coupled).");
    }
    void bandSpreadWarning()
    {
        QFETCH(double, lowerHz);
        QFETCH(double, upperHz);
        QFETCH(QString, says);
        QFETCH(QString, advice);
        // Only the type and the edges are set; every other field keeps its default.
        DesignRequest r;
        r.type = FilterType::BandPass;
        r.lowerHz = lowerHz;
        r.upperHz = upperHz;
        const filter::Design d = made(r);
        // Exactly one warning, containing the fragment and ending with the advice.
        QCOMPARE(d.info().warnings.size(), 1);
        QVERIFY2(d.info().warnings[0].contains(says), qPrintable(d.info().warnings[0]));
        QVERIFY2(d.info().warnings[0].endsWith(advice), qPrintable(d.info().warnings[0]));
    }

    void wideBandHasNoWarning()
    {
        DesignRequest r = exampleBandPass();
        // 8 MHz wide about 10 MHz is neither too narrow nor too wide, for band-pass or band-stop.
        r.bandwidthHz = 8e6;
        QVERIFY(made(r).info().warnings.isEmpty());
        r.type = FilterType::BandStop;
        QVERIFY(made(r).info().warnings.isEmpty());
    }

    // Without a load, Q or another arrangement, the classic calculation, bit for bit.
    void classicDesignsAreTheClassicCalculation_data()
    {
        QTest::addColumn<bool>("lowPass");
        QTest::addColumn<bool>("butterworth");
        QTest::addColumn<bool>("inductorFirst");
        QTest::addColumn<int>("n");
        // 2 types × 2 responses × orders 1, 4 and 7 gives 12 rows.
        for (bool lowPass : {true, false})
            for (bool butterworth : {true, false})
                for (int n : {1, 4, 7}) {
                    // The first part follows a fixed rule per row. Even Butterworth orders and
                    // every Chebyshev low-pass start with an inductor; odd Butterworth orders and
                    // Chebyshev high-pass start with a capacitor.
                    QTest::addRow("%s %s N=%d", lowPass ? "low" : "high",
                                  butterworth ? "Butterworth" : "Chebyshev", n)
                        << lowPass << butterworth << (butterworth ? n % 2 == 0 : lowPass) << n;
                }
    }
    void classicDesignsAreTheClassicCalculation()
    {
        QFETCH(bool, lowPass);
        QFETCH(bool, butterworth);
        QFETCH(bool, inductorFirst);
        QFETCH(int, n);
        DesignRequest r;
        r.type = lowPass ? FilterType::LowPass : FilterType::HighPass;
        r.response = butterworth ? ResponseType::Butterworth : ResponseType::Chebyshev;
        r.n = n;
        // The float literal carries the single-precision value, the same one handed to
        // testsupport::inputs below, so both paths start from the same ripple.
        r.rippleDb = 0.7f; // as a single-precision box reads it
        r.cutoff = 12.5;
        r.unit = 0;
        r.sourceOhms = 75;
        r.inductorFirst = inductorFirst;
        const filter::Design d = made(r);
        // The same inputs sent through testsupport's classic path, which is the reference the
        // general request must equal.
        const filter::DesignInputs in =
            testsupport::inputs(lowPass, butterworth, inductorFirst, n, 0.7f, 12.5, 0, 75);
        const filter::Design classic = testsupport::makeDesign(in);
        // With no load, Q or rearrangement, the design must be classic and produce the same koef
        // and isInd.
        QVERIFY(d.classic());
        QCOMPARE(d.koef(), classic.koef());
        QCOMPARE(d.isInd(), classic.isInd());
        QCOMPARE(d.branches().size(), size_t(n));
        // At 1, 12.5 and 30 MHz the loss must equal the classic AttenDb overload fed the classic
        // coefficients.
        for (double f : {1e6, 12.5e6, 30e6})
            QCOMPARE(lossAtHz(d, f),
                     filter::AttenDb((f * 2) * filter::Pi, in.n, lowPass, classic.koef(), classic.isInd()));
    }

    // Every kind of branch, with and without losses: the walk against the chain matrix.
    void lossMatchesTheChainMatrix_data()
    {
        QTest::addColumn<FilterType>("type");
        QTest::addColumn<ResponseType>("response");
        QTest::addColumn<double>("load");
        QTest::addColumn<double>("q");
        QTest::addColumn<bool>("inductorFirst");
        // 4 types × Q of 0 and 40 × both first parts × 3 responses gives 48 rows. Bessel rows pass
        // load 0, which leaves the load unset.
        const FilterType types[] = {FilterType::LowPass, FilterType::HighPass, FilterType::BandPass,
                                    FilterType::BandStop};
        const char *typeNames[] = {"low", "high", "band-pass", "band-stop"};
        for (int t = 0; t < 4; ++t)
            for (double q : {0.0, 40.0})
                for (bool inductorFirst : {true, false}) {
                    QTest::addRow("%s Chebyshev into 120 Q=%g %s", typeNames[t], q, inductorFirst ? "L" : "C")
                        << types[t] << ResponseType::Chebyshev << 120.0 << q << inductorFirst;
                    QTest::addRow("%s Bessel Q=%g %s", typeNames[t], q, inductorFirst ? "L" : "C")
                        << types[t] << ResponseType::Bessel << 0.0 << q << inductorFirst;
                    QTest::addRow("%s Butterworth into 20 Q=%g %s", typeNames[t], q,
                                  inductorFirst ? "L" : "C")
                        << types[t] << ResponseType::Butterworth << 20.0 << q << inductorFirst;
                }
    }
    void lossMatchesTheChainMatrix()
    {
        QFETCH(FilterType, type);
        QFETCH(ResponseType, response);
        QFETCH(double, load);
        QFETCH(double, q);
        QFETCH(bool, inductorFirst);
        DesignRequest r;
        r.type = type;
        r.response = response;
        // Cut-off 3 with unit 0 is 3 MHz, as anyLoadLowPass's 1 → 2π·1e6 shows. The band fields
        // centre on the same 3 MHz, so every type's reference is 3 MHz.
        r.n = 5;
        r.rippleDb = 0.25;
        r.cutoff = 3;
        r.unit = 0;
        r.centerHz = 3e6;
        r.bandwidthHz = 1.5e6;
        r.loadOhms = load;
        r.qInductor = q;
        // Capacitor Q is twice the inductor Q; both are 0 in the lossless rows.
        r.qCapacitor = 2 * q;
        r.inductorFirst = inductorFirst;
        const filter::Design d = made(r);
        QVERIFY(!d.classic());
        // A branch is lossy exactly when a Q was given.
        QCOMPARE(d.net().branches.front().lossy(), q > 0);
        if (load > 0)
            QCOMPARE(d.loadOhms(), load);
        // Log-spaced from 50 kHz by steps of 1.17 up to 12 MHz, about 29 points across pass and
        // stop bands.
        for (double f = 0.05e6; f < 12e6; f *= 1.17) {
            // referenceLossDb is the chain-matrix calculation from chainmatrix.h, made without the
            // design's own loss walk.
            const double want = referenceLossDb(d, f);
            if (want > 300)
                continue; // at a notch only a few digits survive either way
            // Agreement to 1e-9 relative to 1 + want.
            QVERIFY2(std::fabs(lossAtHz(d, f) - want) < 1e-9 * (1 + want),
                     qPrintable(QStringLiteral("%1 Hz: %2, not %3").arg(f).arg(lossAtHz(d, f)).arg(want)));
        }
        // the losses' share at the reference frequency, as reported
        QCOMPARE(d.info().referenceHz, 3e6);
        // The reported reference loss must equal AttenDb at 3 MHz.
        QCOMPARE(d.info().referenceLossDb, lossAtHz(d, 3e6));
        const bool notch = type == FilterType::BandStop;
        // With losses, dissipation adds more than 0.01 dB at the reference. The exception is
        // band-stop, whose 3 MHz reference is its notch and reports 0. Without losses it is
        // exactly 0.
        QCOMPARE(d.info().dissipationLossDb > 0.01, q > 0 && !notch);
        QCOMPARE(d.info().dissipationLossDb == 0, q == 0 || notch);
        if (notch && q > 0)
            QVERIFY(d.info().referenceLossDb > 20 && d.info().referenceLossDb < 200); // finite with losses
        // blocked or passed at 0 Hz, as the type says
        const double dc = filter::AttenDb(d, 0.0);
        // High-pass and band-pass give exactly infinity there. Low-pass and band-stop must match
        // the chain matrix at 1 mHz to 1e-6 dB.
        if (type == FilterType::HighPass || type == FilterType::BandPass)
            QCOMPARE(dc, INFINITY);
        else
            QVERIFY(std::fabs(dc - referenceLossDb(d, 1e-3)) < 1e-6);
        // A NaN frequency gives NaN back.
        QVERIFY(std::isnan(filter::AttenDb(d, NAN)));
    }

    void lossesAreFixedAtTheReference()
    {
        // The example band-pass with inductor Q 100 and capacitor Q 400.
        DesignRequest r = exampleBandPass();
        r.qInductor = 100;
        r.qCapacitor = 400;
        const filter::Design d = made(r);
        // The 10 MHz centre in rad/s, the frequency every loss resistor is fixed at.
        const double w0 = 2 * filter::Pi * 10e6;
        for (const filter::Branch &b : d.branches()) {
            // Every branch has series rL = ω0·L/Q_L and parallel gC = ω0·C/Q_C, both worked out at
            // the centre.
            QVERIFY(qFuzzyCompare(b.rL, w0 * b.l / 100));
            QVERIFY(qFuzzyCompare(b.gC, w0 * b.c / 400));
        }
        // standard parts keep the quality: the resistors follow the rounded values
        const filter::Design e24 = *filter::StandardDesign(d, filter::Series::E24);
        // Three resonators give six parts. Branch 1's 8.7273 µH rounds to the E24 value 9.1 µH.
        QCOMPARE(e24.partCount(), 6);
        QCOMPARE(e24.branches()[1].l, 9.1e-6);
        // Its rL is recomputed from 9.1 µH with the same ω0 and Q.
        QVERIFY(qFuzzyCompare(e24.branches()[1].rL, w0 * 9.1e-6 / 100));
        // a classic design with Q only: its own values, with resistors
        DesignRequest low;
        // A default request with only an inductor Q of 50.
        low.qInductor = 50;
        const filter::Design lossy = made(low);
        low.qInductor = 0;
        const filter::Design ideal = made(low);
        // Q alone makes the design non-classic, yet koef must equal the lossless design's.
        // Dissipation must add between 0.1 and 1 dB.
        QVERIFY(!lossy.classic());
        QCOMPARE(lossy.koef(), ideal.koef());
        QVERIFY(lossy.info().dissipationLossDb > 0.1 && lossy.info().dissipationLossDb < 1);
    }

    void anyLoadLowPass()
    {
        DesignRequest r;
        r.response = ResponseType::Chebyshev;
        r.n = 3;
        r.rippleDb = 0.5;
        r.sourceOhms = 50;
        // 50 to 100 ohm is a ratio of 2, the published "Chebyshev N=3 0.5 dB into 2" case.
        r.loadOhms = 100;
        r.cutoff = 1;
        r.unit = 0;
        const filter::Design d = made(r);
        const double wc = 2 * filter::Pi * 1e6;
        // L = g·R/ωc and C = g/(R·ωc). Multiplying back must recover g1 = 2.9431, g2 = 0.6503 and
        // g3 = 2.1903.
        QVERIFY(agreesTo(d.branches()[0].l * wc / 50, "2.9431"));
        QVERIFY(agreesTo(d.branches()[1].c * wc * 50, "0.6503"));
        QVERIFY(agreesTo(d.branches()[2].l * wc / 50, "2.1903"));
        // At DC the loss is the mismatch's 0.5115 dB. At the cut-off it is that plus the 0.5 dB
        // ripple, 1.0115 dB.
        QVERIFY(agreesTo(lossAtHz(d, 0), "0.5115"));
        QVERIFY(agreesTo(lossAtHz(d, 1e6), "1.0115")); // the ripple on top
        // an even order with a load below the source turns the ladder round: shunt first
        r.n = 4;
        // A load ratio of 1/3 at order 4 is reached only shunt-first, so the first capacitor
        // carries g1 = 3.6172.
        r.loadOhms = 50.0 / 3;
        const filter::Design even = made(r);
        QCOMPARE(even.branches()[0].arm, Arm::Shunt);
        QVERIFY(agreesTo(even.branches()[0].c * wc * 50, "3.6172"));
        // The design's inputs record the form actually built: capacitor first.
        QVERIFY(!even.inputs().inductorFirst);
    }

    // The sensitivity sweep's loss with one part changed (its loss resistor following it) is
    // the chain matrix's of the whole changed ladder.
    void onePartChangedIsTheChangedLadder_data()
    {
        QTest::addColumn<DesignRequest>("request");
        // A default request made Chebyshev order 5, plus the example with Q 50/200, once as
        // band-pass and once as band-stop.
        DesignRequest low;
        low.response = ResponseType::Chebyshev;
        low.n = 5;
        QTest::newRow("Chebyshev low-pass") << low;
        DesignRequest band = exampleBandPass();
        band.qInductor = 50;
        band.qCapacitor = 200;
        QTest::newRow("lossy band-pass") << band;
        band.type = FilterType::BandStop;
        QTest::newRow("lossy band-stop") << band;
    }
    void onePartChangedIsTheChangedLadder()
    {
        QFETCH(DesignRequest, request);
        const filter::Design d = made(request);
        const double f0 = d.info().referenceHz;
        // One sweep object serves every frequency: at() sets the frequency, then lossDb asks about
        // each part at that frequency.
        filter::OnePartChanged sweep(d);
        // Well below, just below, at, just above and well above the reference frequency.
        for (double hz : {0.3 * f0, 0.97 * f0, f0, 1.04 * f0, 3 * f0}) {
            sweep.at(2 * M_PI * hz);
            for (int part = 1; part <= d.partCount(); ++part) {
                // The part values are koef without its first and last entries, so part k sits at
                // index k − 1. Each pass raises one part by 7 %.
                std::vector<double> values(d.koef().begin() + 1, d.koef().end() - 1);
                values[size_t(part - 1)] *= 1.07;
                // The reference is the whole changed ladder, rebuilt by withValues and run through
                // the chain matrix.
                const double want = referenceLossDb(*d.withValues(values), hz);
                const double got = sweep.lossDb(part, values[size_t(part - 1)]);
                // Tolerance 1e-9 relative to 1 + |want|, with both values printed to 15 digits on
                // failure.
                QVERIFY2(std::fabs(got - want) <= 1e-9 * (1 + std::fabs(want)),
                         qPrintable(QStringLiteral("part %1 at %2 Hz: %3 dB, want %4 dB")
                                        .arg(part)
                                        .arg(hz)
                                        .arg(got, 0, 'g', 15)
                                        .arg(want, 0, 'g', 15)));
            }
        }
    }

    // A Bessel or elliptic ladder into another load: the equal load's response plus the
    // mismatch's 10·log10((1 + r)²/4r) at every frequency, in every band it is made for,
    // either part first.
    void intoAnotherLoad_data()
    {
        QTest::addColumn<int>("response");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("n");
        QTest::addColumn<double>("load");
        QTest::addColumn<bool>("inductorFirst");
        const int bessel = int(ResponseType::Bessel);
        const int elliptic = int(ResponseType::Elliptic);
        // Bessel and elliptic across low-pass, high-pass, band-pass and band-stop, into loads from
        // 5 to 600 ohm.
        QTest::newRow("Bessel low-pass N=5 into 75 ohm") << bessel << int(FilterType::LowPass) << 5 << 75.0 << true;
        QTest::newRow("Bessel low-pass N=4 into 10 ohm, C first")
            << bessel << int(FilterType::LowPass) << 4 << 10.0 << false;
        QTest::newRow("Bessel high-pass N=3 into 600 ohm") << bessel << int(FilterType::HighPass) << 3 << 600.0 << true;
        QTest::newRow("Bessel band-pass N=4 into 20 ohm") << bessel << int(FilterType::BandPass) << 4 << 20.0 << true;
        QTest::newRow("Bessel band-stop N=7 into 200 ohm")
            << bessel << int(FilterType::BandStop) << 7 << 200.0 << false;
        QTest::newRow("elliptic low-pass N=5 into 75 ohm")
            << elliptic << int(FilterType::LowPass) << 5 << 75.0 << true;
        QTest::newRow("elliptic low-pass N=4 into 25 ohm") << elliptic << int(FilterType::LowPass) << 4 << 25.0 << true;
        QTest::newRow("elliptic high-pass N=6 into 500 ohm, C first")
            << elliptic << int(FilterType::HighPass) << 6 << 500.0 << false;
        QTest::newRow("elliptic low-pass N=9 into 5 ohm, C first")
            << elliptic << int(FilterType::LowPass) << 9 << 5.0 << false;
    }
    void intoAnotherLoad()
    {
        QFETCH(int, response);
        QFETCH(int, type);
        QFETCH(int, n);
        QFETCH(double, load);
        QFETCH(bool, inductorFirst);
        DesignRequest r;
        r.type = FilterType(type);
        r.response = ResponseType(response);
        r.n = n;
        // One request serves every type. Low- and high-pass use the 10 kHz cut-off (unit 1 is
        // kHz); the band types use the 1 MHz centre and 200 kHz width.
        r.rippleDb = 0.5;
        r.stopbandDb = 50;
        r.cutoff = 10;
        r.unit = 1;
        r.centerHz = 1e6;
        r.bandwidthHz = 2e5;
        r.inductorFirst = inductorFirst;
        // The same request is designed without the load and then with it, so the two designs
        // differ only in termination.
        const filter::DesignOutcome equal = filter::MakeDesign(r);
        r.loadOhms = load;
        const filter::DesignOutcome other = filter::MakeDesign(r);
        QVERIFY2(equal.design && other.design, qPrintable(equal.error + other.error));
        QCOMPARE(other.design->loadOhms(), load);
        // The ratio is taken to the 50 ohm default source. 75 ohm gives 1.5, so 6.25/6, or 0.177
        // dB.
        const double ratio = load / 50;
        const double mismatch = 10 * std::log10((1 + ratio) * (1 + ratio) / (4 * ratio));
        // Points around the 10 kHz cut-off and the 1 MHz band, both inside and outside the pass
        // band.
        for (double hz : {1e3, 5e3, 1e4, 1.2e4, 2e4, 8e5, 9.5e5, 1.05e6, 1.3e6}) {
            // Tolerance 1e-6 relative to 1 + want.
            const double want = lossAtHz(*equal.design, hz) + mismatch;
            QVERIFY2(std::fabs(lossAtHz(*other.design, hz) - want) < 1e-6 * (1 + want),
                     qPrintable(QStringLiteral("%1 Hz: %2 dB, want %3 dB")
                                    .arg(hz)
                                    .arg(lossAtHz(*other.design, hz))
                                    .arg(want)));
        }
    }

    // However far the load is from the source, a ladder made for it has the response the
    // load allows, or there is none.
    void extremeLoads_data()
    {
        QTest::addColumn<double>("load");
        // Loads from 1e-150 to 1e300 ohm.
        for (double load : {1e-150, 1e-3, 1e6, 1e100, 1e156, 1e200, 1e300})
            QTest::addRow("%g ohm", load) << load;
    }
    void extremeLoads()
    {
        QFETCH(double, load);
        // Only the load and a 1 kHz cut-off are set. The check below treats the default as order 3
        // with chebyshev false and 0 dB ripple.
        DesignRequest r;
        r.loadOhms = load;
        r.cutoff = 1;
        r.unit = 1;
        const filter::DesignOutcome o = filter::MakeDesign(r);
        // A refusal only has to carry a message.
        if (!o.design) {
            QVERIFY(!o.error.isEmpty());
            return;
        }
        for (double w : {0.5, 1.0, 2.0}) {
            // Closed form at w times the 1 kHz cut-off, for the load's ratio to 50 ohm.
            const double want = filter::TerminatedLossDb(3, false, 0, load / 50, w);
            QVERIFY2(std::fabs(lossAtHz(*o.design, w * 1e3) - want) < 1e-6 * (1 + want),
                     qPrintable(QStringLiteral("%1 dB, want %2 dB at %3 fc")
                                    .arg(lossAtHz(*o.design, w * 1e3))
                                    .arg(want)
                                    .arg(w)));
        }
    }

    void refusals_data()
    {
        QTest::addColumn<int>("what");
        QTest::addColumn<QString>("words");
        // what picks a case in refusals(); words is a fragment the error must contain.
        QTest::newRow("even Chebyshev into an equal load") << 0 << "не больше";
        QTest::newRow("elliptic N=15 into another load") << 1 << "только для равных";
        QTest::newRow("band edges the wrong way") << 2 << "Нижняя граница";
        QTest::newRow("no bandwidth") << 3 << "ширина полосы";
        QTest::newRow("order 0") << 4 << "Порядок";
        QTest::newRow("negative Q") << 5 << "Добротность";
        QTest::newRow("Bessel of order 30") << 6 << "Бесселя";
        // what a double cannot carry: the value and the limit named
        QTest::newRow("band 1e-16 of its centre") << 7 << "шириной 1e-07 Гц при центре 1e+09 Гц";
        QTest::newRow("edges 1e-10 apart") << 8 << "не меньше 1e-09 центральной частоты";
        QTest::newRow("load 1e-300 ohm") << 9 << "Нагрузка 1e-300 Ом";
        QTest::newRow("load 1e-3 ohm, 41 dB") << 10 << "больше предела 40 дБ";
        QTest::newRow("resistance 1e299: C1 = 2e-304 F") << 11 << "C1 = 2.12e-304 Ф";
        QTest::newRow("Q that leaves a loss of 1e-320") << 12 << "GC";
    }
    void refusals()
    {
        QFETCH(int, what);
        QFETCH(QString, words);
        DesignRequest r;
        // Order 4 unless a case changes it.
        r.n = 4;
        switch (what) {
        case 0:
            // Even Chebyshev into an equal 50 ohm load, inside the range an even order cannot
            // reach.
            r.response = ResponseType::Chebyshev;
            r.loadOhms = 50;
            break;
        case 1: // a stop band 0.6 % beyond the pass band: its roots too close for another load
            r.response = ResponseType::Elliptic;
            r.n = 15;
            r.rippleDb = 0.1;
            r.stopbandDb = 60;
            r.loadOhms = 50.5;
            break;
        case 2:
            // Lower edge above the upper edge.
            r.type = FilterType::BandStop;
            r.lowerHz = 2e6;
            r.upperHz = 1e6;
            break;
        case 3:
            // A centre given with no bandwidth.
            r.type = FilterType::BandPass;
            r.centerHz = 1e6;
            break;
        case 4:
            // Order zero.
            r.n = 0;
            break;
        case 5:
            // Negative capacitor Q.
            r.qCapacitor = -1;
            break;
        case 6:
            // Order 30, above the 25 that besselIntoAnyLoad builds.
            r.response = ResponseType::Bessel;
            r.n = 30;
            break;
        case 7:
            // At 1 GHz a double's step is about 1.2e-7 Hz, so a 1e-7 Hz band cannot have two
            // distinct edges.
            r.type = FilterType::BandPass;
            r.centerHz = 1e9;
            r.bandwidthHz = 1e-7;
            break;
        case 8:
            // The edges differ by 1e-10 of the centre, under the 1e-9 the message names.
            r.type = FilterType::BandStop;
            r.lowerHz = 1e6;
            r.upperHz = 1e6 * (1 + 1e-10);
            break;
        case 9:
            // A 1e-300 ohm load, which the message names.
            r.response = ResponseType::Chebyshev;
            r.n = 5;
            r.loadOhms = 1e-300;
            break;
        case 10:
            // 1 mΩ against 50 Ω is a ratio of 2e-5. The mismatch is 10·log10(1.00004/8e-5) ≈ 41
            // dB, over the 40 dB limit.
            r.n = 3;
            r.loadOhms = 1e-3;
            break;
        case 11:
            // A 1e299 ohm source makes the first capacitor 2.12e-304 F, named in the message.
            r.n = 3;
            r.sourceOhms = 1e299;
            break;
        case 12:
            // Capacitor Q 1e300, refused with GC named.
            r.n = 3;
            r.qCapacitor = 1e300;
            break;
        }
        const filter::DesignOutcome o = filter::MakeDesign(r);
        // No design, and the message contains the row's words.
        QVERIFY(!o.design);
        QVERIFY2(o.error.contains(words), qPrintable(o.error));
    }

    // A band from its centre and width has both edges to full precision whichever is the
    // larger: their product is the centre squared, their difference the width, and a
    // Butterworth band-pass loses 10·lg 2 dB at each edge.
    void bandEdgesToFullPrecision_data()
    {
        QTest::addColumn<double>("centerHz");
        QTest::addColumn<double>("widthHz");
        // Widths far above and far below their centres, including 1 Hz centre 1 GHz wide and the
        // reverse.
        QTest::newRow("1 Hz wide 1 GHz") << 1.0 << 1e9;
        QTest::newRow("1 GHz wide 1 Hz") << 1e9 << 1.0;
        QTest::newRow("1 mHz wide 1 THz") << 1e-3 << 1e12;
        QTest::newRow("10 MHz wide 1 MHz") << 10e6 << 1e6;
    }
    void bandEdgesToFullPrecision()
    {
        QFETCH(double, centerHz);
        QFETCH(double, widthHz);
        double lower = 0, upper = 0;
        filter::BandEdges(centerHz, widthHz, lower, upper);
        // The product is formed in long double so rounding the product itself does not blur the
        // check.
        const long double product = (long double)lower * upper;
        const long double square = (long double)centerHz * centerHz;
        // The product must be within 4e-16 of the centre squared and the difference within 4e-16
        // of the width, about two units in the last place.
        QVERIFY2(std::fabs(double(product / square - 1)) < 4e-16,
                 qPrintable(QString::number(lower, 'g', 17)));
        QVERIFY2(std::fabs((upper - lower) / widthHz - 1) < 4e-16,
                 qPrintable(QString::number(upper, 'g', 17)));
        // A design from the same centre and width must report exactly these edges.
        DesignRequest r;
        r.type = FilterType::BandPass;
        r.centerHz = centerHz;
        r.bandwidthHz = widthHz;
        const filter::Design d = made(r);
        QCOMPARE(d.info().lowerHz, lower);
        QCOMPARE(d.info().upperHz, upper);
        // The expected edge loss is 10·lg 2 ≈ 3.0103 dB, checked to 1e-6 dB.
        const double edgeDb = 10 * std::log10(2.0);
        for (double edge : {lower, upper})
            QVERIFY2(std::fabs(lossAtHz(d, edge) - edgeDb) < 1e-6,
                     qPrintable(QStringLiteral("%1 dB at %2 Hz").arg(lossAtHz(d, edge)).arg(edge)));
    }

    // The complex response of the general ladders: loss as AttenDb, phase and input impedance
    // as the chain matrix, delay as the phase's slope.
    void complexResponse_data()
    {
        QTest::addColumn<FilterType>("type");
        QTest::addColumn<double>("q");
        // Four types, lossless and Q 30: 8 rows.
        for (double q : {0.0, 30.0}) {
            QTest::addRow("band-pass Q=%g", q) << FilterType::BandPass << q;
            QTest::addRow("band-stop Q=%g", q) << FilterType::BandStop << q;
            QTest::addRow("high-pass Q=%g", q) << FilterType::HighPass << q;
            QTest::addRow("low-pass Q=%g", q) << FilterType::LowPass << q;
        }
    }
    void complexResponse()
    {
        QFETCH(FilterType, type);
        QFETCH(double, q);
        // The example made order 6, 3 MHz wide, with a 10 MHz cut-off for low- and high-pass, into
        // 150 ohm, with both Qs equal.
        DesignRequest r = exampleBandPass();
        r.type = type;
        r.n = 6;
        r.bandwidthHz = 3e6;
        r.cutoff = 10;
        r.unit = 0;
        r.loadOhms = 150;
        r.qInductor = q;
        r.qCapacitor = q;
        const filter::Design d = made(r);
        // 301 points from 0 to 30 MHz; index 0 is DC.
        const std::vector<double> hz = filter::FrequencyGrid(0, 30e6, 301, false);
        const filter::Response resp = filter::ComputeResponse(d, hz);
        const bool blocksDc = type == FilterType::HighPass || type == FilterType::BandPass;
        // The DC loss is infinite exactly for the types that block DC.
        QCOMPARE(resp.lossDb[0] == INFINITY, blocksDc);
        int compared = 0;
        // Interior points only, from the second point to the one before last.
        for (size_t k = 1; k + 1 < hz.size(); ++k) {
            // The chain-matrix reference at this frequency, giving the source voltage vs and the
            // input impedance zin.
            const Chain c = chain(d, hz[k]);
            const double loss = lossAtHz(d, hz[k]);
            // Losses above 200 dB are skipped, since few digits survive there.
            if (loss > 200)
                continue;
            ++compared;
            QVERIFY2(std::fabs(resp.lossDb[k] - loss) < 1e-9 * (1 + loss),
                     qPrintable(QString::number(hz[k])));
            // Input impedance to 1e-9 relative.
            QVERIFY(std::abs(resp.inputImpedance[k] - c.zin) < 1e-9 * std::abs(c.zin));
            // the phase of Vout/Vs, up to whole turns
            const double want = std::arg(1.0 / c.vs) * 180 / M_PI;
            // The phases may differ by whole turns, so only the fractional part of the difference
            // is tested.
            const double turns = (resp.phaseDeg[k] - want) / 360;
            QVERIFY2(std::fabs(turns - std::round(turns)) < 1e-9, qPrintable(QString::number(hz[k])));
            // Reflection against the source resistance; the return loss must be −20·log10|Γ|.
            const double gamma = std::abs((c.zin - d.sourceOhms()) / (c.zin + d.sourceOhms()));
            QVERIFY(std::fabs(resp.returnLossDb[k] + 20 * std::log10(gamma)) <
                    1e-7 * (1 + resp.returnLossDb[k]));
            // −dφ/dω against a central difference of the chain matrix's phase
            const double h = hz[k] * 1e-6;
            // The argument of the ratio gives the phase step without wrap-around. Dividing by
            // 2π·2h turns the step in Hz into rad/s.
            const double dphi = std::arg(chain(d, hz[k] + h).vs / chain(d, hz[k] - h).vs);
            const double delay = dphi / (2 * 2 * M_PI * h);
            // Tolerance 1e-5 relative plus 1e-15 s, for delays near zero.
            QVERIFY2(
                std::fabs(resp.groupDelay[k] - delay) < 1e-5 * std::fabs(delay) + 1e-15,
                qPrintable(
                    QStringLiteral("%1 Hz: %2 s, not %3").arg(hz[k]).arg(resp.groupDelay[k]).arg(delay)));
        }
        // More than 100 of the 299 interior points must have been compared, so the skips cannot
        // hollow out the test.
        QVERIFY(compared > 100);
    }

    // Elliptic low- and high-pass in both forms, by their defining properties: the pass band's
    // peaks reach the ripple, the stop band's minimum the attenuation, the zeros null the
    // output.
    void elliptic_data()
    {
        QTest::addColumn<bool>("lowPass");
        QTest::addColumn<bool>("inductorFirst");
        QTest::addColumn<int>("n");
        QTest::addColumn<double>("ripple");
        QTest::addColumn<double>("stop");
        // Low/high × both first parts × orders 3, 4, 5 and 8 at 0.1 dB/50 dB, plus order 11 at
        // 1/90 dB and order 2 at 3/20 dB.
        for (bool lowPass : {true, false})
            for (bool inductorFirst : {false, true})
                for (int n : {3, 4, 5, 8}) {
                    QTest::addRow("%s %s N=%d 0.1 dB 50 dB", lowPass ? "low" : "high",
                                  inductorFirst ? "L" : "C", n)
                        << lowPass << inductorFirst << n << 0.1 << 50.0;
                }
        QTest::newRow("low C N=11 1 dB 90 dB") << true << false << 11 << 1.0 << 90.0;
        QTest::newRow("low L N=2 3 dB 20 dB") << true << true << 2 << 3.0 << 20.0;
    }
    void elliptic()
    {
        QFETCH(bool, lowPass);
        QFETCH(bool, inductorFirst);
        QFETCH(int, n);
        QFETCH(double, ripple);
        QFETCH(double, stop);
        DesignRequest r;
        r.type = lowPass ? FilterType::LowPass : FilterType::HighPass;
        r.response = ResponseType::Elliptic;
        r.n = n;
        r.rippleDb = ripple;
        r.stopbandDb = stop;
        r.cutoff = 2;
        r.unit = 0;
        r.inductorFirst = inductorFirst;
        const filter::Design d = made(r);
        const filter::DesignInfo &info = d.info();
        // Even orders use the modified form. Finite zeros number (n − 1)/2: order 4 has 1, order 5
        // has 2, order 8 has 3, order 2 has none.
        QCOMPARE(info.modifiedEven, n % 2 == 0);
        QCOMPARE(int(info.zerosHz.size()), (n - 1) / 2); // the modified even form has one zero at infinity
        // With no source or load set, both are 50 ohm.
        QCOMPARE(d.loadOhms(), 50.0);
        QCOMPARE(d.branches().front().part, inductorFirst ? Part::L : Part::C);
        const double fc = 2e6;
        // The stop edge lies past the 2 MHz cut-off, on the stop side.
        QVERIFY(lowPass ? info.stopEdgeHz > fc : info.stopEdgeHz < fc);
        // the pass band: 0 (or infinity) to the cut-off, finely
        double peak = 0;
        double least = INFINITY;
        for (int k = 0; k <= 20000; ++k) {
            const double x = k / 20000.0;
            // Low-pass sweeps 0 to fc. High-pass sweeps fc/x with x clamped at 1e-3, so from fc up
            // to 1000·fc without dividing by zero.
            peak = std::max(peak, lossAtHz(d, lowPass ? fc * x : fc / std::max(x, 1e-3)));
            // y runs from 1 to 20, sweeping the stop band from its edge to twenty times (or a
            // twentieth of) it.
            const double y = 1 + 19 * x * x;
            least = std::min(least, lossAtHz(d, lowPass ? info.stopEdgeHz * y : info.stopEdgeHz / y));
        }
        // The pass band's highest loss must equal the ripple and the stop band's lowest the
        // attenuation, each to 1 mdB.
        QVERIFY2(std::fabs(peak - ripple) < 0.001, qPrintable(QString::number(peak)));
        QVERIFY2(std::fabs(least - stop) < 0.001, qPrintable(QString::number(least)));
        // Each reported zero must null the output by more than 200 dB.
        for (double z : info.zerosHz)
            QVERIFY2(lossAtHz(d, z) > 200, qPrintable(QString::number(lossAtHz(d, z))));
        // Three spot checks against the chain matrix: in the pass band, at the cut-off and at the
        // stop edge.
        for (double hz : {0.3 * fc, fc, info.stopEdgeHz})
            QVERIFY(std::fabs(lossAtHz(d, hz) - referenceLossDb(d, hz)) < 1e-8 * (1 + lossAtHz(d, hz)));
    }

    // The band's loss is the elliptic low-pass prototype's at Ω = (f/f0 − f0/f)·f0/B, or 1/Ω
    // for a band-stop. The figures come from scipy.signal.ellip(n, ripple, stop, 1,
    // analog=True), even orders taken to the modified form by the bilinear map of ω² that
    // sends the lowest reflection zero to 0 and the highest transmission zero to infinity
    // (the pass edge staying at 1), the stop edge where the loss first reaches the stop
    // loss (brentq), plus 10·log10((1 + r)²/4r) into a load r times the source.
    void ellipticBands_data()
    {
        QTest::addColumn<DesignRequest>("request");
        QTest::addColumn<double>("stopLowerHz");
        QTest::addColumn<double>("stopUpperHz");
        QTest::addColumn<LossTable>("losses");
        // Builds an elliptic request with a 50 ohm source; each row then adds its own band.
        const auto request = [](FilterType type, int n, double ripple, double stop, bool inductorFirst) {
            DesignRequest r;
            r.type = type;
            r.response = ResponseType::Elliptic;
            r.n = n;
            r.rippleDb = ripple;
            r.stopbandDb = stop;
            r.sourceOhms = 50;
            r.inductorFirst = inductorFirst;
            return r;
        };
        // the band edges, the centre, one more pass-band point, the stop edges, one point beyond each
        DesignRequest r = request(FilterType::BandPass, 5, 0.5, 50, false);
        r.centerHz = 10e6;
        r.bandwidthHz = 2e6;
        // Edges 9.0499 and 11.0499 MHz, geometric about 10 MHz. The centre loses 0 dB and both
        // stop edges 50 dB.
        QTest::newRow("band-pass N5 C first") << r << 8624926.966558827 << 11594301.074980348
                                              << LossTable{{9049875.62112089, 0.49999999999981143},
                                                           {11049875.62112089, 0.4999999999998939},
                                                           {10000000.0, 0},
                                                           {10511838.85964815, 0.28153553170697365},
                                                           {8624926.966558827, 49.99999999999944},
                                                           {11594301.074980348, 49.99999999999944},
                                                           {6899941.573247062, 50.15352407187284},
                                                           {14492876.343725435, 50.15352407187285}};
        r = request(FilterType::BandPass, 4, 0.1, 40, true);
        r.lowerHz = 1e3;
        r.upperHz = 3e3;
        // Given by edges 1 and 3 kHz, so the centre is their geometric mean √3 kHz ≈ 1732.05 Hz.
        QTest::newRow("band-pass N4 L first, edges") << r << 597.370585706619 << 5022.008233718695
                                                     << LossTable{{1000.0, 0.09999999999999327},
                                                                  {3000.0, 0.0999999999999942},
                                                                  {1732.0508075688772, 0},
                                                                  {2279.5070569547775, 0.059656140353152344},
                                                                  {597.370585706619, 39.999999999999964},
                                                                  {5022.008233718695, 39.999999999999964},
                                                                  {477.8964685652952, 41.12801912175934},
                                                                  {6277.5102921483685, 41.12801912175934}};
        r = request(FilterType::BandStop, 3, 1, 30, false);
        r.centerHz = 1e6;
        r.bandwidthHz = 200e3;
        // Band-stop: the pass edges lose the 1 dB ripple, the stop edges 30 dB, and points near 1
        // MHz far more.
        QTest::newRow("band-stop N3 C first")
            << r << 943944.5190536767 << 1059384.2962322829
            << LossTable{{904987.5621120891, 1.000000000000027},  {1104987.562112089, 1.0000000000000049},
                         {633491.2934784624, 0.3262469151108926}, {1546982.5869569245, 0.354585700615326},
                         {943944.5190536767, 30.000000000000043}, {1059384.2962322829, 30.000000000000043},
                         {999000.0, 56.53510267769729},           {1000500.0, 62.56023478733148}};
        r = request(FilterType::BandStop, 6, 0.2, 60, true);
        r.lowerHz = 9e6;
        r.upperHz = 11e6;
        QTest::newRow("band-stop N6 L first, edges")
            << r << 9329602.983773341 << 10611384.01839685
            << LossTable{{9000000.0, 0.19999999999978757},        {11000000.0, 0.19999999999978757},
                         {6300000.0, 0.02605272581992574},        {15399999.999999998, 0.030833197624608316},
                         {9329602.983773341, 60.00000000000212},  {10611384.01839685, 60.00000000000212},
                         {9939924.496695133, 113.41554652942008}, {9954849.308251733, 125.46606597080503}};
        // the two resonators of a tank lie 1e-4 of the centre apart: their values keep their digits
        r = request(FilterType::BandPass, 3, 0.5, 40, false);
        r.centerHz = 100e6;
        r.bandwidthHz = 10e3;
        // 0.01 % wide at 100 MHz. The edges are only 10 kHz apart, yet still hold the 0.5 dB
        // ripple.
        QTest::newRow("band-pass N3, 0.01 % wide") << r << 99986443.58845308 << 100013558.24955902
                                                   << LossTable{{99995000.125, 0.49999999999898714},
                                                                {100005000.125, 0.49999999999898714},
                                                                {100000000.0, 0},
                                                                {100002500.03124923, 0.49896545124333536},
                                                                {99986443.58845308, 40.00000000004653},
                                                                {100013558.24955902, 40.00000000004653},
                                                                {79989154.87076247, 95.1772197364989},
                                                                {125016947.81194878, 95.1772197364989}};
        r = request(FilterType::BandPass, 3, 0.5, 40, false);
        r.centerHz = 1e6;
        r.bandwidthHz = 100e3;
        r.loadOhms = 75;
        // Into 75 ohm every figure carries the 0.1773 dB mismatch: centre 0.1773 dB, edges 0.6773
        // dB, stop edges 40.1773 dB.
        QTest::newRow("band-pass N3 into 75 ohm")
            << r << 873574.9101316344 << 1144721.5211907988
            << LossTable{{951249.2197250393, 0.6772876696042995}, {1051249.2197250393, 0.677287669604321},
                         {1000000.0, 0.17728766960431522},        {1025304.4522116537, 0.6762295566542692},
                         {873574.9101316344, 40.17728766960438},  {1144721.5211907988, 40.17728766960438},
                         {698859.9281053076, 41.171729280500806}, {1430901.9014884986, 41.171729280500806}};
    }
    void ellipticBands()
    {
        QFETCH(DesignRequest, request);
        QFETCH(double, stopLowerHz);
        QFETCH(double, stopUpperHz);
        QFETCH(LossTable, losses);
        const filter::Design d = made(request);
        const filter::DesignInfo &info = d.info();
        // Every tabled loss to within 1e-6 dB.
        for (const auto &[hz, db] : losses)
            QVERIFY2(std::fabs(lossAtHz(d, hz) - db) < 1e-6,
                     qPrintable(QStringLiteral("%1 Hz: %2 dB").arg(hz).arg(lossAtHz(d, hz), 0, 'g', 12)));
        // Reported stop edges within 1e-9 relative.
        QVERIFY(std::fabs(info.stopLowerHz / stopLowerHz - 1) < 1e-9);
        QVERIFY(std::fabs(info.stopUpperHz / stopUpperHz - 1) < 1e-9);
        // the first element as asked, and every prototype tank taken as two resonators, one per zero
        QCOMPARE(d.branches().front().arm, request.inductorFirst ? Arm::Series : Arm::Shunt);
        // Each prototype tank becomes two resonators, so there are n + (n − 1)/2 branches. Order 5
        // gives 7 branches and 4 zeros; order 3 gives 4 and 2.
        const int tanks = (request.n - 1) / 2;
        QCOMPARE(int(d.branches().size()), request.n + tanks);
        QCOMPARE(int(info.zerosHz.size()), 2 * tanks);
        for (double z : info.zerosHz)
            QVERIFY2(lossAtHz(d, z) > 150, qPrintable(QString::number(lossAtHz(d, z))));
        // finely over each band: no peak above the ripple in the pass band, no dip below the
        // stop loss on either side of the stop band
        const double r = d.loadOhms() / d.sourceOhms();
        const double mismatch = 10 * std::log10((1 + r) * (1 + r) / (4 * r));
        // Scans 4001 log-spaced points from from to to and returns the highest or lowest loss,
        // less the mismatch.
        const auto extreme = [&](bool highest, double from, double to) {
            double worst = highest ? 0 : INFINITY;
            for (int k = 0; k <= 4000; ++k) {
                const double loss = lossAtHz(d, from * std::pow(to / from, k / 4000.0));
                worst = highest ? std::max(worst, loss) : std::min(worst, loss);
            }
            return worst - mismatch;
        };
        const bool pass = request.type == FilterType::BandPass;
        const double ripple = request.rippleDb, stop = request.stopbandDb;
        const double f0 = info.centerHz;
        // Band-pass: one peak over the pass band, with the ripple itself as the second entry.
        // Band-stop: the two pass bands, from 1e-3·f0 to the lower edge and from the upper edge to
        // 1e3·f0.
        const double peaks[] = {pass ? extreme(true, info.lowerHz, info.upperHz)
                                     : extreme(true, 1e-3 * f0, info.lowerHz),
                                pass ? ripple : extreme(true, info.upperHz, 1e3 * f0)};
        // Band-pass: the stop bands below the lower and above the upper stop edge. Band-stop: from
        // each stop edge in to the centre.
        const double dips[] = {
            pass ? extreme(false, 1e-3 * f0, info.stopLowerHz) : extreme(false, info.stopLowerHz, f0),
            pass ? extreme(false, info.stopUpperHz, 1e3 * f0) : extreme(false, f0, info.stopUpperHz)};
        for (double peak : peaks)
            QVERIFY2(std::fabs(peak - ripple) < 1e-6, qPrintable(QString::number(peak)));
        for (double dip : dips)
            QVERIFY2(std::fabs(dip - stop) < 1e-6, qPrintable(QString::number(dip)));
    }

    void ellipticRefusals()
    {
        DesignRequest r;
        r.response = ResponseType::Elliptic;
        r.rippleDb = 0.5;
        r.stopbandDb = 40;
        r.type = FilterType::LowPass;
        // An elliptic of order 40 must be refused with a message.
        r.n = 40;
        const filter::DesignOutcome o = filter::MakeDesign(r);
        QVERIFY(!o.design && !o.error.isEmpty());
    }

    // The Monte Carlo run varies every part of a resonator and walks the branches.
    void toleranceOnBranches()
    {
        const filter::Design d = made(exampleBandPass());
        const std::vector<double> hz = filter::FrequencyGrid(5e6, 20e6, 64, false);
        filter::ToleranceOptions o;
        o.trials = 40;
        // Zero tolerance, so every trial is the nominal design.
        o.inductorPercent = o.capacitorPercent = 0;
        // The default pass limit is 1 dB here. The run uses 0.5 dB plus 1e-9 instead, so the
        // edges' exact 0.5 dB still passes.
        QCOMPARE(filter::DefaultPassLimitDb(d), 1.0);
        o.passLimitDb = 0.5 + 1e-9;
        filter::ToleranceResult exact = filter::RunTolerance(d, hz, o, 2);
        std::vector<double> w;
        for (double f : hz)
            w.push_back((f * 2) * filter::Pi);
        // The median curve must equal AttenDbCurve at the same angular frequencies, with no
        // spread.
        QCOMPARE(exact.median, filter::AttenDbCurve(d, w));
        QCOMPARE(exact.max, exact.min);
        QCOMPARE(exact.passed, 40); // 0.5 dB across the band, edges included
        o.inductorPercent = o.capacitorPercent = 10;
        // With 10 % parts some of the 40 trials fail and the curves spread apart.
        const filter::ToleranceResult spread = filter::RunTolerance(d, hz, o, 2);
        // One value per part: six for three resonators.
        QCOMPARE(filter::TrialValues(d, o, 0).size(), size_t(6));
        QVERIFY(spread.passed < 40);
        // Grid point 32 of the 64 between 5 and 20 MHz.
        QVERIFY(spread.max[32] > spread.min[32]);
    }

    void withValuesKeepsTheLadder()
    {
        const filter::Design d = made(exampleBandPass());
        std::vector<double> values;
        // Every part raised by 1 %.
        for (int i = 1; i <= d.partCount(); ++i)
            values.push_back(d.value(int16_t(i)) * 1.01);
        const filter::Design moved = *d.withValues(values);
        // The ladder's shape stays the same; branch 1's L and C both scale.
        QCOMPARE(moved.branches()[1].part, Part::SeriesLC);
        QCOMPARE(moved.branches()[1].l, d.branches()[1].l * 1.01);
        QCOMPARE(moved.branches()[1].c, d.branches()[1].c * 1.01);
        // The moved ladder's loss at 9.9 MHz must still agree with the chain matrix.
        QVERIFY(std::fabs(lossAtHz(moved, 9.9e6) - referenceLossDb(moved, 9.9e6)) < 1e-9);
        // A value count other than the part count gives no design.
        QVERIFY(!d.withValues({1, 2}));
        values[3] = 0;
        // A zero value also gives no design.
        QVERIFY(!d.withValues(values));
    }
};

int main(int argc, char **argv)
{
    // The exit status is whatever testsupport::runUnderEachLocale returns for this class.
    return testsupport::runUnderEachLocale<tst_Synthesis>(argc, argv);
}
#include "tst_synthesis.moc"
