// Deep in a long ladder's stop band, where the reflection cancels to noise and the
// transmission falls below the doubles: the match against the closed form of a Butterworth
// ladder, |S21|² = 1/(1 + x^2N), and never a return loss below 0 or a VSWR below 1.
#include "filter/response.h"
#include "filter/sparameters.h"
#include "filter/synthesis.h"

#include <QtTest>
#include <cmath>

Q_DECLARE_METATYPE(filter::FilterType)

namespace
{

// x^2N as its natural logarithm: the normalised frequency of a low-pass (f/fc) or, for a
// band-pass, of the low-pass it was made from ((f² − f0²)/(f·B)).
double lnPower(const filter::Design &d, double hz)
{
    const filter::DesignInfo &info = d.info();
    double x = hz / info.cutoffHz;
    if (info.type == filter::FilterType::BandPass)
        x = (hz * hz - info.lowerHz * info.upperHz) / (hz * (info.upperHz - info.lowerHz));
    return 2.0 * info.n * std::log(std::fabs(x));
}

// A Butterworth design of the type about 15 kHz (the bands 6 kHz wide), with the inductors'
// quality q and the capacitors' 3q (0: ideal).
filter::Design butterworth(filter::FilterType type, int n, double q = 0)
{
    filter::DesignRequest r;
    r.type = type;
    r.n = n;
    r.centerHz = 15e3;
    r.bandwidthHz = 6e3;
    r.qInductor = q;
    r.qCapacitor = 3 * q;
    return *filter::MakeDesign(r).design;
}

} // namespace

class tst_deepstopband : public QObject
{
    Q_OBJECT
  private slots:
    void matchAgainstTheClosedForm_data()
    {
        QTest::addColumn<filter::FilterType>("type");
        QTest::addColumn<int>("n");
        QTest::addColumn<double>("fromHz");
        QTest::addColumn<double>("toHz");
        // the pass band's edge, then down past 4,800 dB and far beyond the doubles
        QTest::newRow("N=300 low-pass") << filter::FilterType::LowPass << 300 << 15.5e3 << 160e3;
        QTest::newRow("N=1000 low-pass") << filter::FilterType::LowPass << 1000 << 15.2e3 << 100e3;
        QTest::newRow("N=300 band-pass") << filter::FilterType::BandPass << 300 << 18.4e3 << 200e3;
    }
    void matchAgainstTheClosedForm()
    {
        QFETCH(filter::FilterType, type);
        QFETCH(int, n);
        QFETCH(double, fromHz);
        QFETCH(double, toHz);
        const filter::Design d = butterworth(type, n);
        const std::vector<double> hz = filter::FrequencyGrid(fromHz, toHz, 301, true);
        const filter::Response resp = filter::ComputeResponse(d, hz);
        int checked = 0;
        for (size_t k = 0; k < hz.size(); ++k) {
            const double rl = resp.returnLossDb[k];
            const double vswr = resp.vswr[k];
            const QString at = QStringLiteral("%1 Hz: return loss %2 dB, VSWR %3")
                                   .arg(hz[k], 0, 'g', 17)
                                   .arg(rl, 0, 'g', 17)
                                   .arg(vswr, 0, 'g', 17);
            QVERIFY2(rl >= 0 && vswr >= 1, qPrintable(at));
            // 1 − |Γ|² = |S21|² = 1/(1 + x^2N)
            const double ln = lnPower(d, hz[k]);
            const double wantRl = 10 * std::log1p(std::exp(-ln)) / std::log(10.0);
            const double g = 1 / std::sqrt(1 + std::exp(-ln));
            const double wantVswr = (1 + g) * (1 + g) * (1 + std::exp(ln));
            if (wantRl > 1e-290) {
                QVERIFY2(std::fabs(rl - wantRl) <= 1e-8 * wantRl, qPrintable(at + QString::number(wantRl)));
                ++checked;
            } else {
                QVERIFY2(rl < 1e-280, qPrintable(at));
            }
            if (std::isfinite(wantVswr) && wantVswr < 1e290)
                QVERIFY2(std::fabs(vswr - wantVswr) <= 1e-8 * wantVswr, qPrintable(at));
            else
                QVERIFY2(vswr > 1e280, qPrintable(at));
        }
        QVERIFY(checked > 20);
    }

    // Far outside any sensible range the walk still gives numbers: the phase of an all-pole
    // ladder tends to −90° per element above its band, a band-stop passes as a plain wire far
    // below its band (0 dB, no phase between equal terminations).
    void farFrequencies_data()
    {
        QTest::addColumn<filter::FilterType>("type");
        QTest::addColumn<double>("q");
        QTest::addColumn<double>("hz");
        QTest::addColumn<double>("wantPhaseDeg");
        QTest::newRow("low-pass at 1e100 Hz") << filter::FilterType::LowPass << 0.0 << 1e100 << -9000.0;
        QTest::newRow("low-pass Q=30 at 1e100 Hz") << filter::FilterType::LowPass << 30.0 << 1e100 << -9000.0;
        QTest::newRow("band-pass at 1e100 Hz") << filter::FilterType::BandPass << 0.0 << 1e100 << -9000.0;
        QTest::newRow("band-stop at 1e-300 Hz") << filter::FilterType::BandStop << 0.0 << 1e-300 << 0.0;
    }
    void farFrequencies()
    {
        QFETCH(filter::FilterType, type);
        QFETCH(double, q);
        QFETCH(double, hz);
        QFETCH(double, wantPhaseDeg);
        const filter::Response resp = filter::ComputeResponse(butterworth(type, 100, q), {hz});
        const QString at = QStringLiteral("loss %1 dB, phase %2°")
                               .arg(resp.lossDb[0], 0, 'g', 17)
                               .arg(resp.phaseDeg[0], 0, 'g', 17);
        QVERIFY2(std::isfinite(resp.lossDb[0]) && resp.lossDb[0] >= 0, qPrintable(at));
        QVERIFY2(std::fabs(resp.phaseDeg[0] - wantPhaseDeg) < 1, qPrintable(at));
        if (type == filter::FilterType::BandStop)
            QVERIFY2(resp.lossDb[0] < 1e-9, qPrintable(at));
    }

    // The two-port alone, against the source resistance at both ports (here the load's too):
    // the same closed form, and a whole reflection where the transmission is below the doubles.
    void sParametersAgainstTheClosedForm()
    {
        filter::DesignRequest r;
        r.n = 300;
        const filter::Design d = *filter::MakeDesign(r).design;
        for (double hz : {10e3, 15e3, 16e3, 20e3, 100e3, 160e3}) {
            const filter::SParameters s = filter::LadderSParameters(d, hz, d.sourceOhms());
            const double ln = lnPower(d, hz);
            const double want = 1 / (1 + std::exp(ln));
            const QString at = QStringLiteral("%1 Hz: |S21|² %2, |S11|² %3, want %4")
                                   .arg(hz)
                                   .arg(std::norm(s.s21))
                                   .arg(std::norm(s.s11))
                                   .arg(want);
            QVERIFY2(std::fabs(std::norm(s.s21) - want) <= 1e-8 * want + 1e-300, qPrintable(at));
            QVERIFY2(std::fabs(std::norm(s.s11) + std::norm(s.s21) - 1) < 1e-9, qPrintable(at));
            QCOMPARE(s.s12, s.s21);
        }
    }
};

QTEST_GUILESS_MAIN(tst_deepstopband)
#include "tst_deepstopband.moc"
