// The complex response: power conservation against AttenDb, phase and group delay against a
// chain-matrix evaluation of its own and against ngspice.
#include "designs.h"
#include "filter/response.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <complex>

using namespace analysistest;
using cd = std::complex<double>;

namespace
{

constexpr double TruePi = 3.14159265358979323846;

// Converts the design's stored cutoff and its unit into hertz through FreqHz; every test grid
// below is scaled from this value.
double cutoffHz(const filter::Design &d)
{
    return filter::FreqHz(d.inputs().f, d.inputs().unit);
}

// 2·sqrt(Rs/RL)·Vout/Vs from the product of the elements' chain matrices, source to load.
cd chainTransfer(const filter::Design &d, double w)
{
    // a, b, c, e hold the running A, B, C, D chain matrix of the ladder and start as the identity,
    // so a ladder with no elements passes the source straight to the load.
    cd a = 1, b = 0, c = 0, e = 1;
    for (int16_t i = 1; i <= d.order(); ++i) {
        const double v = d.value(i);
        // In a low-pass the inductors sit in series and the capacitors in shunt; in a high-pass it
        // is the other way round.
        const bool series = d.isInductor(i) == d.lowPass();
        // x is the series impedance or the shunt admittance, and both are jωv for low-pass and
        // 1/(jωv) = −j/(ωv) for high-pass, so one expression serves both positions.
        const cd x = d.lowPass() ? cd(0, w * v) : cd(0, -1 / (w * v));
        // Series elements right-multiply by [1 x; 0 1] and shunt elements by [1 0; x 1]; the new
        // values are computed before any is assigned because each one reads the old a, b, c, e.
        const cd na = series ? a : a + b * x;
        const cd nb = series ? a * x + b : b;
        const cd nc = series ? c : c + e * x;
        const cd ne = series ? c * x + e : e;
        a = na, b = nb, c = nc, e = ne;
    }
    const double rs = d.sourceOhms(), rl = d.loadOhms();
    // With V1 = A·V2 + B·I2, I2 = V2/RL and Vs = V1 + Rs·I1, Vout/Vs = 1/(A + B/RL + Rs·C +
    // Rs·D/RL). For example, an empty ladder with Rs = RL = 50 gives 2·1/(1 + 1) = 1.
    return 2 * std::sqrt(rs / rl) / (a + b / rl + rs * c + rs * e / rl);
}

// std::remainder reduces the difference into [−180, 180], so phases that differ by whole turns
// compare equal: −350 against 10 gives −360, which reduces to 0.
double wrappedDifferenceDeg(double a, double b)
{
    return std::remainder(a - b, 360.0);
}

} // namespace

class tst_response : public QObject
{
    Q_OBJECT
  private slots:
    void powerConservation_data() { designRows(); }
    void powerConservation()
    {
        const filter::Design d = rowDesign();
        const double fc = cutoffHz(d);
        // 200 logarithmic points spanning four decades on each side of the cutoff reach deep into
        // both the pass band and the stop band.
        const auto hz = filter::FrequencyGrid(0.01 * fc, 100 * fc, 200, true);
        const filter::Response r = filter::ComputeResponse(d, hz);
        QCOMPARE(r.hz.size(), size_t(200));
        for (size_t k = 0; k < hz.size(); ++k) {
            // Angular frequency ω = 2πf, which both AttenDb and chainTransfer expect.
            const double w = (hz[k] * 2) * filter::Pi;
            const double a = filter::AttenDb(w, d.order(), d.lowPass(), d.koef(), d.isInd());
            const cd z = r.inputImpedance[k];
            const double rs = d.sourceOhms();
            // |Γ|² is the input reflection against the source resistance, using the input
            // impedance that ComputeResponse returns.
            const double gamma2 = std::norm((z - rs) / (z + rs));
            // A lossless ladder passes or reflects all of the power. For example, A = 3.0103 dB
            // gives 10^(−0.30103) = 0.5, so |Γ|² must also be 0.5.
            const double sum = std::pow(10.0, -a / 10) + gamma2;
            // The test is written negated so that a NaN sum also fails.
            if (!(std::fabs(sum - 1) <= 1e-9))
                QFAIL(qPrintable(
                    QStringLiteral("%1 Hz: 10^(-A/10) + |G|^2 = %2").arg(hz[k]).arg(sum, 0, 'g', 17)));
            // the transfer, its loss and the reflection say the same
            QVERIFY(std::fabs(std::norm(r.transfer[k]) - std::pow(10.0, -a / 10)) <= 1e-12);
            // The tolerance grows with the loss, so stop-band values of hundreds of dB are
            // compared relatively.
            QVERIFY(std::fabs(r.lossDb[k] - a) <= 1e-9 * std::max(1.0, a));
            // Converts the return loss in dB back to |Γ|² and compares it with the reflection
            // computed here.
            QVERIFY(std::fabs(std::pow(10.0, -r.returnLossDb[k] / 10) - gamma2) <= 1e-9);
            const double g = std::sqrt(gamma2);
            // VSWR = (1 + g)/(1 − g) diverges as g approaches 1, so it is checked only below
            // 0.999. For example, g = 0.5 gives 3.
            if (g < 0.999)
                QVERIFY(std::fabs(r.vswr[k] - (1 + g) / (1 - g)) <= 1e-6 * r.vswr[k]);
        }
    }

    void phaseAndDelay_data() { designRows(); }
    void phaseAndDelay()
    {
        const filter::Design d = rowDesign();
        const double fc = cutoffHz(d);
        const auto hz = filter::FrequencyGrid(0.02 * fc, 50 * fc, 200, true);
        const filter::Response r = filter::ComputeResponse(d, hz);
        // The starting bound lies above the first phase: a low-pass begins near 0° and falls,
        // while a high-pass begins near +90·N°.
        double previous = d.lowPass() ? 0 : 1e9;
        for (size_t k = 0; k < hz.size(); ++k) {
            const double w = (hz[k] * 2) * filter::Pi;
            // chainTransfer is an evaluation independent of ComputeResponse, and only its phase is
            // compared here.
            const cd h = chainTransfer(d, w);
            QVERIFY2(std::fabs(wrappedDifferenceDeg(r.phaseDeg[k], std::arg(h) * 180 / TruePi)) < 1e-8,
                     qPrintable(QString::number(hz[k])));
            // numerical derivative of the chain's phase; the ratio keeps it clear of the branch cut
            const double dw = w * 1e-6;
            // A central difference with a step relative to ω, so the step scales with the
            // frequency across the whole grid.
            const double tau = -std::arg(chainTransfer(d, w + dw) / chainTransfer(d, w - dw)) / (2 * dw);
            // Relative tolerance, plus an absolute floor of 1e-12/fc for delays near zero.
            QVERIFY2(std::fabs(r.groupDelay[k] - tau) <= 1e-6 * std::fabs(tau) + 1e-12 / fc,
                     qPrintable(
                         QStringLiteral("%1 Hz: %2 s, chain %3 s").arg(hz[k]).arg(r.groupDelay[k]).arg(tau)));
            // an all-pole ladder: the phase falls steadily with frequency
            QVERIFY(r.groupDelay[k] > 0);
            QVERIFY(r.phaseDeg[k] < previous);
            previous = r.phaseDeg[k];
        }
    }

    // The phase is the continuous one from the pass band's far end, wherever the grid starts.
    void phaseEnds_data() { designRows(); }
    void phaseEnds()
    {
        const filter::Design d = rowDesign();
        const double fc = cutoffHz(d);
        // Each reactive element contributes a quarter turn between the two ends of the band.
        const double quarterTurns = 90.0 * d.order();
        // The grid runs downwards and ends exactly at 0 Hz. In a low-pass the pass band starts at
        // 0 Hz, so the phase there is 0° and far above it −90·N°. A high-pass reads 0° far above
        // the cutoff and +90·N° near zero; at 0 Hz nothing passes, the return loss is 0 dB and the
        // VSWR is infinite.
        const filter::Response far = filter::ComputeResponse(d, {1e4 * fc, 1e-4 * fc, 0.0});
        if (d.lowPass()) {
            QVERIFY(std::fabs(far.phaseDeg[0] + quarterTurns) < 0.5);
            QVERIFY(std::fabs(far.phaseDeg[1]) < 0.5);
            QCOMPARE(far.phaseDeg[2], 0.0);
            QVERIFY(far.groupDelay[2] > 0 && std::isfinite(far.groupDelay[2]));
        } else {
            QVERIFY(std::fabs(far.phaseDeg[0]) < 0.5);
            QVERIFY(std::fabs(far.phaseDeg[1] - quarterTurns) < 0.5);
            QVERIFY(std::isinf(far.lossDb[2]));
            QCOMPARE(far.returnLossDb[2], 0.0);
            QVERIFY(std::isinf(far.vswr[2]));
        }
    }

    // A deep stop band: no overflow, the loss still exact, the phase still continuous.
    void deepStopBand()
    {
        // A 400th-order low-pass Chebyshev with 0.5 dB ripple, matching the make arguments of the
        // ngspice rows.
        const filter::Design d = make(400, true, false, 0.5f);
        const double fc = cutoffHz(d);
        // At 1000·fc the loss runs into tens of thousands of dB, far below where 10^(−A/10) can be
        // held in a double.
        const auto hz = filter::FrequencyGrid(0.5 * fc, 1000 * fc, 64, true);
        const filter::Response r = filter::ComputeResponse(d, hz);
        for (size_t k = 0; k < hz.size(); ++k) {
            const double w = (hz[k] * 2) * filter::Pi;
            const double a = filter::AttenDb(w, d.order(), d.lowPass(), d.koef(), d.isInd());
            QVERIFY(std::isfinite(r.lossDb[k]) && std::isfinite(r.phaseDeg[k]) &&
                    std::isfinite(r.groupDelay[k]));
            // The loss is compared only where AttenDb still returns a finite value; elsewhere only
            // finiteness is required.
            if (std::isfinite(a))
                QVERIFY2(std::fabs(r.lossDb[k] - a) <= 1e-9 * a, qPrintable(QString::number(r.lossDb[k])));
        }
        QVERIFY(r.lossDb.back() > 10000);
        // −90·400 = −36000°, so the phase has been unwrapped through a hundred turns without
        // losing a single one.
        QVERIFY(std::fabs(r.phaseDeg.back() + 90.0 * 400) < 1);
    }

    // A very long ladder's pass band: the running product of the phase steps may grow by √2
    // a step, and is kept within the doubles either way; the phase is the Butterworth pole sum.
    void longLadderPassBandPhase()
    {
        const int n = 10000;
        const filter::Design d = make(int16_t(n), true, true);
        const double fc = cutoffHz(d);
        // A linear grid of 41 points from 0.9·fc to fc, which is a step of 0.0025·fc, where a
        // 10000-element Butterworth has its steepest phase.
        const auto hz = filter::FrequencyGrid(0.9 * fc, fc, 41, false);
        const filter::Response r = filter::ComputeResponse(d, hz);
        for (size_t k = 0; k < hz.size(); ++k) {
            // −Σ arg(jΩ − p), the poles p = e^{jπ(2m + N − 1)/2N} in the left half-plane
            const double omega = hz[k] / fc;
            double phase = 0;
            for (int m = 1; m <= n; ++m) {
                // For m = 1 the angle is just above π/2, and for m = n it is just below 3π/2, so
                // −cos(angle) is positive and the atan2 never crosses its branch cut.
                const double angle = TruePi * (2 * m + n - 1) / (2 * n);
                phase -= std::atan2(omega - std::sin(angle), -std::cos(angle));
            }
            phase *= 180 / TruePi;
            QVERIFY2(
                std::fabs(r.phaseDeg[k] - phase) < 1e-6 * std::fabs(phase),
                qPrintable(QStringLiteral("%1 Hz: %2°, poles %3°").arg(hz[k]).arg(r.phaseDeg[k]).arg(phase)));
        }
    }

    // ngspice, reading a netlist the test writes: the phase of v(out).
    void againstNgspice_data()
    {
        QTest::addColumn<bool>("lowPass");
        QTest::newRow("LP Chebyshev 0.5 N=5") << true;
        QTest::newRow("HP Chebyshev 1 N=6") << false;
    }
    void againstNgspice()
    {
        QFETCH(bool, lowPass);
        // The two designs correspond to the row names: a 5th-order 0.5 dB low-pass and a 6th-order
        // 1 dB high-pass.
        const filter::Design d = lowPass ? make(5, true, false, 0.5f) : make(6, false, false, 1.0f);
        if (QStandardPaths::findExecutable(QStringLiteral("ngspice")).isEmpty())
            QSKIP("ngspice is not installed");
        QTemporaryDir dir;
        const QString out = dir.filePath(QStringLiteral("phase.txt"));
        // A unit AC source drives node n0 through the source resistor.
        QString net =
            QStringLiteral("* ladder\nV1 in 0 DC 0 AC 1\nR0 in n0 %1\n").arg(d.sourceOhms(), 0, 'g', 17);
        int node = 0;
        for (int16_t i = 1; i <= d.order(); ++i) {
            const bool series = d.isInductor(i) == d.lowPass();
            const QString kind = d.isInductor(i) ? QStringLiteral("L") : QStringLiteral("C");
            const QString value = QString::number(d.value(i), 'g', 17);
            // A series element links the current node to a new one; a shunt element runs from the
            // current node to ground and leaves the node number unchanged.
            if (series) {
                net +=
                    QStringLiteral("%1%2 n%3 n%4 %5\n").arg(kind).arg(i).arg(node).arg(node + 1).arg(value);
                ++node;
            } else {
                net += QStringLiteral("%1%2 n%3 0 %4\n").arg(kind).arg(i).arg(node).arg(value);
            }
        }
        const double fc = cutoffHz(d);
        // The load goes from the last node to ground. The run sweeps 41 linear points from 0.1·fc
        // to 3·fc and writes the phase of that node in radians.
        net += QStringLiteral(
                   "RL n%1 0 %2\n.control\nset numdgt=15\nac lin 41 %3 %4\nwrdata %5 vp(n%1)\n.endc\n.end\n")
                   .arg(node)
                   .arg(d.loadOhms(), 0, 'g', 17)
                   .arg(0.1 * fc, 0, 'g', 17)
                   .arg(3 * fc, 0, 'g', 17)
                   .arg(out);
        const QString cir = dir.filePath(QStringLiteral("ladder.cir"));
        QFile f(cir);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(net.toLatin1());
        f.close();
        QProcess spice;
        spice.setWorkingDirectory(dir.path());
        spice.start(QStringLiteral("ngspice"), {QStringLiteral("-b"), cir});
        // The run is allowed at most 60 s.
        QVERIFY(spice.waitForFinished(60000));
        QFile result(out);
        // If the output file is missing, ngspice's stderr is shown as the failure message.
        QVERIFY2(result.open(QIODevice::ReadOnly), spice.readAllStandardError().constData());
        int rows = 0;
        while (!result.atEnd()) {
            const QStringList cols = QString::fromLatin1(result.readLine()).simplified().split(u' ');
            if (cols.size() < 2)
                continue;
            const double hz = cols[0].toDouble();
            // v(out)/V1 differs from the test's normalised transfer only by the positive real
            // factor 2√(Rs/RL), so the two phases must agree.
            const double spicePhaseDeg = cols[1].toDouble() * 180 / TruePi;
            const filter::Response r = filter::ComputeResponse(d, {hz});
            QVERIFY2(
                std::fabs(wrappedDifferenceDeg(r.phaseDeg[0], spicePhaseDeg)) < 1e-6,
                qPrintable(
                    QStringLiteral("%1 Hz: %2 vs ngspice %3").arg(hz).arg(r.phaseDeg[0]).arg(spicePhaseDeg)));
            ++rows;
        }
        // One row is expected for each point of the 41-point sweep, so a short or partial output
        // file fails here.
        QCOMPARE(rows, 41);
    }

    void grid()
    {
        // A linear grid includes both ends: 11 points from 10 to 20 are 1 apart, which puts 15 at
        // index 5.
        const auto lin = filter::FrequencyGrid(10, 20, 11, false);
        QCOMPARE(lin.size(), size_t(11));
        QCOMPARE(lin.front(), 10.0);
        QCOMPARE(lin[5], 15.0);
        QCOMPARE(lin.back(), 20.0);
        // A logarithmic grid spaces its points geometrically, so the middle of 10 to 1000 is 100.
        const auto log = filter::FrequencyGrid(10, 1000, 3, true);
        QCOMPARE(log.back(), 1000.0);
        QVERIFY(std::fabs(log[1] - 100) < 1e-9);
        // A single point is the start alone, and a count of zero gives no points at all.
        QCOMPARE(filter::FrequencyGrid(1, 2, 1, false), std::vector<double>{1.0});
        QVERIFY(filter::FrequencyGrid(1, 2, 0, false).empty());
    }
};

QTEST_GUILESS_MAIN(tst_response)
#include "tst_response.moc"
