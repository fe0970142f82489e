// Component value texts with SI prefixes, four significant digits, and the values the
// prefix table cannot hold.
#include "filter/valuetext.h"
#include "testsupport.h"

#include <QtTest>
#include <cmath>
#include <limits>

using filter::IsIndArray;
using filter::KoefArray;
using testsupport::localised;

namespace
{

constexpr double Inf = std::numeric_limits<double>::infinity();

// The text of a one-element design holding this value.
QString textOf(double value, bool inductor)
{
    // The value sits at index 1 of both arrays, with a 50 on either side in the values array, so
    // the values array is one entry longer than the kinds array.
    return filter::ValueText(1, KoefArray{50, value, 50}, IsIndArray{false, inductor});
}

} // namespace

// Each expected text is written with a decimal point and passed through localised, because main
// runs these slots under each locale.
class tst_ValueText : public QObject
{
    Q_OBJECT
  private slots:
    void prefixedText_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("inductor");
        QTest::addColumn<QString>("text"); // with the decimal point; localised below
        // 2.38732e-7 H is 238.732 nH, and four significant digits give 238.7 nH.
        QTest::newRow("2.38732e-7 H") << 2.38732e-7 << true << QStringLiteral("238.7 nH");
        QTest::newRow("8.48826e-11 F") << 8.48826e-11 << false << QStringLiteral("84.88 pF");
        QTest::newRow("5.30516e-4 H") << 5.30516e-4 << true << QStringLiteral("530.5 µH");
        QTest::newRow("4.50158e-6 F") << 4.50158e-6 << false << QStringLiteral("4.502 µF");
        QTest::newRow("0.31831 H") << 0.31831 << true << QStringLiteral("318.3 mH");
        QTest::newRow("1.34798e-3 H") << 1.34798e-3 << true << QStringLiteral("1.348 mH");
        // 905.0 would be four digits, but the text drops the trailing zeros and reads 905.
        QTest::newRow("9.04966e-4 H") << 9.04966e-4 << true << QStringLiteral("905 µH");
        QTest::newRow("1.50048e-7 F") << 1.50048e-7 << false << QStringLiteral("150 nF");
        QTest::newRow("7.12023e-7 H") << 7.12023e-7 << true << QStringLiteral("712 nH");
        // 999.96 nH rounds to 1000 but keeps the nano prefix rather than moving to 1 µH.
        QTest::newRow("9.9996e-7 H carried to 1000") << 9.9996e-7 << true << QStringLiteral("1000 nH");
        QTest::newRow("2 H") << 2.0 << true << QStringLiteral("2 H");
        // 1062.5 is a tie, so the last digit goes to the even 2.
        QTest::newRow("1.0625 H half to even") << 1.0625 << true << QStringLiteral("1.062 H");
        // 1000 stays in plain units, while 47000 below moves to kilo.
        QTest::newRow("1000 H no prefix") << 1000.0 << true << QStringLiteral("1000 H");
        QTest::newRow("1e-15 F lowest prefix") << 1e-15 << false << QStringLiteral("1 fF");
        QTest::newRow("3.3e-14 F") << 3.3e-14 << false << QStringLiteral("33 fF");
        QTest::newRow("47000 H kilo") << 47000.0 << true << QStringLiteral("47 kH");
        QTest::newRow("999999.9 H carried to 1000 k") << 999999.9 << true << QStringLiteral("1000 kH");
        // The expected text matches that for 999999.9 H, and kilo is the last prefix: 1.5e6 falls
        // to exponent form further down.
        QTest::newRow("1e6 H, ln just below 6") << 1e6 << true << QStringLiteral("1000 kH");
    }
    void prefixedText()
    {
        QFETCH(double, value);
        QFETCH(bool, inductor);
        QFETCH(QString, text);
        QCOMPARE(textOf(value, inductor), localised(text));
    }

    // In "5 µH" position 2 is the micro sign, U+00B5 and not the Greek small mu, U+03BC.
    void microSignIsU00B5() { QCOMPARE(textOf(5e-6, true).at(2), QChar(0x00B5)); }

    // Elements other than the first, read by their own index.
    void indexSelectsTheElement()
    {
        // There are five values and four kinds, so indices 1 to 3 are elements and the 75s sit
        // outside them.
        const KoefArray koef{75, 2.387e-7, 8.488e-11, 2.387e-7, 75};
        const IsIndArray isInd{false, true, false, true};
        // isInd[2] is false, so 8.488e-11 reads as a capacitor, 84.88 pF.
        QCOMPARE(filter::ValueText(2, koef, isInd), localised(QStringLiteral("84.88 pF")));
        QCOMPARE(filter::ValueText(3, koef, isInd), localised(QStringLiteral("238.7 nH")));
    }

    void round4_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("rounded");
        QTest::newRow("1.0625 half to even") << 1.0625 << 1.062;
        QTest::newRow("2.5625 half to even") << 2.5625 << 2.562;
        QTest::newRow("10.125 half to even") << 10.125 << 10.12;
        // Here the tie goes up, from the odd 7 to 8.
        QTest::newRow("100.75 half to even") << 100.75 << 100.8;
        QTest::newRow("999.96 up to 1000") << 999.96 << 1000.0;
        QTest::newRow("238.732") << 238.732 << 238.7;
        // 1234.5 ties between 1234 and 1235, and the even 4 wins.
        QTest::newRow("1234.5 half to even") << 1234.5 << 1234.0;
        // The first significant digit is in the hundredths, so the rounding keeps the fifth
        // decimal.
        QTest::newRow("0.0123456") << 0.0123456 << 0.01235;
        QTest::newRow("1000 stays") << 1000.0 << 1000.0;
    }
    void round4()
    {
        QFETCH(double, x);
        QFETCH(double, rounded);
        // Exact equality is required, and a failure prints the result with 17 digits.
        QVERIFY2(filter::Round4(x) == rounded, qPrintable(QString::number(filter::Round4(x), 'g', 17)));
    }

    // Outside its range Round4 gives the value back rather than a wrong rounding.
    void round4OutsideItsRange_data()
    {
        QTest::addColumn<double>("x");
        QTest::newRow("0") << 0.0;
        QTest::newRow("-2.5") << -2.5;
        QTest::newRow("infinity") << Inf;
        QTest::newRow("smallest subnormal") << std::numeric_limits<double>::denorm_min();
        QTest::newRow("largest double") << std::numeric_limits<double>::max();
    }
    void round4OutsideItsRange()
    {
        QFETCH(double, x);
        QCOMPARE(filter::Round4(x), x);
        // NaN never equals itself, so it is checked with isnan rather than QCOMPARE, and this
        // check repeats on every row.
        QVERIFY(std::isnan(filter::Round4(std::nan(""))));
    }

    // Values the prefix table cannot hold: four significant digits in plain or exponent
    // form, the unit letter kept.
    void valueWithoutPrefix_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("inductor");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << 0.0 << false << QStringLiteral("0 F");
        // The sign of minus zero is dropped.
        QTest::newRow("minus zero") << -0.0 << true << QStringLiteral("0 H");
        // Negative values get no prefix and are shown in exponent form.
        QTest::newRow("negative") << -2.38732e-7 << true << QStringLiteral("-2.387E-07 H");
        QTest::newRow("negative whole") << -5.0 << false << QStringLiteral("-5 F");
        QTest::newRow("below 1e-15") << 2.5e-16 << false << QStringLiteral("2.5E-16 F");
        // 9.9999e-16 is below the femto range before rounding, so it stays in exponent form even
        // though it rounds to 1E-15.
        QTest::newRow("just below 1e-15") << 9.9999e-16 << false << QStringLiteral("1E-15 F");
        QTest::newRow("smallest subnormal")
            << 4.9406564584124654e-324 << false << QStringLiteral("4.941E-324 F");
        QTest::newRow("1.5e6") << 1.5e6 << true << QStringLiteral("1.5E+06 H");
        QTest::newRow("1234567") << 1234567.0 << true << QStringLiteral("1.235E+06 H");
        QTest::newRow("largest double") << 1.7976931348623157e308 << true << QStringLiteral("1.798E+308 H");
        QTest::newRow("infinity") << Inf << true << QStringLiteral("INF H");
        QTest::newRow("minus infinity") << -Inf << false << QStringLiteral("-INF F");
        QTest::newRow("NaN") << std::nan("") << false << QStringLiteral("NAN F");
    }
    void valueWithoutPrefix()
    {
        QFETCH(double, value);
        QFETCH(bool, inductor);
        QFETCH(QString, text);
        QCOMPARE(textOf(value, inductor), localised(text));
    }

    // An index outside the arrays, whatever order the caller believes in: empty text.
    void indexOutsideTheArrays_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<KoefArray>("koef");
        QTest::addColumn<IsIndArray>("isInd");
        const KoefArray koef{50, 1e-6, 1e-9, 50};
        const IsIndArray isInd{false, true, false};
        // A two-element design has elements 1 and 2. Index 0 points at the leading 50 and index 3
        // at the trailing 50, so both count as outside, as do the int16_t limits.
        for (int i : {-32768, -1, 0, 3, 4, 100, 32767})
            QTest::addRow("index %d of a two-element design", i) << i << koef << isInd;
        QTest::newRow("index 1 of empty arrays") << 1 << KoefArray{} << IsIndArray{};
        // Index 2 has a value here but no kind.
        QTest::newRow("index 2 with kinds one short") << 2 << koef << IsIndArray{false, true};
        QTest::newRow("index 2 with values one short") << 2 << KoefArray{50, 1e-6} << isInd;
    }
    void indexOutsideTheArrays()
    {
        QFETCH(int, index);
        QFETCH(KoefArray, koef);
        QFETCH(IsIndArray, isInd);
        // The cast keeps every row's index, since -32768 and 32767 are the int16_t limits.
        QCOMPARE(filter::ValueText(int16_t(index), koef, isInd), QString());
    }
};

int main(int argc, char **argv)
{
    return testsupport::runUnderEachLocale<tst_ValueText>(argc, argv);
}
#include "tst_valuetext.moc"
