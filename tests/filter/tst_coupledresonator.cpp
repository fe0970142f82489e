// The coupled-resonator band-pass: its exact response, evaluated by the chain matrix of its
// parts, has the asked band edges and ripple from 1 % to 20 % bandwidth; its inductors are
// equal and its parts positive; what it cannot build is refused with the reason.
#include "chainmatrix.h"
#include "filter/synthesis.h"

#include <QtTest>

using filter::DesignRequest;
using filter::FilterType;
using filter::ResponseType;

Q_DECLARE_METATYPE(filter::FilterType)
Q_DECLARE_METATYPE(filter::ResponseType)

namespace
{

const double HalfPowerDb = 10 * std::log10(2.0);

DesignRequest coupled(ResponseType response, int n, double ripple, double fraction)
{
    DesignRequest r;
    r.type = FilterType::BandPass;
    r.topology = filter::Topology::Coupled;
    r.response = response;
    r.n = n;
    r.rippleDb = ripple;
    r.sourceOhms = 50;
    r.centerHz = 10e6;
    r.bandwidthHz = fraction * r.centerHz;
    return r;
}

// The first frequency from a upwards (or from b downwards) where the loss crosses level:
// a fine scan from outside the band, then bisection.
double edge(const filter::Design &d, double from, double to, double level)
{
    const int steps = 4000;
    const double h = (to - from) / steps;
    double a = from;
    for (int k = 1; k <= steps; ++k) {
        double b = from + k * h;
        if (referenceLossDb(d, b) < level) {
            for (int i = 0; i < 80; ++i) {
                const double m = (a + b) / 2;
                (referenceLossDb(d, m) < level ? b : a) = m;
            }
            return (a + b) / 2;
        }
        a = b;
    }
    return qQNaN();
}

} // namespace

class TestCoupledResonator : public QObject
{
    Q_OBJECT

  private slots:
    void exactResponse_data();
    void exactResponse();
    void shortfallIsReported();
    void inductance_data();
    void inductance();
    void refusals_data();
    void refusals();
};

void TestCoupledResonator::exactResponse_data()
{
    QTest::addColumn<ResponseType>("response");
    QTest::addColumn<int>("n");
    QTest::addColumn<double>("ripple");
    QTest::addColumn<double>("fraction");
    QTest::addColumn<double>("load");
    for (double fraction : {0.01, 0.05, 0.10, 0.20}) {
        const QByteArray pct = QByteArray::number(int(std::lround(100 * fraction))) + "%";
        QTest::newRow("Chebyshev 0.5 dB N=3 " + pct)
            << ResponseType::Chebyshev << 3 << 0.5 << fraction << 0.0;
        QTest::newRow("Chebyshev 0.5 dB N=5 " + pct)
            << ResponseType::Chebyshev << 5 << 0.5 << fraction << 0.0;
        QTest::newRow("Butterworth N=4 " + pct) << ResponseType::Butterworth << 4 << 0.0 << fraction << 0.0;
    }
    // an even Chebyshev between equal resistances, which its ladder cannot take, and into a
    // load four times the source: the end couplings match both
    QTest::newRow("Chebyshev 0.5 dB N=12 20%, the most resonators")
        << ResponseType::Chebyshev << 12 << 0.5 << 0.20 << 0.0;
    QTest::newRow("Chebyshev 0.1 dB N=4 10% equal") << ResponseType::Chebyshev << 4 << 0.1 << 0.10 << 0.0;
    QTest::newRow("Chebyshev 1 dB N=4 5% into 200 ohms")
        << ResponseType::Chebyshev << 4 << 1.0 << 0.05 << 200.0;
    QTest::newRow("Bessel N=3 10% into 75 ohms") << ResponseType::Bessel << 3 << 0.0 << 0.10 << 75.0;
}

void TestCoupledResonator::exactResponse()
{
    QFETCH(ResponseType, response);
    QFETCH(int, n);
    QFETCH(double, ripple);
    QFETCH(double, fraction);
    QFETCH(double, load);
    DesignRequest r = coupled(response, n, ripple, fraction);
    r.loadOhms = load;
    const filter::DesignOutcome o = filter::MakeDesign(r);
    QVERIFY2(o.design, qPrintable(o.error));
    const filter::Design &d = *o.design;
    QVERIFY2(d.info().warnings.isEmpty(), qPrintable(d.info().warnings.join(u'\n')));

    // series C, then N times (shunt resonator, series C); one inductance throughout
    QCOMPARE(int(d.branches().size()), 2 * n + 1);
    const double l = d.branches()[1].l;
    for (size_t k = 0; k < d.branches().size(); ++k) {
        const filter::Branch &b = d.branches()[k];
        QCOMPARE(b.arm, k % 2 ? filter::Arm::Shunt : filter::Arm::Series);
        QCOMPARE(b.part, k % 2 ? filter::Part::ParallelLC : filter::Part::C);
        QVERIFY(b.c > 0 && std::isfinite(b.c));
        if (k % 2)
            QCOMPARE(b.l, l);
    }
    QCOMPARE(d.loadOhms(), load > 0 ? load : 50.0);

    double lower = 0, upper = 0;
    filter::BandEdges(r.centerHz, r.bandwidthHz, lower, upper);
    const double width = upper - lower;
    const double level = response == ResponseType::Chebyshev ? ripple : HalfPowerDb;
    const double lowEdge = edge(d, lower - width / 2, r.centerHz, level);
    const double highEdge = edge(d, upper + width / 2, r.centerHz, level);
    QVERIFY2(std::fabs(lowEdge - lower) < 1e-3 * width,
             qPrintable(QString::number((lowEdge - lower) / width)));
    QVERIFY2(std::fabs(highEdge - upper) < 1e-3 * width,
             qPrintable(QString::number((highEdge - upper) / width)));
    if (response != ResponseType::Chebyshev)
        return;
    // the ripple between the edges: peaks at the asked loss, zeros of loss between them
    double most = 0, least = INFINITY;
    const int samples = 20000;
    for (int k = 0; k <= samples; ++k) {
        const double db = referenceLossDb(d, lowEdge + (highEdge - lowEdge) * k / samples);
        most = std::max(most, db);
        least = std::min(least, db);
    }
    QVERIFY2(std::fabs(most - ripple) < 0.01, qPrintable(QString::number(most - ripple)));
    QVERIFY2(least < 0.01, qPrintable(QString::number(least)));
}

// Where the tuning falls short (eight resonators over 40 % of the centre) the design still
// comes, and its note never makes the miss smaller than the chain matrix measures it: the
// peaks' distance from the asked loss and the dips' from 0 dB (a peak that went missing the
// note counts as well, so it may say more).
void TestCoupledResonator::shortfallIsReported()
{
    const double ripple = 0.5;
    const DesignRequest r = coupled(ResponseType::Chebyshev, 8, ripple, 0.4);
    const filter::DesignOutcome o = filter::MakeDesign(r);
    QVERIFY2(o.design, qPrintable(o.error));
    const QStringList warnings = o.design->info().warnings;
    QCOMPARE(warnings.size(), 1);
    const QRegularExpressionMatch said =
        QRegularExpression(QStringLiteral("отличается от заданного до ([0-9.]+) дБ")).match(warnings[0]);
    QVERIFY2(said.hasMatch(), qPrintable(warnings[0]));
    double lower = 0, upper = 0;
    filter::BandEdges(r.centerHz, r.bandwidthHz, lower, upper);
    const double low = edge(*o.design, lower / 4, r.centerHz, ripple);
    const double high = edge(*o.design, upper * 4, r.centerHz, ripple);
    std::vector<double> db;
    for (int k = 0; k <= 40000; ++k)
        db.push_back(referenceLossDb(*o.design, low + (high - low) * k / 40000));
    double miss = 0;
    for (size_t k = 1; k + 1 < db.size(); ++k) {
        if (db[k] >= db[k - 1] && db[k] >= db[k + 1])
            miss = std::max(miss, std::fabs(db[k] - ripple));
        if (db[k] <= db[k - 1] && db[k] <= db[k + 1])
            miss = std::max(miss, db[k]);
    }
    QVERIFY(miss > 0.01);
    QVERIFY2(said.captured(1).toDouble() >= miss - 0.005,
             qPrintable(QString::number(miss) + QStringLiteral(" / ") + warnings[0]));
}

void TestCoupledResonator::inductance_data()
{
    QTest::addColumn<double>("given");
    QTest::addColumn<double>("expected");
    // none given: 50 Ω at 10 MHz is 0.796 µH, whose nearest E12 value is 0.82 µH
    QTest::newRow("chosen") << 0.0 << 0.82e-6;
    QTest::newRow("given 1 uH") << 1e-6 << 1e-6;
    QTest::newRow("given 330 nH") << 330e-9 << 330e-9;
}

void TestCoupledResonator::inductance()
{
    QFETCH(double, given);
    QFETCH(double, expected);
    DesignRequest r = coupled(ResponseType::Chebyshev, 3, 0.5, 0.05);
    r.resonatorInductance = given;
    const filter::DesignOutcome o = filter::MakeDesign(r);
    QVERIFY2(o.design, qPrintable(o.error));
    for (const filter::Branch &b : o.design->branches())
        if (b.hasL())
            QCOMPARE(b.l, expected);
}

void TestCoupledResonator::refusals_data()
{
    QTest::addColumn<FilterType>("type");
    QTest::addColumn<ResponseType>("response");
    QTest::addColumn<double>("inductance");
    QTest::addColumn<double>("fraction");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("reason");
    QTest::newRow("low-pass") << FilterType::LowPass << ResponseType::Butterworth << 0.0 << 0.05 << 3
                              << "только полосовым";
    QTest::newRow("high-pass") << FilterType::HighPass << ResponseType::Chebyshev << 0.0 << 0.05 << 3
                               << "только полосовым";
    QTest::newRow("band-stop") << FilterType::BandStop << ResponseType::Butterworth << 0.0 << 0.05 << 3
                               << "только полосовым";
    QTest::newRow("elliptic") << FilterType::BandPass << ResponseType::Elliptic << 0.0 << 0.05 << 3
                              << "эллиптический";
    QTest::newRow("negative inductance")
        << FilterType::BandPass << ResponseType::Chebyshev << -1e-6 << 0.05 << 3 << "больше 0";
    // the end capacitors cannot pass the source's power: L below Rs·w/(ω0·g1) = 6.6 nH here
    QTest::newRow("inductance too small")
        << FilterType::BandPass << ResponseType::Chebyshev << 5e-9 << 0.20 << 3 << "слишком мала";
    // the couplings take more than the resonator's whole capacitance
    QTest::newRow("inductance too large")
        << FilterType::BandPass << ResponseType::Chebyshev << 1e-3 << 0.05 << 3 << "слишком велика";
    QTest::newRow("13 resonators") << FilterType::BandPass << ResponseType::Chebyshev << 0.0 << 0.05 << 13
                                   << "до 12 резонаторов";
    QTest::newRow("band of 60 %") << FilterType::BandPass << ResponseType::Butterworth << 0.0 << 0.6 << 3
                                  << "слишком широка";
}

void TestCoupledResonator::refusals()
{
    QFETCH(FilterType, type);
    QFETCH(ResponseType, response);
    QFETCH(double, inductance);
    QFETCH(double, fraction);
    QFETCH(int, n);
    QFETCH(QString, reason);
    DesignRequest r = coupled(response, n, 0.5, fraction);
    r.type = type;
    r.stopbandDb = 40;
    r.resonatorInductance = inductance;
    const filter::DesignOutcome o = filter::MakeDesign(r);
    QVERIFY(!o.design);
    QVERIFY2(o.error.contains(reason), qPrintable(o.error));
}

QTEST_GUILESS_MAIN(TestCoupledResonator)
#include "tst_coupledresonator.moc"
