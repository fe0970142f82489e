// The whole-curve attenuation kernel against AttenDb, bit for bit, through every version the
// CPU can run (the generic one always), over the plot's frequencies and the awkward ones.
#include "filter/attencurve.h"
#include "filter/synthesis.h"
#include "testsupport.h"

#include <QtTest>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

using filter::KernelIsa;
using testsupport::Ladder;

Q_DECLARE_METATYPE(KernelIsa)

namespace
{

constexpr double Inf = std::numeric_limits<double>::infinity();

// The ladder whose first element is the series one when seriesFirst holds.
Ladder seriesLadder(int16_t n, bool butterworth, bool lowPass, bool seriesFirst)
{
    return testsupport::makeLadder(n, butterworth, lowPass, seriesFirst == lowPass);
}

// The plot's 1920 columns over 0.01 to 2 times the cut-off, stepped as the plot steps, and
// then the frequencies where the walk meets zero, infinity and NaN. 1927 in all, so the
// last group of the kernel is a partial one.
std::vector<double> curveFrequencies(double cutoff)
{
    std::vector<double> w;
    const double step = (2 * cutoff - 0.01 * cutoff) / 1919;
    double f = 0.01 * cutoff;
    for (int c = 0; c < 1920; ++c, f += step)
        w.push_back(f);
    for (double odd : {0.0, -0.0, std::nan(""), Inf, -cutoff, 1e-300 * cutoff, 1e300 * cutoff})
        w.push_back(odd);
    return w;
}

bool sameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b));
}

QList<KernelIsa> availableIsas()
{
    QList<KernelIsa> isas;
    for (KernelIsa isa : {KernelIsa::Generic, KernelIsa::Avx2, KernelIsa::Avx512})
        if (filter::KernelIsaAvailable(isa))
            isas.append(isa);
    return isas;
}

} // namespace

class tst_AttenCurve : public QObject
{
    Q_OBJECT
  private slots:
    void initTestCase()
    {
        qInfo("kernel versions on this CPU: generic%s%s; the program uses %s",
              filter::KernelIsaAvailable(KernelIsa::Avx2) ? ", AVX2" : "",
              filter::KernelIsaAvailable(KernelIsa::Avx512) ? ", AVX-512" : "",
              filter::KernelIsaName(filter::BestKernelIsa()));
    }

    void equalsAttenDbBitForBit_data()
    {
        QTest::addColumn<KernelIsa>("isa");
        QTest::addColumn<int>("n");
        QTest::addColumn<bool>("butterworth");
        QTest::addColumn<bool>("lowPass");
        QTest::addColumn<bool>("seriesFirst");
        for (KernelIsa isa : availableIsas())
            for (int n : {1, 2, 3, 10, 100, 1000})
                for (bool butterworth : {true, false})
                    for (bool lowPass : {true, false})
                        // a Chebyshev ladder always starts with its series element
                        for (bool seriesFirst : {true, false}) {
                            if (!butterworth && !seriesFirst)
                                continue;
                            QTest::addRow("%s N=%d %s %s-pass %s first", filter::KernelIsaName(isa), n,
                                          butterworth ? "Butterworth" : "Chebyshev", lowPass ? "low" : "high",
                                          seriesFirst ? "series" : "shunt")
                                << isa << n << butterworth << lowPass << seriesFirst;
                        }
    }
    void equalsAttenDbBitForBit()
    {
        QFETCH(KernelIsa, isa);
        QFETCH(int, n);
        QFETCH(bool, butterworth);
        QFETCH(bool, lowPass);
        QFETCH(bool, seriesFirst);
        const Ladder l = seriesLadder(int16_t(n), butterworth, lowPass, seriesFirst);
        const std::vector<double> w = curveFrequencies(l.cutoff);
        std::vector<double> expected;
        for (double f : w)
            expected.push_back(filter::AttenDb(f, l.n, l.lowPass, l.koef, l.isInd));

        // The whole curve, then pieces that start inside a group and end in a partial one.
        std::vector<double> db(w.size(), -1);
        filter::AttenDbBlockOn(isa, w.data(), db.data(), w.size(), l.n, l.lowPass, l.koef, l.isInd);
        for (size_t offset : {size_t(0), size_t(1), size_t(33), w.size() - 64})
            for (size_t length : {size_t(1), size_t(31), size_t(33), size_t(64)}) {
                std::vector<double> part(length + 1, -1); // one beyond, which must stay untouched
                filter::AttenDbBlockOn(isa, &w[offset], part.data(), length, l.n, l.lowPass, l.koef, l.isInd);
                QCOMPARE(part[length], -1.0);
                for (size_t k = 0; k < length; ++k)
                    QVERIFY2(
                        sameBits(part[k], expected[offset + k]),
                        qPrintable(QStringLiteral("piece at %1: w = %2").arg(offset + k).arg(w[offset + k])));
            }
        int finite = 0;
        for (size_t k = 0; k < w.size(); ++k) {
            QVERIFY2(sameBits(db[k], expected[k]), qPrintable(QStringLiteral("column %1, w = %2: %3 and %4")
                                                                  .arg(k)
                                                                  .arg(w[k])
                                                                  .arg(expected[k], 0, 'g', 17)
                                                                  .arg(db[k], 0, 'g', 17)));
            finite += std::isfinite(db[k]);
        }
        QVERIFY(finite > 500); // a real curve, not only a run of infinities that match
    }

    // The general ladders (resonators, losses, any load) through every version, against the
    // one-lane walk, on the same frequencies around their band.
    void generalLaddersEqualAttenDbBitForBit_data()
    {
        QTest::addColumn<KernelIsa>("isa");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("n");
        QTest::addColumn<double>("q");
        const char *types[] = {"low", "high", "band-pass", "band-stop"};
        for (KernelIsa isa : availableIsas())
            for (int type = 0; type < 4; ++type)
                for (int n : {3, 40})
                    for (double q : {0.0, 60.0})
                        QTest::addRow("%s %s N=%d Q=%g", filter::KernelIsaName(isa), types[type], n, q)
                            << isa << type << n << q;
    }
    void generalLaddersEqualAttenDbBitForBit()
    {
        QFETCH(KernelIsa, isa);
        QFETCH(int, type);
        QFETCH(int, n);
        QFETCH(double, q);
        filter::DesignRequest r;
        r.type = filter::FilterType(type);
        r.response = filter::ResponseType::Butterworth;
        r.n = n;
        r.cutoff = 15;
        r.centerHz = 15e3;
        r.bandwidthHz = 6e3;
        r.loadOhms = 80;
        r.qInductor = q;
        r.qCapacitor = 3 * q;
        const filter::Design d = *filter::MakeDesign(r).design;
        const std::vector<double> w = curveFrequencies(2 * M_PI * 15e3);
        std::vector<double> db(w.size(), -1);
        filter::AttenDbBlockOn(isa, d, w.data(), db.data(), w.size());
        int finite = 0;
        for (size_t k = 0; k < w.size(); ++k) {
            const double expected = filter::AttenDb(d, w[k]);
            QVERIFY2(sameBits(db[k], expected), qPrintable(QStringLiteral("column %1, w = %2: %3 and %4")
                                                               .arg(k)
                                                               .arg(w[k])
                                                               .arg(expected, 0, 'g', 17)
                                                               .arg(db[k], 0, 'g', 17)));
            finite += std::isfinite(db[k]);
        }
        QVERIFY(finite > 500);
        std::vector<double> part(34, -1);
        filter::AttenDbBlockOn(isa, d, &w[5], part.data(), 33);
        QCOMPARE(part[33], -1.0);
        QVERIFY(sameBits(part[32], db[37]));
    }

    void designNotMatchingGivesNan_data()
    {
        QTest::addColumn<KernelIsa>("isa");
        for (KernelIsa isa : availableIsas())
            QTest::newRow(filter::KernelIsaName(isa)) << isa;
    }
    void designNotMatchingGivesNan()
    {
        QFETCH(KernelIsa, isa);
        const Ladder l = testsupport::makeLadder(3, true, true, true);
        const std::vector<double> w(40, l.cutoff);
        for (int16_t n : {int16_t(0), int16_t(-1), int16_t(2), int16_t(4)}) {
            std::vector<double> db(w.size(), 0);
            filter::AttenDbBlockOn(isa, w.data(), db.data(), w.size(), n, true, l.koef, l.isInd);
            for (double v : db)
                QVERIFY(std::isnan(v));
        }
        std::vector<double> db(w.size(), 0);
        filter::AttenDbBlockOn(isa, w.data(), db.data(), w.size(), 3, true, {}, {});
        QVERIFY(std::isnan(db.front()) && std::isnan(db.back()));
    }
};

QTEST_GUILESS_MAIN(tst_AttenCurve)
#include "tst_attencurve.moc"
