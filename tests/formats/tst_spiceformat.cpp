// The SPICE netlist: its exact text for one design, and what ngspice makes of it, run as it
// is: the same transducer loss as the core for the same element values, for every kind of
// design.
#include "designbuilder.h"
#include "filter/design.h"
#include "filter/eseries.h"
#include "filter/response.h"
#include "filter/synthesis.h"
#include "formats/spiceformat.h"

#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

using namespace formats;

namespace
{

using testsupport::makeDesign;

filter::Design made(const filter::DesignRequest &r)
{
    const filter::DesignOutcome o = filter::MakeDesign(r);
    if (!o.design)
        qFatal("%s", qPrintable(o.error));
    return *o.design;
}

filter::DesignRequest request(filter::FilterType type, filter::ResponseType response, int n)
{
    filter::DesignRequest r;
    r.type = type;
    r.response = response;
    r.n = n;
    return r;
}

} // namespace

class tst_SpiceFormat : public QObject
{
    Q_OBJECT

  private slots:
    void firstStartDesign();
    void refusedSweeps_data();
    void refusedSweeps();
    void ngspiceAgreesWithAttenDb_data();
    void ngspiceAgreesWithAttenDb();
};

// The first-start design: low-pass Butterworth, L first, N = 3, 15 kHz, 50 ohms; under a
// decimal-comma locale, which must not reach the numbers.
void tst_SpiceFormat::firstStartDesign()
{
    // Setting a decimal-comma default locale before the design and netlist are built means any
    // number formatted through QLocale would come out with a comma and fail the byte-exact
    // comparison. The C locale is restored before QVERIFY so that a failing check cannot leave the
    // Russian default behind for the later tests.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    // By the argument order noted in the data function below, this is low-pass, Butterworth,
    // inductor first, N = 3, ripple 1, 15 in unit 1, and 50 ohms.
    const auto d = makeDesign(true, true, true, 3, 1, 15, 1, 50);
    // For the 15 kHz cut-off, the expected sweep runs from a hundredth of it (150 Hz) to twice it
    // (30000 Hz).
    const auto sweep = AutomaticSweep(d);
    QCOMPARE(sweep.fromHz, 150.0);
    QCOMPARE(sweep.toHz, 30000.0);
    const auto netlist = SpiceNetlist(d, filter::Series::Calculated, sweep.fromHz, sweep.toHz);
    QLocale::setDefault(QLocale::c());
    QVERIFY(netlist);
    // With Rs = RL = 50 the factor 2*sqrt(Rs/RL) is 2*1, printed as 2e+00. V1 drives AC 1, so
    // mag(v(out)) is the output for a unit source. Every value has a point and an exponent even
    // under the Russian default set above.
    QCOMPARE(*netlist, QByteArray("* LC ladder filter: low-pass Butterworth, order 3\n"
                                  "* cut-off frequency: 15000 Hz\n"
                                  "* source resistance: 50 ohm\n"
                                  "* load resistance: 50 ohm\n"
                                  "* first element: inductor\n"
                                  "* element values: calculated\n"
                                  "V1 in 0 DC 0 AC 1\n"
                                  "Rs in n1 5e+01\n"
                                  "L1 n1 n2 5.305164769729846e-04\n"
                                  "C1 n2 0 4.24413181578388e-07\n"
                                  "L2 n2 out 5.305164769729873e-04\n"
                                  "RL out 0 5e+01\n"
                                  ".ac lin 1920 1.5e+02 3e+04\n"
                                  "* ngspice -b prints loss_db: the transducer loss in dB, "
                                  "-20*log10(2*sqrt(Rs/RL)*|V(out)|)\n"
                                  ".control\n"
                                  "run\n"
                                  "let loss_db = -20*log10(2e+00*mag(v(out)))\n"
                                  "set height=100000\n"
                                  "print loss_db\n"
                                  "quit\n"
                                  ".endc\n"
                                  ".end\n"));
}

// Each row is a sweep the netlist must refuse: equal ends, reversed ends, a start below zero, and
// ends that are not finite.
void tst_SpiceFormat::refusedSweeps_data()
{
    QTest::addColumn<double>("from");
    QTest::addColumn<double>("to");
    QTest::newRow("empty range") << 1000.0 << 1000.0;
    QTest::newRow("reversed") << 2000.0 << 1000.0;
    QTest::newRow("negative start") << -1.0 << 1000.0;
    QTest::newRow("infinite end") << 1.0 << qInf();
    QTest::newRow("NaN start") << qQNaN() << 1000.0;
}

// Every row uses the same valid design as firstStartDesign, so only the sweep can cause the
// refusal.
void tst_SpiceFormat::refusedSweeps()
{
    QFETCH(double, from);
    QFETCH(double, to);
    const auto d = makeDesign(true, true, true, 3, 1, 15, 1, 50);
    QVERIFY(!SpiceNetlist(d, filter::Series::Calculated, from, to));
}

void tst_SpiceFormat::ngspiceAgreesWithAttenDb_data()
{
    // Rows built with makeDesign follow the argument order given in the comment below; false in
    // the second argument is read as Chebyshev, with the fifth argument as the ripple in dB,
    // matching the row names.
    QTest::addColumn<filter::Design>("design");
    QTest::addColumn<filter::Series>("series");
    // low-pass, Butterworth, inductor first, N, ripple, f, unit, R
    QTest::newRow("LP Bat N3 L first")
        << makeDesign(true, true, true, 3, 1, 15, 1, 50) << filter::Series::Calculated;
    QTest::newRow("LP Bat N4 C first E24")
        << makeDesign(true, true, false, 4, 1, 1.5, 0, 75) << filter::Series::E24;
    QTest::newRow("HP Bat N5 C first")
        << makeDesign(false, true, false, 5, 1, 800, 2, 600) << filter::Series::Calculated;
    QTest::newRow("HP Bat N2 L first E24")
        << makeDesign(false, true, true, 2, 1, 3.3, 1, 50) << filter::Series::E24;
    QTest::newRow("LP Cheb 1 dB N4") << makeDesign(true, false, true, 4, 1, 15, 1, 50)
                                     << filter::Series::Calculated;
    QTest::newRow("LP Cheb 0.5 dB N5 E24")
        << makeDesign(true, false, true, 5, 0.5f, 10, 0, 50) << filter::Series::E24;
    QTest::newRow("HP Cheb 0.1 dB N6 E24")
        << makeDesign(false, false, false, 6, 0.1f, 2, 1, 100) << filter::Series::E24;
    QTest::newRow("HP Cheb 2 dB N3") << makeDesign(false, false, false, 3, 2, 250, 2, 1000)
                                     << filter::Series::Calculated;

    using filter::FilterType;
    using filter::ResponseType;
    // From here on, designs come from requests through MakeDesign and cover cases the makeDesign
    // rows do not: band-pass, band-stop, Bessel, elliptic, an unequal load, and finite Q.
    auto bandPass = request(FilterType::BandPass, ResponseType::Chebyshev, 3);
    bandPass.rippleDb = 0.5;
    bandPass.inductorFirst = false;
    bandPass.centerHz = 10e6;
    bandPass.bandwidthHz = 1e6;
    QTest::newRow("band-pass Cheb 0.5 dB N3") << made(bandPass) << filter::Series::Calculated;
    auto bandStop = request(FilterType::BandStop, ResponseType::Butterworth, 4);
    // The band-stop request is given by its two edges, 1 kHz and 3 kHz, rather than by a centre
    // and a bandwidth.
    bandStop.lowerHz = 1e3;
    bandStop.upperHz = 3e3;
    QTest::newRow("band-stop Bat N4 E24") << made(bandStop) << filter::Series::E24;
    auto bessel = request(FilterType::LowPass, ResponseType::Bessel, 5);
    bessel.cutoff = 100;
    QTest::newRow("Bessel N5") << made(bessel) << filter::Series::Calculated;
    auto elliptic = request(FilterType::LowPass, ResponseType::Elliptic, 5);
    elliptic.rippleDb = 0.1;
    elliptic.stopbandDb = 60;
    elliptic.cutoff = 1;
    elliptic.unit = 0;
    QTest::newRow("elliptic N5") << made(elliptic) << filter::Series::Calculated;
    auto evenElliptic = request(FilterType::HighPass, ResponseType::Elliptic, 6);
    evenElliptic.rippleDb = 0.5;
    evenElliptic.stopbandDb = 50;
    evenElliptic.inductorFirst = false;
    QTest::newRow("elliptic N6 high-pass") << made(evenElliptic) << filter::Series::Calculated;
    // a band's tank taken as two tanks in series, or two series resonators side by side to ground
    auto ellipticBandPass = request(FilterType::BandPass, ResponseType::Elliptic, 5);
    ellipticBandPass.rippleDb = 0.5;
    ellipticBandPass.stopbandDb = 50;
    ellipticBandPass.inductorFirst = false;
    ellipticBandPass.centerHz = 10e6;
    ellipticBandPass.bandwidthHz = 2e6;
    QTest::newRow("elliptic band-pass N5") << made(ellipticBandPass) << filter::Series::Calculated;
    auto ellipticBandStop = request(FilterType::BandStop, ResponseType::Elliptic, 4);
    ellipticBandStop.rippleDb = 0.2;
    ellipticBandStop.stopbandDb = 60;
    ellipticBandStop.lowerHz = 9e6;
    ellipticBandStop.upperHz = 11e6;
    // A finite inductor Q makes the netlist carry RQ loss resistors; the check on RQ in the test
    // method depends on this.
    ellipticBandStop.qInductor = 200;
    QTest::newRow("lossy elliptic band-stop N4, inductor first")
        << made(ellipticBandStop) << filter::Series::E24;
    auto load = request(FilterType::LowPass, ResponseType::Chebyshev, 3);
    load.rippleDb = 0.5;
    // A 100 ohm load makes the netlist's 2*sqrt(Rs/RL) factor differ from the plain 2 used when
    // both ends are equal.
    load.loadOhms = 100;
    QTest::newRow("Cheb N3 into 100 ohm") << made(load) << filter::Series::Calculated;
    auto lossy = request(FilterType::BandPass, ResponseType::Butterworth, 3);
    lossy.centerHz = 1e6;
    lossy.bandwidthHz = 200e3;
    lossy.qInductor = 80;
    lossy.qCapacitor = 300;
    QTest::newRow("lossy band-pass") << made(lossy) << filter::Series::Calculated;
    // no series part: the source resistor ends on the output node itself
    auto shuntOnly = request(FilterType::LowPass, ResponseType::Bessel, 1);
    shuntOnly.inductorFirst = false;
    QTest::newRow("Bessel N1 capacitor first") << made(shuntOnly) << filter::Series::Calculated;
    // At N = 1 with the capacitor first, the band-pass is a single tank to ground, made lossy by
    // the inductor Q.
    auto shuntTank = request(FilterType::BandPass, ResponseType::Butterworth, 1);
    shuntTank.inductorFirst = false;
    shuntTank.centerHz = 1e6;
    shuntTank.bandwidthHz = 200e3;
    shuntTank.qInductor = 100;
    QTest::newRow("lossy band-pass N1, a tank to ground") << made(shuntTank) << filter::Series::Calculated;
}

void tst_SpiceFormat::ngspiceAgreesWithAttenDb()
{
    // findExecutable searches PATH. Without ngspice, each row is skipped rather than failed.
    const QString ngspice = QStandardPaths::findExecutable(QStringLiteral("ngspice"));
    if (ngspice.isEmpty())
        QSKIP("ngspice is not installed");
    QFETCH(filter::Design, design);
    QFETCH(filter::Series, series);
    // ngspice simulates the netlist's values, which for E24 are rounded. The core is therefore run
    // on parts, not on design, so both sides see the same values.
    const auto parts = filter::StandardDesign(design, series);
    QVERIFY(parts);
    // If E24 rounding left every coefficient unchanged, the E24 rows would only repeat the
    // calculated case.
    if (series != filter::Series::Calculated)
        QVERIFY(parts->koef() != design.koef()); // the rounding must show in the netlist

    const auto sweep = AutomaticSweep(design);
    const auto netlist = SpiceNetlist(design, series, sweep.fromHz, sweep.toHz);
    QVERIFY(netlist);
    QVERIFY(netlist->endsWith(".end\n"));
    // The ripple header line must appear exactly when the design's ripple is above zero.
    QCOMPARE(netlist->contains("* pass-band ripple: "), design.info().rippleDb > 0);
    QVERIFY(netlist->contains(series == filter::Series::E24 ? "* element values: E24\n"
                                                            : "* element values: calculated\n"));
    // RQ resistors must appear exactly when either component Q is positive.
    QCOMPARE(netlist->contains("RQ"), parts->info().qInductor > 0 || parts->info().qCapacitor > 0);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString cir = dir.filePath(QStringLiteral("ladder.cir"));
    QFile file(cir);
    // The write must report the whole netlist; a short write would hand ngspice a truncated file.
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(*netlist) == netlist->size());
    file.close();

    // the file as it is, no edit
    QProcess run;
    // ngspice runs inside the temporary directory, so anything it writes there is removed along
    // with dir.
    run.setWorkingDirectory(dir.path());
    // -b runs in batch mode: the .control block in the file runs the analysis, prints loss_db and
    // quits.
    run.start(ngspice, {QStringLiteral("-b"), cir});
    QVERIFY(run.waitForFinished(60000));
    const QByteArray printed = run.readAllStandardOutput();
    QVERIFY2(run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0, printed.constData());
    // An exit code of 0 can still come with no analysis done, so stderr is checked as well.
    QVERIFY(!run.readAllStandardError().contains("no simulations run"));

    // "index<TAB>frequency<TAB>loss_db"; the frequency from the index, exact
    QList<double> loss;
    // simplified() turns tabs and runs of blanks into single spaces. A row counts only if it has
    // three fields, an integer first field, and an index equal to the number of values read so
    // far, so headers and out-of-order lines are dropped. For example, "0\t1.5e+02\t0.0012" is
    // taken as the first value when loss is still empty.
    for (const QByteArray &line : printed.split('\n')) {
        const QList<QByteArray> cols = line.simplified().split(' ');
        bool isRow = false;
        const int index = cols.size() == 3 ? cols[0].toInt(&isRow) : -1;
        if (isRow && index == loss.size())
            loss << cols[2].toDouble();
    }
    // Every sweep point must have been printed, and printed once.
    QCOMPARE(loss.size(), SpicePoints);

    // Twenty indices are spread with integer division: k = 0 gives 0 and k = 19 gives SpicePoints
    // - 1, so both ends of the sweep are always checked.
    for (int k = 0; k < 20; ++k) {
        const int index = k * (SpicePoints - 1) / 19;
        // The frequency is rebuilt from the index of the linear sweep instead of being parsed from
        // ngspice's text. Index 0 is exactly fromHz, which is 150 Hz for the first-start design.
        const double f = sweep.fromHz + index * (sweep.toHz - sweep.fromHz) / (SpicePoints - 1);
        // Classic ladders go through AttenDb at the angular frequency 2*pi*f; every other kind
        // goes through ComputeResponse at the single frequency f.
        const double ownDb = parts->classic()
                                 ? filter::AttenDb(2 * M_PI * f, parts->order(), parts->lowPass(),
                                                   parts->koef(), parts->isInd())
                                 : filter::ComputeResponse(*parts, {f}).lossDb[0];
        // ngspice prints seven digits
        const double printedTo = 5e-7 * std::max(1.0, std::fabs(ownDb));
        QVERIFY2(
            std::fabs(loss[index] - ownDb) < 0.001 + printedTo,
            qPrintable(
                QStringLiteral("f = %1 Hz: ngspice %2 dB, core %3 dB").arg(f).arg(loss[index]).arg(ownDb)));
    }
}

// QTEST_GUILESS_MAIN creates a QCoreApplication without GUI, which is enough for QProcess.
QTEST_GUILESS_MAIN(tst_SpiceFormat)
#include "tst_spiceformat.moc"
