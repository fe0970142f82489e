// The order from a mask, against an analysis library's minimum orders (scipy.signal buttord,
// cheb1ord and ellipord, analog; Bessel: the smallest n whose scipy.signal.bessel response,
// its 3 dB point moved so that the pass edge loses the allowed loss, reaches the stop loss),
// and the closed forms of the all-pole losses for the order below. The library's even
// elliptic orders are the classic even response, which no ladder between equal resistances
// realises; the ladder's even form has its stop edge further out, so where the library's
// order is even with a thin margin the ladder needs one more (marked below).
#include "filter/order.h"

#include <QtTest>
#include <array>
#include <cmath>

using namespace filter;

Q_DECLARE_METATYPE(filter::FilterType)
using Orders = std::array<int, 4>; // Butterworth, Chebyshev, Bessel, elliptic; 0: none
Q_DECLARE_METATYPE(Orders)

namespace
{
Mask MakeMask(FilterType type, double ap, double as, std::array<double, 2> pass, std::array<double, 2> stop)
{
    Mask m;
    m.type = type;
    m.passLossDb = ap;
    m.stopLossDb = as;
    if (type == FilterType::LowPass || type == FilterType::HighPass) {
        m.passHz = pass[0];
        m.stopHz = stop[0];
    } else {
        m.passLowerHz = pass[0];
        m.passUpperHz = pass[1];
        m.stopLowerHz = stop[0];
        m.stopUpperHz = stop[1];
    }
    return m;
}

// The all-pole losses at the prototype's stop edge, written out here.
double ButterworthDb(int n, double ap, double w)
{
    return 10 * std::log10(1 + (std::pow(10, ap / 10) - 1) * std::pow(w, 2 * n));
}
double ChebyshevDb(int n, double ap, double w)
{
    const double t = std::cosh(n * std::acosh(w));
    return 10 * std::log10(1 + (std::pow(10, ap / 10) - 1) * t * t);
}
// The columns of a mask in a data table.
void MaskColumns()
{
    QTest::addColumn<FilterType>("type");
    QTest::addColumn<double>("ap");
    QTest::addColumn<double>("as");
    QTest::addColumn<double>("pass0");
    QTest::addColumn<double>("pass1");
    QTest::addColumn<double>("stop0");
    QTest::addColumn<double>("stop1");
}

// The mask of the current data row.
Mask FetchedMask()
{
    QFETCH(FilterType, type);
    QFETCH(double, ap);
    QFETCH(double, as);
    QFETCH(double, pass0);
    QFETCH(double, pass1);
    QFETCH(double, stop0);
    QFETCH(double, stop1);
    return MakeMask(type, ap, as, {pass0, pass1}, {stop0, stop1});
}
} // namespace

class tst_Order : public QObject
{
    Q_OBJECT
  private slots:
    void minimumOrders_data()
    {
        MaskColumns();
        QTest::addColumn<Orders>("orders");
        auto row = [](const char *name, FilterType t, double ap, double as, std::array<double, 2> p,
                      std::array<double, 2> s, Orders o) {
            QTest::newRow(name) << t << ap << as << p[0] << p[1] << s[0] << s[1] << o;
        };
        row("lp 0.5/40 10->14", FilterType::LowPass, 0.5, 40, {10000000.0, 0}, {14000000.0, 0},
            {17, 8, 0, 5});
        row("lp 1/60 1->2", FilterType::LowPass, 1, 60, {1000.0, 0}, {2000.0, 0}, {11, 7, 0, 5});
        row("lp 0.1/30 1->1.5", FilterType::LowPass, 0.1, 30, {1000000.0, 0}, {1500000.0, 0}, {14, 7, 0, 5});
        row("lp 3/20 1->3", FilterType::LowPass, 3, 20, {1.0, 0}, {3.0, 0},
            {3, 2, 3, 3}); // even elliptic: see above
        row("lp 0.01/80 1->1.2", FilterType::LowPass, 0.01, 80, {1000.0, 0}, {1200.0, 0}, {68, 21, 0, 11});
        row("hp 0.5/50 10->5", FilterType::HighPass, 0.5, 50, {10000.0, 0}, {5000.0, 0}, {10, 6, 0, 5});
        row("hp 2/35 1->0.7", FilterType::HighPass, 2, 35, {1000000.0, 0}, {700000.0, 0}, {13, 6, 0, 4});
        row("bp 0.5/40", FilterType::BandPass, 0.5, 40, {9000000.0, 11000000.0}, {7000000.0, 14000000.0},
            {5, 4, 0, 3});
        row("bp 1/30 narrow", FilterType::BandPass, 1, 30, {99000000.0, 101000000.0},
            {97000000.0, 104000000.0}, {4, 3, 0, 3});
        row("bs 0.5/40 symmetric", FilterType::BandStop, 0.5, 40, {8000000.0, 12500000.0},
            {9500000.0, 10526315.789473685}, {4, 3, 0, 3});
        row("lp 1/20 1->4", FilterType::LowPass, 1, 20, {1000.0, 0}, {4000.0, 0},
            {3, 2, 0, 3}); // even elliptic: see above
        row("hp 0.5/30 1->0.25", FilterType::HighPass, 0.5, 30, {1000000.0, 0}, {250000.0, 0}, {4, 3, 0, 3});
        row("bp 1/20 wide", FilterType::BandPass, 1, 20, {9000000.0, 11000000.0}, {4000000.0, 25000000.0},
            {2, 2, 2, 2});
        row("lp 1/20 1->8", FilterType::LowPass, 1, 20, {1000.0, 0}, {8000.0, 0}, {2, 2, 2, 2});
        row("hp 3/30 1->0.2", FilterType::HighPass, 3, 30, {1000000.0, 0}, {200000.0, 0},
            {3, 2, 3, 3}); // even elliptic: see above
        row("bs 3/20 wide symmetric", FilterType::BandStop, 3, 20, {1000.0, 16000.0},
            {3000.0, 5333.333333333333}, {2, 2, 2, 2});
        row("bs 1/25 symmetric", FilterType::BandStop, 1, 25, {1000.0, 4000.0}, {1600.0, 2500.0},
            {3, 3, 0, 3}); // even elliptic: see above
    }
    void minimumOrders()
    {
        const Mask mask = FetchedMask();
        QFETCH(Orders, orders);
        const double ap = mask.passLossDb, as = mask.stopLossDb;
        const OrderTable table = MinimumOrders(mask);
        QVERIFY(table.error.isEmpty());
        QCOMPARE(int(table.choices.size()), 4);
        for (size_t i = 0; i < 4; ++i) {
            const OrderChoice &c = table.choices[i];
            QVERIFY2(c.order == orders[i], qPrintable(QStringLiteral("response %1: %2, expected %3 (%4)")
                                                          .arg(i)
                                                          .arg(c.order)
                                                          .arg(orders[i])
                                                          .arg(c.error)));
            QCOMPARE(c.order == 0, !c.error.isEmpty());
            if (c.order)
                QVERIFY(c.stopLossDb >= as);
        }
        // The order below misses the mask, by the closed forms.
        const double edge = *PrototypeStopEdge(mask, nullptr);
        if (orders[0] > 1)
            QVERIFY(ButterworthDb(orders[0] - 1, ap, edge) < as);
        QCOMPARE(ButterworthDb(orders[0], ap, edge), table.choices[0].stopLossDb);
        if (orders[1] > 1)
            QVERIFY(ChebyshevDb(orders[1] - 1, ap, edge) < as);
        // The recommendation has the fewest parts.
        QVERIFY(table.recommended >= 0);
        for (const OrderChoice &c : table.choices)
            if (c.order)
                QVERIFY(c.parts >= table.choices[size_t(table.recommended)].parts);
    }

    void impossibleMasks_data()
    {
        MaskColumns();
        QTest::addColumn<QString>("why");
        auto row = [](const char *name, FilterType t, double ap, double as, std::array<double, 2> p,
                      std::array<double, 2> s, const char *why) {
            QTest::newRow(name) << t << ap << as << p[0] << p[1] << s[0] << s[1] << QString::fromUtf8(why);
        };
        row("stop edge inside the pass band", FilterType::LowPass, 1, 40, {10, 0}, {8, 0},
            "Граница полосы задерживания должна быть выше границы пропускания");
        row("high-pass stop above pass", FilterType::HighPass, 1, 40, {10, 0}, {12, 0},
            "Граница полосы задерживания должна быть ниже границы пропускания");
        row("stop loss below the pass loss", FilterType::LowPass, 3, 2, {10, 0}, {20, 0},
            "Затухание в полосе задерживания должно быть больше допустимого в полосе пропускания (больше 0 "
            "дБ)");
        row("no pass loss", FilterType::LowPass, 0, 40, {10, 0}, {20, 0},
            "Затухание в полосе задерживания должно быть больше допустимого в полосе пропускания (больше 0 "
            "дБ)");
        row("band-pass stop edge inside", FilterType::BandPass, 1, 40, {9, 11}, {9.5, 14},
            "Границы полосы задерживания должны лежать по обе стороны полосы пропускания: ниже нижней и выше "
            "верхней");
        row("band-stop stop edge outside", FilterType::BandStop, 1, 40, {9, 11}, {8, 10},
            "Границы полосы задерживания должны лежать внутри полосы между границами пропускания");
        row("frequency 0", FilterType::LowPass, 1, 40, {0, 0}, {20, 0}, "Частоты маски должны быть больше 0");
    }
    void impossibleMasks()
    {
        const Mask mask = FetchedMask();
        QFETCH(QString, why);
        const OrderTable table = MinimumOrders(mask);
        QCOMPARE(table.error, why);
        QVERIFY(table.choices.empty());
        QCOMPARE(table.recommended, -1);
    }

    // Beyond the largest order a response has, it says so instead of giving one.
    void beyondTheLargestOrder()
    {
        const Mask mask = MakeMask(FilterType::LowPass, 1, 150, {1, 0}, {1.01, 0});
        const OrderChoice bessel = MinimumOrder(ResponseType::Bessel, mask);
        QCOMPARE(bessel.order, 0);
        QCOMPARE(bessel.error,
                 QStringLiteral("Маска требует порядка выше наибольшего для этой характеристики"));
        const OrderChoice elliptic = MinimumOrder(ResponseType::Elliptic, mask);
        QCOMPARE(elliptic.order, 0);
        QVERIFY(!elliptic.error.isEmpty());
    }
};

QTEST_APPLESS_MAIN(tst_Order)
#include "tst_order.moc"
