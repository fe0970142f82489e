// Rounding to the standard series: every member maps to itself, values between members go
// to the nearer one on a log scale, decades far from one work the same way.
#include "filter/design.h"
#include "filter/eseries.h"

#include <QtTest>
#include <cmath>
#include <limits>

using filter::Series;

Q_DECLARE_METATYPE(filter::Series)

class tst_ESeries : public QObject
{
    Q_OBJECT
  private slots:
    void seriesMembers_data()
    {
        QTest::addColumn<Series>("series");
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<int>>("mustHold");
        QTest::newRow("E6") << Series::E6 << 6 << QList<int>{100, 150, 220, 330, 470, 680};
        QTest::newRow("E12") << Series::E12 << 12 << QList<int>{120, 180, 270, 390, 560, 820};
        QTest::newRow("E24 irregular")
            << Series::E24 << 24 << QList<int>{270, 300, 330, 360, 390, 430, 470, 820, 910};
        QTest::newRow("E48") << Series::E48 << 48 << QList<int>{100, 105, 953};
        QTest::newRow("E96") << Series::E96 << 96 << QList<int>{102, 976};
        QTest::newRow("E192 920") << Series::E192 << 192 << QList<int>{101, 920, 988};
    }
    void seriesMembers()
    {
        QFETCH(Series, series);
        QFETCH(int, count);
        QFETCH(QList<int>, mustHold);
        const std::vector<int> &m = filter::SeriesMembers(series);
        QCOMPARE(int(m.size()), count);
        QVERIFY(std::is_sorted(m.begin(), m.end()));
        QVERIFY(std::adjacent_find(m.begin(), m.end()) == m.end());
        for (int v : mustHold)
            QVERIFY2(std::find(m.begin(), m.end(), v) != m.end(), qPrintable(QString::number(v)));
        if (series == Series::E192)
            QVERIFY(std::find(m.begin(), m.end(), 919) == m.end());
    }

    // Every member of every series, in decades from 1e-15 to 1e6, rounds to itself.
    void membersAreFixedPoints()
    {
        for (Series s : {Series::E6, Series::E12, Series::E24, Series::E48, Series::E96, Series::E192})
            for (int k = -17; k <= 4; ++k)
                for (int m : filter::SeriesMembers(s)) {
                    const double v = m * std::pow(10.0, k);
                    QVERIFY2(std::abs(filter::NearestStandard(v, s) / v - 1) < 1e-15,
                             qPrintable(QStringLiteral("%1 in %2").arg(v).arg(filter::SeriesName(s))));
                }
    }

    void nearest_data()
    {
        QTest::addColumn<Series>("series");
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("expected");
        QTest::newRow("E24 12.4 nH up") << Series::E24 << 12.4e-9 << 12e-9;
        QTest::newRow("E24 12.5 nH -> 13") << Series::E24 << 12.5e-9 << 13e-9;
        QTest::newRow("E6 between 68 and 100 below geometric mean") << Series::E6 << 82.4 << 68.0;
        QTest::newRow("E6 between 68 and 100 above geometric mean") << Series::E6 << 82.5 << 100.0;
        QTest::newRow("E12 decade boundary 9.9 -> 10") << Series::E12 << 9.9 << 10.0;
        QTest::newRow("E12 just below 1 -> 1") << Series::E12 << 0.99999 << 1.0;
        QTest::newRow("E12 just above 1") << Series::E12 << 1.00001 << 1.0;
        QTest::newRow("E24 very small") << Series::E24 << 4.4e-15 << 4.3e-15;
        QTest::newRow("E24 very large") << Series::E24 << 9.5e9 << 9.1e9;
        QTest::newRow("E24 9.6 between 9.1 and 10") << Series::E24 << 9.6 << 10.0;
        QTest::newRow("E96 31.6 ohm") << Series::E96 << 31.62 << 31.6;
        QTest::newRow("E192 919.5 -> 920") << Series::E192 << 919.5 << 920.0;
        QTest::newRow("E6 tie on the geometric mean of 220 and 330 -> lower")
            << Series::E6 << std::sqrt(220.0 * 330.0) << 220.0;
        QTest::newRow("E6 just above that mean -> upper")
            << Series::E6 << std::nextafter(std::sqrt(220.0 * 330.0), 1e9) << 330.0;
        QTest::newRow("calculated unchanged") << Series::Calculated << 1.2345e-7 << 1.2345e-7;
        QTest::newRow("zero unchanged") << Series::E24 << 0.0 << 0.0;
        QTest::newRow("infinity unchanged") << Series::E24 << std::numeric_limits<double>::infinity()
                                            << std::numeric_limits<double>::infinity();
    }
    void nearest()
    {
        QFETCH(Series, series);
        QFETCH(double, value);
        QFETCH(double, expected);
        const double got = filter::NearestStandard(value, series);
        QVERIFY2(got == expected || std::abs(got / expected - 1) < 1e-15,
                 qPrintable(QStringLiteral("%1 -> %2, expected %3")
                                .arg(value, 0, 'g', 17)
                                .arg(got, 0, 'g', 17)
                                .arg(expected)));
    }

    void names()
    {
        QCOMPARE(filter::SeriesNames().size(), 7);
        QCOMPARE(filter::SeriesName(Series::Calculated), QStringLiteral("Расчётные"));
        QCOMPARE(filter::SeriesFromName(QStringLiteral("E24")), std::optional<Series>(Series::E24));
        QCOMPARE(filter::SeriesFromName(QStringLiteral("e24")), std::optional<Series>());
    }

    void designWithValues()
    {
        filter::DesignInputs in;
        in.n = 3;
        const auto d = filter::Design::Make(in);
        QVERIFY(d);
        QCOMPARE(d->order(), int16_t(3));
        const auto e = d->withValues({1e-3, 2e-9, 3e-3});
        QVERIFY(e);
        QCOMPARE(e->value(2), 2e-9);
        QCOMPARE(e->sourceOhms(), d->sourceOhms());
        QVERIFY(!d->withValues({1e-3, 0, 3e-3}));
        QVERIFY(!d->withValues({1e-3}));

        const auto e24 = filter::StandardDesign(*d, Series::E24);
        QVERIFY(e24);
        for (int16_t i = 1; i <= 3; ++i)
            QCOMPARE(e24->value(i), filter::NearestStandard(d->value(i), Series::E24));
        QCOMPARE(e24->loadOhms(), d->loadOhms());
        QCOMPARE(filter::StandardDesign(*d, Series::Calculated)->koef(), d->koef());
    }
};

QTEST_GUILESS_MAIN(tst_ESeries)
#include "tst_eseries.moc"
