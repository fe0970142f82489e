// The elliptic prototype judged by its defining properties, through a loss evaluation of
// its own: ripple peaks, stop-band minima, the zeros, the loss at DC, and the refusals.
#include "filter/elliptic.h"

#include <QElapsedTimer>
#include <QtTest>
#include <cmath>
#include <complex>
#include <limits>

using filter::EllipticLowPass;
using filter::EllipticPrototype;

namespace
{

using Real = long double;
using Complex = std::complex<Real>;

// Transducer loss in dB between a 1 ohm source and the prototype's load, from the product
// of the chain matrices of the branches in ladder order.
Real chainLossDb(const EllipticPrototype &p, Real w)
{
    const Complex s(0, w);
    Complex a = 1, b = 0, c = 0, d = 1; // the chain matrix so far, [a b; c d]
    const auto shunt = [&](Complex y) { // times [1 0; y 1]
        a += b * y;
        c += d * y;
    };
    const auto series = [&](Complex z) { // times [1 z; 0 1]
        b += a * z;
        d += c * z;
    };
    for (size_t i = 0; i < p.shuntC.size(); ++i) {
        shunt(s * p.shuntC[i]);
        if (i < p.seriesL.size()) {
            // the series arm as an admittance: 1/(sL) + sCz, infinite only where sL is 0
            const Complex y = Real(1) / (s * p.seriesL[i]) + s * p.seriesCz[i];
            if (y == Real(0))
                return std::numeric_limits<Real>::infinity(); // an open series arm: nothing reaches the load
            series(Real(1) / y);
        }
    }
    const Real rl = p.loadOhms;
    const Complex sum = a * rl + b + c * rl + d; // source 1 ohm
    return 10 * std::log10(std::norm(sum) / (4 * rl));
}

// The largest loss on [lo, hi] near a sampled peak, by golden-section search.
template <class F> Real refineExtremum(F loss, Real lo, Real hi, bool maximum)
{
    const Real g = (std::sqrt(Real(5)) - 1) / 2;
    const auto better = [&](Real x, Real y) { return maximum ? loss(x) > loss(y) : loss(x) < loss(y); };
    for (int i = 0; i < 200 && hi - lo > 1e-15L * hi; ++i) {
        const Real x1 = hi - g * (hi - lo);
        const Real x2 = lo + g * (hi - lo);
        if (better(x1, x2))
            hi = x2;
        else
            lo = x1;
    }
    return loss((lo + hi) / 2);
}

// Every local extremum of the loss over the grid, refined.
template <class F> std::vector<Real> localExtrema(F loss, const std::vector<Real> &grid, bool maximum)
{
    std::vector<Real> values(grid.size());
    for (size_t i = 0; i < grid.size(); ++i)
        values[i] = loss(grid[i]);
    std::vector<Real> extrema;
    for (size_t i = 1; i + 1 < grid.size(); ++i) {
        const bool isMax = values[i] >= values[i - 1] && values[i] > values[i + 1];
        const bool isMin = values[i] <= values[i - 1] && values[i] < values[i + 1];
        if (maximum ? isMax : isMin)
            extrema.push_back(refineExtremum(loss, grid[i - 1], grid[i + 1], maximum));
    }
    return extrema;
}

} // namespace

class TestElliptic : public QObject
{
    Q_OBJECT

  private slots:
    void definingProperties_data();
    void definingProperties();
    void chebyshevLimit_data();
    void chebyshevLimit();
    void refusals_data();
    void refusals();
    void fast();
};

void TestElliptic::definingProperties_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<double>("ripple");
    QTest::addColumn<double>("stop");
    const struct {
        int n;
        double ripple;
        double stop;
    } rows[] = {
        {2, 0.01, 20},   {2, 3, 100},    {2, 0.5, 40},   {3, 0.1, 40},    {3, 0.01, 100},  {3, 3, 20},
        {4, 0.1, 40},    {4, 3, 100},    {4, 0.01, 60},  {5, 0.5, 50},    {5, 0.01, 20},   {5, 3, 100},
        {6, 1, 60},      {6, 0.01, 100}, {7, 0.1, 60},   {7, 3, 20},      {8, 0.5, 80},    {8, 0.01, 30},
        {9, 1, 100},     {9, 0.1, 40},   {10, 3, 40},    {10, 0.01, 100}, {11, 0.01, 100}, {11, 3, 20},
        {7, 0.02, 22.5}, {9, 0.02, 25},  {11, 0.02, 25}, {11, 0.1, 60},   {11, 1, 30},     {11, 3, 100},
        {10, 0.1, 20},   {9, 0.5, 30},
    };
    for (const auto &r : rows)
        QTest::addRow("N=%d Ap=%g As=%g", r.n, r.ripple, r.stop) << r.n << r.ripple << r.stop;
}

void TestElliptic::definingProperties()
{
    QFETCH(int, n);
    QFETCH(double, ripple);
    QFETCH(double, stop);
    const filter::EllipticResult result = EllipticLowPass(n, ripple, stop);
    QVERIFY2(result.prototype, qPrintable(result.error));
    QVERIFY(result.error.isEmpty());
    const EllipticPrototype &p = *result.prototype;

    // the layout: odd N ends in a shunt capacitor, even N in a plain series inductor
    const size_t m = size_t(n / 2);
    const bool even = n % 2 == 0;
    QCOMPARE(p.modifiedEven, even);
    QCOMPARE(p.shuntC.size(), even ? m : m + 1);
    QCOMPARE(p.seriesL.size(), m);
    QCOMPARE(p.seriesCz.size(), m);
    QCOMPARE(p.zeros.size(), even ? m - 1 : m);
    QCOMPARE(double(p.loadOhms), 1.0);
    for (const auto *values : {&p.shuntC, &p.seriesL})
        for (Real v : *values)
            QVERIFY(std::isfinite(v) && v > 0);
    for (size_t i = 0; i < m; ++i) {
        const bool tank = i < p.zeros.size();
        QVERIFY(std::isfinite(p.seriesCz[i]) && (tank ? p.seriesCz[i] > 0 : p.seriesCz[i] == 0));
    }
    QVERIFY(p.stopEdge > 1);

    const auto loss = [&](Real w) { return chainLossDb(p, w); };
    QVERIFY(std::fabs(loss(0)) < 1e-3L);
    for (size_t i = 0; i < p.zeros.size(); ++i) {
        QCOMPARE(double(1 / std::sqrt(p.seriesL[i] * p.seriesCz[i])), double(p.zeros[i]));
        QVERIFY2(p.zeros[i] > p.stopEdge, qPrintable(QString::number(double(p.zeros[i]))));
        QVERIFY2(loss(p.zeros[i]) > 200, qPrintable(QString::number(double(loss(p.zeros[i])))));
    }

    // pass band, sampled densest near its edge: every peak reaches the ripple, none passes it
    std::vector<Real> grid;
    const int points = 4000;
    for (int i = 0; i <= points; ++i)
        grid.push_back(std::sin(Real(i) / points * 3.14159265358979323846L / 2));
    const std::vector<Real> peaks = localExtrema(loss, grid, true);
    QCOMPARE(int(peaks.size()), n / 2 - (even ? 1 : 0));
    for (Real peak : peaks)
        QVERIFY2(std::fabs(peak - ripple) <= 1e-3L, qPrintable(QString::number(double(peak), 'g', 12)));
    QVERIFY(std::fabs(loss(1) - ripple) <= 1e-3L);

    // stop band, from its edge to well past the highest zero, densest near the edge
    grid.clear();
    const Real top = 10 * (p.zeros.empty() ? p.stopEdge : *std::max_element(p.zeros.begin(), p.zeros.end()));
    for (int i = 0; i <= points; ++i) {
        const Real t = Real(i) / points;
        grid.push_back(p.stopEdge * std::pow(top / p.stopEdge, t * t));
    }
    const std::vector<Real> minima = localExtrema(loss, grid, false);
    // one minimum after each zero: between it and the next, or on the way to infinity
    QCOMPARE(minima.size(), p.zeros.size());
    for (Real minimum : minima)
        QVERIFY2(std::fabs(minimum - stop) <= 1e-3L, qPrintable(QString::number(double(minimum), 'g', 12)));
    QVERIFY2(std::fabs(loss(p.stopEdge) - stop) <= 1e-3L,
             qPrintable(QString::number(double(loss(p.stopEdge)), 'g', 12)));
    for (Real w : grid)
        QVERIFY(loss(w) >= stop - 1e-3L);
}

// With 150 dB in the stop band the one zero of N = 3 lies near 200 rad/s and the ladder is
// the Chebyshev one to about 1e-5: the classic 4-digit tables (Matthaei, Young and Jones,
// "Microwave Filters, Impedance-Matching Networks, and Coupling Structures", 1964).
void TestElliptic::chebyshevLimit_data()
{
    QTest::addColumn<double>("ripple");
    QTest::addColumn<double>("g1");
    QTest::addColumn<double>("g2");
    QTest::newRow("0.1 dB") << 0.1 << 1.0316 << 1.1474;
    QTest::newRow("0.5 dB") << 0.5 << 1.5963 << 1.0967;
    QTest::newRow("1 dB") << 1.0 << 2.0236 << 0.9941;
}

void TestElliptic::chebyshevLimit()
{
    QFETCH(double, ripple);
    QFETCH(double, g1);
    QFETCH(double, g2);
    const filter::EllipticResult result = EllipticLowPass(3, ripple, 150);
    QVERIFY(result.prototype);
    const EllipticPrototype &p = *result.prototype;
    QVERIFY(p.stopEdge > 150);
    QVERIFY(std::fabs(double(p.shuntC[0]) - g1) < 1e-4);
    QVERIFY(std::fabs(double(p.seriesL[0]) - g2) < 1e-4);
    QVERIFY(std::fabs(double(p.shuntC[1]) - g1) < 1e-4);
    QVERIFY(p.seriesCz[0] < 1e-4);
}

void TestElliptic::refusals_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<double>("ripple");
    QTest::addColumn<double>("stop");
    QTest::addColumn<QString>("message");
    const QString range = QStringLiteral("Эллиптический фильтр рассчитывается для порядка от 2");
    QTest::newRow("N=1") << 1 << 0.5 << 40.0 << range;
    QTest::newRow("N=16") << 16 << 0.5 << 40.0 << range;
    QTest::newRow("ripple 0") << 5 << 0.0 << 40.0 << range;
    QTest::newRow("ripple too big") << 5 << 11.0 << 40.0 << range;
    QTest::newRow("ripple NaN") << 5 << qQNaN() << 40.0 << range;
    QTest::newRow("stop too big") << 5 << 0.5 << 151.0 << range;
    QTest::newRow("stop infinite") << 5 << 0.5 << qInf() << range;
    QTest::newRow("stop NaN") << 5 << 3.0 << qQNaN() << range;
    const QString margin =
        QStringLiteral("Затухание в полосе задерживания должно быть хотя бы на 10 дБ больше");
    QTest::newRow("stop below ripple") << 5 << 3.0 << 2.0 << margin;
    QTest::newRow("stop close to ripple") << 5 << 3.0 << 12.9 << margin;
    // below about 0.02 dB of ripple and 25 dB of attenuation the zero shifting gives an
    // element below 0 at an end of the ladder for every order of the zeros
    const QString negative =
        QStringLiteral("не реализуется лестничной схемой: один из элементов выходит отрицательным");
    QTest::newRow("N=7 Ap=0.01 As=20") << 7 << 0.01 << 20.0 << negative;
    QTest::newRow("N=9 Ap=0.02 As=22.5") << 9 << 0.02 << 22.5 << negative;
    QTest::newRow("N=11 Ap=0.01 As=25") << 11 << 0.01 << 25.0 << negative;
}

void TestElliptic::refusals()
{
    QFETCH(int, n);
    QFETCH(double, ripple);
    QFETCH(double, stop);
    QFETCH(QString, message);
    const filter::EllipticResult result = EllipticLowPass(n, ripple, stop);
    QVERIFY(!result.prototype);
    QVERIFY2(result.error.contains(message), qPrintable(result.error));
}

// The best of a few batches, so that a busy machine does not decide; only an optimised
// build is held to it.
void TestElliptic::fast()
{
    double best = 1e9;
    for (int batch = 0; batch < 5; ++batch) {
        QElapsedTimer timer;
        timer.start();
        const int runs = 50;
        for (int i = 0; i < runs; ++i)
            QVERIFY(EllipticLowPass(11, 0.1, 80).prototype);
        best = std::min(best, double(timer.nsecsElapsed()) / 1e6 / runs);
    }
    qInfo("N = 11 design: %.4f ms", best);
#ifdef NDEBUG
    QVERIFY(best < 0.5);
#endif
}

QTEST_GUILESS_MAIN(TestElliptic)
#include "tst_elliptic.moc"
