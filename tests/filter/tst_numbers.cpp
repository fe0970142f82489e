// Text <-> number: the locale number, the leading number, the whole number, the integer
// part, rounding to decimals and the number text.
#include "filter/numbers.h"
#include "testsupport.h"

#include <QRandomGenerator>
#include <QtTest>
#include <cmath>
#include <limits>
#include <optional>

using testsupport::localised;

namespace
{

constexpr double Inf = std::numeric_limits<double>::infinity();

// A text written for a decimal-point locale, as it reads in the default locale: under a
// decimal-comma locale point and comma change places.
QString inDefaultLocale(const QString &pointText)
{
    // Under a point locale the text is used as written; under any other locale point and comma are
    // swapped.
    if (QLocale().decimalPoint() == QStringLiteral("."))
        return pointText;
    QString s = pointText;
    // Each character is mapped once in a single pass, so a point turned into a comma is never
    // turned back. For example "1,000.5" becomes "1.000,5", and the group-separator rows keep
    // their meaning under a comma locale.
    for (QChar &c : s)
        c = c == u'.' ? u',' : c == u',' ? u'.' : c;
    return s;
}

} // namespace

// Each private slot is a test, and each slot ending in _data fills the rows for the slot of the
// same name, which reads them back with QFETCH.
class tst_Numbers : public QObject
{
    Q_OBJECT
  private slots:
    void localeNumber_data()
    {
        // Rows are written for a point locale and pass through inDefaultLocale before parsing, so
        // one table serves every locale.
        QTest::addColumn<QString>("text"); // written for a point locale
        QTest::addColumn<bool>("isNumber");
        QTest::addColumn<double>("value");
        QTest::newRow("1.5") << "1.5" << true << 1.5;
        // Under a comma locale the swap turns "1,5" into "1.5", which is again the other locale's
        // separator, so false holds under both.
        QTest::newRow("1,5: the other separator") << "1,5" << false << 0.0;
        QTest::newRow("0") << "0" << true << 0.0;
        QTest::newRow("-3") << "-3" << true << -3.0;
        QTest::newRow("+3") << "+3" << true << 3.0;
        QTest::newRow("blanks around") << "  2.5  " << true << 2.5;
        QTest::newRow("tab and line feed around") << "\t2.5\n" << true << 2.5;
        QTest::newRow("no-break spaces around") << "\u00a07\u00a0" << true << 7.0;
        QTest::newRow(".5") << ".5" << true << 0.5;
        QTest::newRow("1.") << "1." << true << 1.0;
        QTest::newRow("1e5") << "1e5" << true << 1e5;
        QTest::newRow("1.5E-3") << "1.5E-3" << true << 1.5e-3;
        // The extremes must parse exactly. 4.9e-324 is nearest to the smallest subnormal, which is
        // why the expected value is 4.9406564584124654e-324.
        QTest::newRow("largest double") << "1.7976931348623157e308" << true << 1.7976931348623157e308;
        QTest::newRow("subnormal") << "4.9e-324" << true << 4.9406564584124654e-324;
        QTest::newRow("empty") << "" << false << 0.0;
        QTest::newRow("blanks only") << "   " << false << 0.0;
        QTest::newRow("group separator 1,000") << "1,000" << false << 0.0;
        QTest::newRow("group separator 1,000.5") << "1,000.5" << false << 0.0;
        QTest::newRow("blank inside 1 000") << "1 000" << false << 0.0;
        QTest::newRow("no-break space inside") << "1\u00a0000" << false << 0.0;
        QTest::newRow("1 2") << "1 2" << false << 0.0;
        QTest::newRow("sign apart") << "- 3" << false << 0.0;
        QTest::newRow("exponent apart") << "1e 5" << false << 0.0;
        QTest::newRow("abc") << "abc" << false << 0.0;
        QTest::newRow("3abc") << "3abc" << false << 0.0;
        QTest::newRow("1e") << "1e" << false << 0.0;
        QTest::newRow("e5") << "e5" << false << 0.0;
        QTest::newRow("--1") << "--1" << false << 0.0;
        QTest::newRow("trailing sign") << "1-" << false << 0.0;
        QTest::newRow("parentheses") << "(1)" << false << 0.0;
        QTest::newRow("currency") << "$1" << false << 0.0;
        QTest::newRow("&H10") << "&H10" << false << 0.0;
        QTest::newRow("0x10") << "0x10" << false << 0.0;
        QTest::newRow("inf") << "inf" << false << 0.0;
        QTest::newRow("-inf") << "-inf" << false << 0.0;
        QTest::newRow("nan") << "nan" << false << 0.0;
        // Overflow and underflow give no number at all, rather than infinity or zero;
        // randomTextsStayDefined relies on this by requiring every result to be finite.
        QTest::newRow("overflow 1e400") << "1e400" << false << 0.0;
        QTest::newRow("underflow 1e-400") << "1e-400" << false << 0.0;
    }
    void localeNumber()
    {
        QFETCH(QString, text);
        QFETCH(bool, isNumber);
        QFETCH(double, value);
        // The parsed value is compared with == rather than fuzzily, and the failure message prints
        // 17 significant digits, enough to tell any two doubles apart.
        const std::optional<double> n = filter::LocaleNumber(inDefaultLocale(text));
        QCOMPARE(n.has_value(), isNumber);
        // The value column is only checked when the row is a number.
        if (isNumber)
            QVERIFY2(*n == value, qPrintable(QString::number(*n, 'g', 17)));
    }

    // The separator of the other kind of locale is no number here.
    void localeDecidesTheSeparator()
    {
        // Under a comma locale "1,5" reads and "1.5" does not; under any other locale the
        // expectation is the reverse.
        const bool comma = QLocale().decimalPoint() == QStringLiteral(",");
        QCOMPARE(filter::LocaleNumber(QStringLiteral("1,5")).has_value(), comma);
        QCOMPARE(filter::LocaleNumber(QStringLiteral("1.5")).has_value(), !comma);
    }

    // The same results whatever the locale: "." only, blanks anywhere, VB-style prefixes.
    void leadingNumber_data()
    {
        // Texts are parsed as written, with no localisation, because LeadingNumber is expected to
        // give the same result under every locale.
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::newRow("3.7") << "3.7" << 3.7;
        QTest::newRow("2.5") << "2.5" << 2.5;
        QTest::newRow("3,5 stops at the comma") << "3,5" << 3.0;
        // Blanks are dropped rather than ending the number, so "1 2" reads as 12.
        QTest::newRow("1 2 blank skipped") << "1 2" << 12.0;
        QTest::newRow("-3") << "-3" << -3.0;
        QTest::newRow("+3") << "+3" << 3.0;
        QTest::newRow("abc") << "abc" << 0.0;
        QTest::newRow("empty") << "" << 0.0;
        // With blanks, tabs and line feeds dropped, the text reads "-1.5E2", which is -150.
        QTest::newRow("blanks, tabs, line feeds anywhere") << " \t-\n1 .\t5 E 2" << -150.0;
        // A carriage return is not skipped like the other whitespace, so reading stops after the
        // 1.
        QTest::newRow("carriage return stops") << "1\r2" << 1.0;
        QTest::newRow("12abc") << "12abc" << 12.0;
        QTest::newRow("1.2.3") << "1.2.3" << 1.2;
        QTest::newRow(".5") << ".5" << 0.5;
        QTest::newRow("-.5e-1") << "-.5e-1" << -0.05;
        // D works as an exponent letter just as E does: 1D3 is 1 times 10^3, which is 1000.
        QTest::newRow("1D3") << "1D3" << 1000.0;
        QTest::newRow("1.E2") << "1.E2" << 100.0;
        // Leading zeros in the exponent still give 5. Exponents too big for any integer saturate
        // to infinity or zero instead of wrapping.
        QTest::newRow("long exponent") << "1e0000000000000000005" << 1e5;
        QTest::newRow("huge exponent") << "1e99999999999999999999" << Inf;
        QTest::newRow("huge negative exponent") << "1e-99999999999999999999" << 0.0;
        QTest::newRow("1d-3") << "1d-3" << 0.001;
        QTest::newRow("exponent without digits") << "7e" << 7.0;
        QTest::newRow("exponent sign without digits") << "7E+x" << 7.0;
        QTest::newRow("sign only") << "-" << 0.0;
        QTest::newRow("point only") << "." << 0.0;
        QTest::newRow("--1") << "--1" << 0.0;
        QTest::newRow("&H1F") << "&H1F" << 31.0;
        QTest::newRow("&h1f lower case") << "&h1f" << 31.0;
        // Hex of up to four digits is read as a signed 16-bit value: &HFFFF is 65535 - 65536 = -1,
        // and &H8000 is 32768 - 65536 = -32768. &H10000 needs more digits and stays 65536, while
        // eight digits are read as signed 32-bit, so &HFFFFFFFF is -1.
        QTest::newRow("&HFFFF 16-bit") << "&HFFFF" << -1.0;
        QTest::newRow("&H8000") << "&H8000" << -32768.0;
        QTest::newRow("&H10000") << "&H10000" << 65536.0;
        QTest::newRow("&HFFFFFFFF 32-bit") << "&HFFFFFFFF" << -1.0;
        QTest::newRow("&H7FFFFFFF") << "&H7FFFFFFF" << 2147483647.0;
        QTest::newRow("&H1G stops at G") << "&H1G" << 1.0;
        QTest::newRow("&H alone") << "&H" << 0.0;
        QTest::newRow("&O17") << "&O17" << 15.0;
        QTest::newRow("&O8 no octal digit") << "&O8" << 0.0;
        // 177777 octal is 65535, which read as signed 16-bit is -1.
        QTest::newRow("&O177777") << "&O177777" << -1.0;
        QTest::newRow("blank inside &H") << "& H 1 0" << 16.0;
        // An & followed by digits without H or O reads as nothing, giving 0.
        QTest::newRow("& without radix") << "&12" << 0.0;
        // Only ASCII digits count, so Arabic-Indic digits give 0.
        QTest::newRow("Arabic-Indic digits") << "\u0661\u0662" << 0.0;
        // Decimal text is never wrapped to 16 bits, unlike the &H and &O forms.
        QTest::newRow("32768 beyond 16 bits") << "32768" << 32768.0;
        QTest::newRow("overflow") << "1e400" << Inf;
        QTest::newRow("negative overflow") << "-1e400" << -Inf;
        QTest::newRow("underflow") << "1e-400" << 0.0;
        QTest::newRow("400 nines") << QString(400, u'9') << Inf;
    }
    void leadingNumber()
    {
        QFETCH(QString, text);
        QFETCH(double, value);
        const double actual = filter::LeadingNumber(text);
        QVERIFY2(actual == value, qPrintable(QString::number(actual, 'g', 17)));
    }

    void leadingNumberOfHugeText()
    {
        // Texts of 100000 characters must still finish with a defined result. A digit run
        // overflows to infinity, a long fraction underflows to 0, 100000 hex digits give infinity
        // rather than a wrapped value, and leading blanks are still skipped.
        QCOMPARE(filter::LeadingNumber(QStringLiteral("1") + QString(100000, u'0')), Inf);
        QCOMPARE(filter::LeadingNumber(QStringLiteral("0.") + QString(100000, u'0') + u'1'), 0.0);
        QCOMPARE(filter::LeadingNumber(QStringLiteral("&H") + QString(100000, u'F')), Inf);
        QCOMPARE(filter::LeadingNumber(QString(100000, u' ') + u'5'), 5.0);
    }

    void wholeNumber_data()
    {
        QTest::addColumn<double>("value");
        // 99999 lies outside the int16_t range, so no returned value can equal it; it marks a row
        // with no whole number.
        QTest::addColumn<int>("whole"); // 99999: none
        // Rounding is half to even, so 2.5 gives 2 and 3.5 gives 4.
        QTest::newRow("3.7") << 3.7 << 4;
        QTest::newRow("2.5 to even") << 2.5 << 2;
        QTest::newRow("3.5 to even") << 3.5 << 4;
        QTest::newRow("0.5 to even") << 0.5 << 0;
        QTest::newRow("-2.5 to even") << -2.5 << -2;
        QTest::newRow("-3") << -3.0 << -3;
        QTest::newRow("32767.4") << 32767.4 << 32767;
        // 32767.5 rounds to even at 32768, one past the int16_t maximum, so there is none.
        // -32768.5 rounds to -32768, which still fits.
        QTest::newRow("32767.5 beyond") << 32767.5 << 99999;
        QTest::newRow("-32768.5 to even") << -32768.5 << -32768;
        QTest::newRow("-32768.6 beyond") << -32768.6 << 99999;
        QTest::newRow("1e300") << 1e300 << 99999;
        QTest::newRow("infinity") << Inf << 99999;
        QTest::newRow("NaN") << std::nan("") << 99999;
    }
    void wholeNumber()
    {
        QFETCH(double, value);
        QFETCH(int, whole);
        const std::optional<int16_t> w = filter::WholeNumber(value);
        // The optional is widened to int so that 99999 can stand for an empty result.
        QCOMPARE(w ? int(*w) : 99999, whole);
    }

    void integerPart_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("floor");
        QTest::newRow("2.5") << 2.5 << 2.0;
        QTest::newRow("3") << 3.0 << 3.0;
        // Rounding is toward minus infinity, not truncation: -2.5 gives -3.
        QTest::newRow("-2.5") << -2.5 << -3.0;
        QTest::newRow("1e300") << 1e300 << 1e300;
    }
    void integerPart()
    {
        QFETCH(double, value);
        QFETCH(double, floor);
        QVERIFY(filter::IntegerPart(value) == floor);
    }

    void singleOf_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<float>("single");
        // 0.1 narrowed to float must equal the literal 0.1f, the nearest float.
        QTest::newRow("0.1") << 0.1 << 0.1f;
        QTest::newRow("1") << 1.0 << 1.0f;
        QTest::newRow("largest single")
            << double(std::numeric_limits<float>::max()) << std::numeric_limits<float>::max();
        // Values beyond the float range become infinity with their sign, and 1e-50, below the
        // smallest float subnormal, becomes 0.
        QTest::newRow("1e300") << 1e300 << std::numeric_limits<float>::infinity();
        QTest::newRow("-1e39") << -1e39 << -std::numeric_limits<float>::infinity();
        QTest::newRow("1e-50 to zero") << 1e-50 << 0.0f;
    }
    void singleOf()
    {
        QFETCH(double, value);
        QFETCH(float, single);
        QVERIFY(filter::SingleOf(value) == single);
        // NaN is checked with isnan because NaN never compares equal; this runs again for every
        // row.
        QVERIFY(std::isnan(filter::SingleOf(std::nan(""))));
    }

    void roundDecimals_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<double>("rounded");
        QTest::newRow("199.4896 to 2") << 199.4896 << 2 << 199.49;
        // 0.125 and 0.375 are exact in binary, so they are true halves: they go to the even digit,
        // 0.12 and 0.38.
        QTest::newRow("0.125 to 2, half to even") << 0.125 << 2 << 0.12;
        QTest::newRow("0.375 to 2, half to even") << 0.375 << 2 << 0.38;
        QTest::newRow("2.5 to 0") << 2.5 << 0 << 2.0;
        QTest::newRow("-2.5 to 0") << -2.5 << 0 << -2.0;
        // In these rows x is expected back unchanged, either because no decimals remain at that
        // place or because the scale 10^decimals falls outside double range.
        QTest::newRow("1e300 to 2: no decimals to round") << 1e300 << 2 << 1e300;
        QTest::newRow("largest double to -305") << 1.7976931348623157e308 << -305 << 1.7976931348623157e308;
        QTest::newRow("1e-300 to 400: scale beyond range") << 1e-300 << 400 << 1e-300;
    }
    void roundDecimals()
    {
        QFETCH(double, x);
        QFETCH(int, decimals);
        QFETCH(double, rounded);
        // RoundDecimals is called again only to print the actual value on failure.
        QVERIFY2(filter::RoundDecimals(x, decimals) == rounded,
                 qPrintable(QString::number(filter::RoundDecimals(x, decimals), 'g', 17)));
    }

    void numberText_data()
    {
        QTest::addColumn<double>("x");
        // Expected texts use a point and go through localised() before comparing.
        QTest::addColumn<QString>("text"); // with the decimal point; localised below
        QTest::newRow("199.49") << 199.49 << "199.49";
        QTest::newRow("no group separator") << 1234567.25 << "1234567.25";
        QTest::newRow("whole number without separator") << 100.0 << "100";
        QTest::newRow("no trailing zeros") << 2.5 << "2.5";
        // 0.1 + 0.2 is 0.30000000000000004, and 15 significant digits give "0.3".
        QTest::newRow("15 significant digits") << 0.1 + 0.2 << "0.3";
        QTest::newRow("pi to 15 digits") << M_PI << "3.14159265358979";
        QTest::newRow("negative") << -0.5 << "-0.5";
        QTest::newRow("minus zero") << -0.0 << "0";
        QTest::newRow("zero") << 0.0 << "0";
        QTest::newRow("0.0001") << 0.0001 << "0.0001";
        // Below 1e-4 and from 1e15 up, the text switches to exponent form with a sign and at least
        // two exponent digits. 999999999999999 stays fixed because it is below 1e15.
        QTest::newRow("1e-5 in exponent form") << 1e-5 << "1E-05";
        QTest::newRow("15 nines") << 999999999999999.0 << "999999999999999";
        QTest::newRow("1e15 in exponent form") << 1e15 << "1E+15";
        // 123456789012345678 rounded to 15 significant digits gives 1.23456789012346E+17.
        QTest::newRow("1.23456789012346E+17") << 123456789012345678.0 << "1.23456789012346E+17";
        QTest::newRow("omega of 50 MHz") << 314159265.358979 << "314159265.358979";
    }
    void numberText()
    {
        QFETCH(double, x);
        QFETCH(QString, text);
        const QString actual = filter::NumberText(x);
        QCOMPARE(actual, localised(text));
        // Positive numbers carry no leading blank.
        QVERIFY(!actual.startsWith(u' '));
    }

    void numberTextSingle_data()
    {
        QTest::addColumn<float>("x");
        QTest::addColumn<QString>("text");
        QTest::newRow("0.1") << 0.1f << "0.1";
        // Singles keep 7 significant digits: 1/3 gives 0.3333333. 1234567 still fits in 7 digits,
        // while 1e7 switches to exponent form.
        QTest::newRow("one third to 7 digits") << 1.0f / 3 << "0.3333333";
        QTest::newRow("1") << 1.0f << "1";
        QTest::newRow("1e7 in exponent form") << 1e7f << "1E+07";
        QTest::newRow("1234567") << 1234567.0f << "1234567";
    }
    void numberTextSingle()
    {
        QFETCH(float, x);
        QFETCH(QString, text);
        QCOMPARE(filter::NumberTextSingle(x), localised(text));
    }

    // What is written can be read back by the locale number.
    void numberTextReadsBack()
    {
        // The tolerance is relative, 1e-14 times |x|. For the subnormal it underflows to 0, so its
        // text must read back to exactly the same double.
        for (double x : {199.49, 0.1 + 0.2, -2.5e-7, 1e15, 123456.789, 4.9406564584124654e-324}) {
            const std::optional<double> back = filter::LocaleNumber(filter::NumberText(x));
            QVERIFY(back.has_value());
            QVERIFY(std::fabs(*back - x) <= 1e-14 * std::fabs(x));
        }
    }

    // Random texts of number-like characters: every conversion gives a defined result.
    void randomTextsStayDefined()
    {
        // The fixed seed 1212 makes every run draw the same texts, so any failure can be
        // reproduced.
        QRandomGenerator random(1212);
        // The alphabet mixes digits, both separators, exponent letters, signs, radix prefixes, and
        // whitespace including a carriage return and a no-break space, so random texts reach most
        // branches of the parsers.
        const QString alphabet = QStringLiteral("0123456789.,eEdD+-&HhOo \t\n\r\u00a0x9");
        for (int round = 0; round < 20000; ++round) {
            QString text;
            // bounded(0, 24) excludes 24, so lengths run from 0 to 23.
            const int length = random.bounded(0, 24);
            for (int k = 0; k < length; ++k)
                text += alphabet.at(random.bounded(int(alphabet.size())));
            const std::optional<double> n = filter::LocaleNumber(text);
            // LocaleNumber must never yield infinity or NaN. LeadingNumber may reach infinity but
            // never NaN.
            QVERIFY(!n || std::isfinite(*n));
            const double leading = filter::LeadingNumber(text);
            QVERIFY2(!std::isnan(leading), qPrintable(text));
            const std::optional<int16_t> whole = filter::WholeNumber(leading);
            // WholeNumber rounds to the nearest whole number, so any result lies within 0.5 of its
            // input.
            QVERIFY(!whole || std::fabs(*whole - leading) <= 0.5);
        }
    }
};

int main(int argc, char **argv)
{
    // The tests read QLocale() rather than a fixed locale, so their expectations follow whichever
    // default locale is in force. The value returned by runUnderEachLocale becomes the exit
    // status.
    return testsupport::runUnderEachLocale<tst_Numbers>(argc, argv);
}
#include "tst_numbers.moc"
