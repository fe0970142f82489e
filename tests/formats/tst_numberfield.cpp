// The numbers of the machine-read formats are written by the program's own layout of
// std::to_chars' shortest digits; the bytes must stay those of Qt's shortest 'g' (CSV) and,
// for a whole number below 2^64, 'f' (JSON), which every file so far was made of. Checked
// against Qt on the layouts' edges and on random doubles, and read back.
#include "formats/numberfield.h"

#include <QLocale>
#include <QTest>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>

using namespace formats;

namespace
{

QByteArray qtText(double x)
{
    return QByteArray::number(x, 'g', QLocale::FloatingPointShortest);
}

QByteArray qtJson(double x)
{
    const bool whole = std::fabs(x) < 0x1p64 && std::trunc(x) == x;
    return QByteArray::number(x, whole ? 'f' : 'g', QLocale::FloatingPointShortest);
}

} // namespace

class tst_NumberField : public QObject
{
    Q_OBJECT

  private slots:
    void layout_data();
    void layout();
    void randomDoublesAsQtWritesThem();
};

void tst_NumberField::layout_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QByteArray>("json");
    const double inf = std::numeric_limits<double>::infinity();
    // where the decimal and the exponent form are as long, the decimal one
    QTest::newRow("1e4: a tie") << 1e4 << QByteArray("10000") << QByteArray("10000");
    QTest::newRow("1e5: exponent shorter") << 1e5 << QByteArray("1e+05") << QByteArray("100000");
    QTest::newRow("12300000: a tie") << 12300000.0 << QByteArray("12300000") << QByteArray("12300000");
    QTest::newRow("0.001: a tie") << 0.001 << QByteArray("0.001") << QByteArray("0.001");
    QTest::newRow("0.0001: exponent shorter") << 0.0001 << QByteArray("1e-04") << QByteArray("1e-04");
    QTest::newRow("0.00015: a tie") << 0.00015 << QByteArray("0.00015") << QByteArray("0.00015");
    QTest::newRow("point inside") << -6035.332438500644 << QByteArray("-6035.332438500644")
                                  << QByteArray("-6035.332438500644");
    QTest::newRow("three exponent digits") << -6.268128532596371e-150 << QByteArray("-6.268128532596371e-150")
                                           << QByteArray("-6.268128532596371e-150");
    // a whole number's shortest digits padded with zeros, not its exact binary value
    // (5088143117563430912)
    QTest::newRow("large whole number")
        << 5088143117563431000.0 << QByteArray("5088143117563431000") << QByteArray("5088143117563431000");
    QTest::newRow("whole, exponent shorter")
        << 1638757556030000128.0 << QByteArray("1.63875755603e+18") << QByteArray("1638757556030000000");
    QTest::newRow("below 2^64") << std::nextafter(0x1p64, 0.0) << QByteArray("18446744073709550000")
                                << QByteArray("18446744073709550000");
    QTest::newRow("2^64, no longer whole for JSON")
        << 0x1p64 << QByteArray("18446744073709552000") << QByteArray("18446744073709552000");
    QTest::newRow("2^70: a tie") << 0x1p70 << QByteArray("1180591620717411300000")
                                 << QByteArray("1180591620717411300000");
    QTest::newRow("2^80") << 0x1p80 << QByteArray("1.2089258196146292e+24")
                          << QByteArray("1.2089258196146292e+24");
    QTest::newRow("minus zero") << -0.0 << QByteArray("0") << QByteArray("0");
    QTest::newRow("smallest") << 5e-324 << QByteArray("5e-324") << QByteArray("5e-324");
    QTest::newRow("largest") << -std::numeric_limits<double>::max() << QByteArray("-1.7976931348623157e+308")
                             << QByteArray("-1.7976931348623157e+308");
    QTest::newRow("infinity") << inf << QByteArray() << QByteArray("null");
    QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << QByteArray() << QByteArray("null");
}

void tst_NumberField::layout()
{
    QFETCH(double, x);
    QFETCH(QByteArray, csv);
    QFETCH(QByteArray, json);
    QCOMPARE(CsvNumber(x), csv);
    QCOMPARE(JsonNumber(x), json);
    if (std::isfinite(x)) {
        QCOMPARE(csv, qtText(x));
        QCOMPARE(json, qtJson(x));
    }
}

// Random bit patterns cover every exponent; powers of ten and whole numbers the layouts'
// boundaries. Each text also reads back as the same double.
void tst_NumberField::randomDoublesAsQtWritesThem()
{
    std::mt19937_64 random(20261214);
    std::uniform_real_distribution<double> decade(-25, 25);
    int checked = 0;
    for (int k = 0; k < 100000; ++k) {
        const uint64_t bits = random();
        double anyBits;
        std::memcpy(&anyBits, &bits, sizeof anyBits);
        const double tens = std::pow(10.0, decade(random));
        for (const double x : {anyBits, tens, -std::round(tens), std::round(tens * 1000) / 1000}) {
            if (!std::isfinite(x))
                continue;
            const QByteArray csv = CsvNumber(x);
            if (csv != qtText(x) || JsonNumber(x) != qtJson(x) || std::strtod(csv.constData(), nullptr) != x)
                QFAIL(qPrintable(QStringLiteral("%1: %2, %3; Qt %4, %5")
                                     .arg(x, 0, 'a')
                                     .arg(QString::fromLatin1(csv), QString::fromLatin1(JsonNumber(x)),
                                          QString::fromLatin1(qtText(x)), QString::fromLatin1(qtJson(x)))));
            ++checked;
        }
    }
    QVERIFY(checked > 390000);
}

QTEST_GUILESS_MAIN(tst_NumberField)
#include "tst_numberfield.moc"
