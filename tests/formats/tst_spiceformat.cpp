// The SPICE netlist: its exact text for one design, and what ngspice makes of it: the same
// transducer loss as AttenDb for the same element values.
#include "filter/design.h"
#include "filter/eseries.h"
#include "formats/spiceformat.h"

#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

using namespace scheme;

namespace
{

filter::Design make(bool lowPass, bool butterworth, bool inductorFirst, int n, float ripple, double f,
                    int unit, double r)
{
    filter::DesignInputs in;
    in.lowPass = lowPass;
    in.butterworth = butterworth;
    in.inductorFirst = inductorFirst;
    in.n = int16_t(n);
    in.ripple = ripple;
    in.f = f;
    in.unit = int16_t(unit);
    in.r = r;
    const auto d = filter::Design::Make(in);
    if (!d)
        qFatal("design out of range");
    return *d;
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
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    const auto d = make(true, true, true, 3, 1, 15, 1, 50);
    const auto sweep = AutomaticSweep(d);
    QCOMPARE(sweep.fromHz, 150.0);
    QCOMPARE(sweep.toHz, 30000.0);
    const auto netlist = SpiceNetlist(d, filter::Series::Calculated, sweep.fromHz, sweep.toHz);
    QLocale::setDefault(QLocale::c());
    QVERIFY(netlist);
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
                                  ".end\n"));
}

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

void tst_SpiceFormat::refusedSweeps()
{
    QFETCH(double, from);
    QFETCH(double, to);
    const auto d = make(true, true, true, 3, 1, 15, 1, 50);
    QVERIFY(!SpiceNetlist(d, filter::Series::Calculated, from, to));
}

void tst_SpiceFormat::ngspiceAgreesWithAttenDb_data()
{
    QTest::addColumn<filter::Design>("design");
    QTest::addColumn<filter::Series>("series");
    // low-pass, Butterworth, inductor first, N, ripple, f, unit, R
    QTest::newRow("LP Bat N3 L first")
        << make(true, true, true, 3, 1, 15, 1, 50) << filter::Series::Calculated;
    QTest::newRow("LP Bat N4 C first E24")
        << make(true, true, false, 4, 1, 1.5, 0, 75) << filter::Series::E24;
    QTest::newRow("HP Bat N5 C first")
        << make(false, true, false, 5, 1, 800, 2, 600) << filter::Series::Calculated;
    QTest::newRow("HP Bat N2 L first E24")
        << make(false, true, true, 2, 1, 3.3, 1, 50) << filter::Series::E24;
    QTest::newRow("LP Cheb 1 dB N4") << make(true, false, true, 4, 1, 15, 1, 50)
                                     << filter::Series::Calculated;
    QTest::newRow("LP Cheb 0.5 dB N5 E24")
        << make(true, false, true, 5, 0.5f, 10, 0, 50) << filter::Series::E24;
    QTest::newRow("HP Cheb 0.1 dB N6 E24")
        << make(false, false, false, 6, 0.1f, 2, 1, 100) << filter::Series::E24;
    QTest::newRow("HP Cheb 2 dB N3") << make(false, false, false, 3, 2, 250, 2, 1000)
                                     << filter::Series::Calculated;
}

void tst_SpiceFormat::ngspiceAgreesWithAttenDb()
{
    const QString ngspice = QStandardPaths::findExecutable(QStringLiteral("ngspice"));
    if (ngspice.isEmpty())
        QSKIP("ngspice is not installed");
    QFETCH(filter::Design, design);
    QFETCH(filter::Series, series);
    const auto parts = filter::StandardDesign(design, series);
    QVERIFY(parts);
    if (series != filter::Series::Calculated)
        QVERIFY(parts->koef() != design.koef()); // the rounding must show in the netlist

    const double cutoff = filter::FreqHz(design.inputs().f, design.inputs().unit);
    auto netlist = SpiceNetlist(design, series, 0.1 * cutoff, 3 * cutoff);
    QVERIFY(netlist);
    QVERIFY(netlist->endsWith(".end\n"));
    QCOMPARE(netlist->contains("* pass-band ripple: "), !design.butterworth());
    QVERIFY(netlist->contains(series == filter::Series::E24 ? "* element values: E24\n"
                                                            : "* element values: calculated\n"));
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString data = dir.filePath(QStringLiteral("vout.txt"));
    netlist->insert(netlist->size() - 5, ".control\nset wr_singlescale\nset numdgt=16\nrun\nwrdata " +
                                             data.toLocal8Bit() + " vm(out)\nquit 0\n.endc\n");
    const QString cir = dir.filePath(QStringLiteral("ladder.cir"));
    QFile file(cir);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(*netlist) == netlist->size());
    file.close();

    QProcess run;
    run.setWorkingDirectory(dir.path());
    run.start(ngspice, {QStringLiteral("-b"), cir});
    QVERIFY(run.waitForFinished(60000));
    QVERIFY2(run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0, run.readAll().constData());

    QFile out(data);
    QVERIFY(out.open(QIODevice::ReadOnly));
    QList<QByteArray> rows;
    for (const QByteArray &line : out.readAll().split('\n'))
        if (!line.trimmed().isEmpty())
            rows << line.simplified();
    QCOMPARE(rows.size(), SpicePoints);

    const double rs = parts->sourceOhms(), rl = parts->loadOhms();
    for (int k = 0; k < 20; ++k) {
        const QList<QByteArray> cols = rows[k * (SpicePoints - 1) / 19].split(' ');
        QCOMPARE(cols.size(), 2);
        const double f = cols[0].toDouble(), vout = cols[1].toDouble();
        QVERIFY(f >= 0.1 * cutoff * (1 - 1e-12) && f <= 3 * cutoff * (1 + 1e-12));
        const double spiceDb = 10 * std::log10((1 / (4 * rs)) / (vout * vout / rl));
        const double ownDb =
            filter::AttenDb(2 * M_PI * f, parts->order(), parts->lowPass(), parts->koef(), parts->isInd());
        QVERIFY2(
            std::fabs(spiceDb - ownDb) < 0.001,
            qPrintable(
                QStringLiteral("f = %1 Hz: ngspice %2 dB, AttenDb %3 dB").arg(f).arg(spiceDb).arg(ownDb)));
    }
}

QTEST_GUILESS_MAIN(tst_SpiceFormat)
#include "tst_spiceformat.moc"
