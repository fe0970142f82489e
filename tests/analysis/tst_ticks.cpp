// The chart axes' tick arithmetic: round steps at any zoom, never a fifth significant digit,
// fitted ranges that keep their floor, logarithmic labels, and the label text; a frequency
// typed as the marker table writes it.
#include "analysis/markers.h"
#include "analysis/ticks.h"

#include <QtTest>

#include <cmath>

using Doubles = QList<double>;

namespace
{

bool same(double a, double b)
{
    // Relative tolerance scaled by the larger magnitude, with an absolute floor of 1e-9 near zero.
    return std::fabs(a - b) <= 1e-9 * std::max({1.0, std::fabs(a), std::fabs(b)});
}

bool same(const std::vector<double> &a, const Doubles &b)
{
    // Vectors of different lengths never match; otherwise every element is compared with that same
    // tolerance.
    if (a.size() != size_t(b.size()))
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!same(a[i], b[qsizetype(i)]))
            return false;
    return true;
}

QString text(const std::vector<double> &v)
{
    // Twelve significant digits are enough to show in a failure message where a tick went astray.
    QStringList parts;
    for (double x : v)
        parts << QString::number(x, 'g', 12);
    return parts.join(u' ');
}

} // namespace

class tst_ticks : public QObject
{
    Q_OBJECT
  private slots:
    void linear_data()
    {
        QTest::addColumn<double>("lo");
        QTest::addColumn<double>("hi");
        QTest::addColumn<int>("intervals");
        QTest::addColumn<double>("step");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<Doubles>("ticks");
        // The ticks are the multiples of the step that lie inside [lo, hi]: 0 is below 0.15 and is
        // not a tick, so the first tick is 5.
        QTest::newRow("whole range, kHz") << 0.15 << 30.0 << 10 << 5.0 << 0 << Doubles{5, 10, 15, 20, 25, 30};
        // The span 0.27774 split into 10 intervals is about 0.028, which rounds up to a step of
        // 0.05; the first multiple above 3.32226 is 3.35.
        QTest::newRow("zoomed") << 3.32226 << 3.6 << 10 << 0.05 << 2
                                << Doubles{3.35, 3.4, 3.45, 3.5, 3.55, 3.6};
        // 0,0005 apart would need five digits (3,3225): held at the fourth
        QTest::newRow("deeper than 4 digits")
            << 3.3222 << 3.3249 << 10 << 0.001 << 3 << Doubles{3.323, 3.324};
        QTest::newRow("loss") << 0.0 << 150.0 << 8 << 20.0 << 0 << Doubles{0, 20, 40, 60, 80, 100, 120, 140};
        QTest::newRow("phase") << -450.0 << 0.0 << 8 << 100.0 << 0 << Doubles{-400, -300, -200, -100, 0};
        // Seven decimals let 2e-7 be printed in fixed notation.
        QTest::newRow("tiny dB, no exponent")
            << 0.0 << 1e-6 << 8 << 2e-7 << 7 << Doubles{0, 2e-7, 4e-7, 6e-7, 8e-7, 1e-6};
        QTest::newRow("around a thousand") << 999.0 << 1001.0 << 10 << 1.0 << 0 << Doubles{999, 1000, 1001};
        QTest::newRow("VSWR") << 1.0 << 1.3 << 8 << 0.05 << 2 << Doubles{1, 1.05, 1.1, 1.15, 1.2, 1.25, 1.3};
    }
    void linear()
    {
        QFETCH(double, lo);
        QFETCH(double, hi);
        QFETCH(int, intervals);
        QFETCH(double, step);
        QFETCH(int, decimals);
        QFETCH(Doubles, ticks);
        QVERIFY2(same(analysis::TickStep(lo, hi, intervals), step),
                 qPrintable(QString::number(analysis::TickStep(lo, hi, intervals))));
        // The number of decimals follows from the step alone: 0.05 needs 2, and 5 needs 0.
        QCOMPARE(analysis::TickDecimals(step), decimals);
        const std::vector<double> got = analysis::LinearTickValues(lo, hi, intervals);
        QVERIFY2(same(got, ticks), qPrintable(text(got)));
    }

    void niceRange_data()
    {
        QTest::addColumn<double>("lo");
        QTest::addColumn<double>("hi");
        QTest::addColumn<double>("floor");
        QTest::addColumn<double>("niceLo");
        QTest::addColumn<double>("niceHi");
        const double none = std::nan("");
        // NaN marks the absence of a floor. With a floor, the lower end stays on it and only the
        // upper end is rounded: 42.6 becomes 50.
        QTest::newRow("loss from 0") << 0.0 << 42.6 << 0.0 << 0.0 << 50.0;
        QTest::newRow("VSWR from 1") << 1.0 << 10.0 << 1.0 << 1.0 << 10.0;
        QTest::newRow("VSWR near 1") << 1.0 << 1.27 << 1.0 << 1.0 << 1.3;
        // Without a floor both ends are rounded outwards to the step: −412 becomes −500, and −3.2
        // becomes −10.
        QTest::newRow("phase, no floor") << -412.0 << 0.0 << none << -500.0 << 0.0;
        QTest::newRow("value below 0") << -3.2 << 40.0 << none << -10.0 << 40.0;
    }
    void niceRange()
    {
        QFETCH(double, lo);
        QFETCH(double, hi);
        QFETCH(double, floor);
        QFETCH(double, niceLo);
        QFETCH(double, niceHi);
        const analysis::Range r = analysis::NiceRange(lo, hi, 8, floor);
        QVERIFY2(same(r.lo, niceLo) && same(r.hi, niceHi),
                 qPrintable(QStringLiteral("%1 … %2").arg(r.lo).arg(r.hi)));
    }

    void minimumSpan()
    {
        // Each expected span is twice the unit of the fourth significant digit of the larger end:
        // 3.3229 gives 0.001 and so 0.002, 450 gives 0.1 and so 0.2, and 1e-6 gives 1e-9 and so
        // 2e-9.
        QVERIFY(same(analysis::MinimumSpan(3.3222, 3.3229), 0.002));
        QVERIFY(same(analysis::MinimumSpan(-450, 0), 0.2));
        QVERIFY(same(analysis::MinimumSpan(0, 1e-6), 2e-9));
    }

    void logarithmic_data()
    {
        QTest::addColumn<double>("lo");
        QTest::addColumn<double>("hi");
        QTest::addColumn<Doubles>("ticks");
        // Both ends are kept, with the round 1-2-5 values between them: 0.2, 0.5, 1, 2, 5, 10 and
        // 20.
        QTest::newRow("0,15 to 30 kHz") << 0.15 << 30.0 << Doubles{0.15, 0.2, 0.5, 1, 2, 5, 10, 20, 30};
        // Within less than one decade the ticks fall back to even steps of 2.
        QTest::newRow("10 to 20 MHz") << 10.0 << 20.0 << Doubles{10, 12, 14, 16, 18, 20};
        QTest::newRow("zoomed, ends not round") << 3.32226 << 27.1 << Doubles{3.32226, 5, 10, 20, 27.1};
        QTest::newRow("six decades") << 0.001 << 1000.0 << Doubles{0.001, 0.01, 0.1, 1, 10, 100, 1000};
        // 1 is too close to the end to have its own label
        QTest::newRow("an end crowds a round value") << 0.95 << 100.0 << Doubles{0.95, 2, 5, 10, 20, 50, 100};
        // A lower end of 0 has no logarithm, and no ticks are produced.
        QTest::newRow("empty") << 0.0 << 10.0 << Doubles{};
    }
    void logarithmic()
    {
        QFETCH(double, lo);
        QFETCH(double, hi);
        QFETCH(Doubles, ticks);
        const std::vector<double> got = analysis::LogTickValues(lo, hi);
        QVERIFY2(same(got, ticks), qPrintable(text(got)));
    }

    void label_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("russian");
        QTest::addColumn<QString>("c");
        QTest::newRow("end of range") << 0.15 << "0,15"
                                      << "0.15";
        // Labels keep four significant digits, so 3.32226 is shown as 3.322.
        QTest::newRow("five digits to four") << 3.32226 << "3,322"
                                             << "3.322";
        QTest::newRow("round") << 1000.0 << "1000"
                               << "1000";
        QTest::newRow("trailing zeros") << 27.1 << "27,1"
                                        << "27.1";
        QTest::newRow("small, no exponent") << -5e-7 << "-0,0000005"
                                            << "-0.0000005";
        // A value that rounds to zero is printed without a minus sign.
        QTest::newRow("rounds to zero") << -1e-20 << "0"
                                        << "0";
        QTest::newRow("zero") << 0.0 << "0"
                              << "0";
    }
    void label()
    {
        QFETCH(double, value);
        QFETCH(QString, russian);
        QFETCH(QString, c);
        // The Russian locale writes a decimal comma and the C locale a point; the digits are
        // otherwise the same.
        QCOMPARE(analysis::TickText(value, QLocale(QLocale::Russian, QLocale::Russia)), russian);
        QCOMPARE(analysis::TickText(value, QLocale::c()), c);
    }

    // Each prefix the table writes reads back as itself; its case is its meaning.
    void parseFrequency_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("hz"); // -1: refused
        // A bare number is taken in the unit passed to ParseFrequency, here 1000 Hz, so 12,5 reads
        // as 12500 Hz.
        QTest::newRow("plain, in the unit") << "12,5" << 12500.0;
        QTest::newRow("кГц") << "12,5 кГц" << 12500.0;
        QTest::newRow("МГц") << "800 МГц" << 800e6;
        // The lower-case м is milli and the upper-case М is mega, so 800 мГц is 0.8 Hz.
        QTest::newRow("мГц is milli") << "800 мГц" << 0.8;
        QTest::newRow("ГГц") << "1,2 ГГц" << 1.2e9;
        QTest::newRow("Гц") << "50 Гц" << 50.0;
        // Only the letters of the unit may change case; the prefix к still means kilo.
        QTest::newRow("the unit in lower case") << "3 кгц" << 3000.0;
        QTest::newRow("no space") << "7МГц" << 7e6;
        // Negative frequencies are refused, as the −1 sentinel shows.
        QTest::newRow("negative") << "-1 Гц" << -1.0;
        QTest::newRow("not a number") << "abc" << -1.0;
    }
    void parseFrequency()
    {
        QFETCH(QString, text);
        QFETCH(double, hz);
        // The rows are written with a decimal comma, so the default locale is switched to Russian
        // before each parse.
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
        const std::optional<double> read = analysis::ParseFrequency(text, 1000);
        if (hz < 0) {
            QVERIFY(!read);
            return;
        }
        QVERIFY(read);
        QVERIFY2(same(*read, hz), qPrintable(QString::number(*read)));
        // and the table's own text of it
        QVERIFY(same(*analysis::ParseFrequency(analysis::SiText(hz, QStringLiteral("Гц")), 1), hz));
    }
};

QTEST_GUILESS_MAIN(tst_ticks)
#include "tst_ticks.moc"
