// The Touchstone reader: each form of the version 1 format read to the numbers written by
// hand below, and each malformed file refused with the line at fault and nothing read.
#include "formats/touchstonereader.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

using formats::Measurement;
using formats::ParseTouchstone;
using Complex = std::complex<double>;

// Registering std::complex<double> as a metatype lets it serve as a QTest data column.
Q_DECLARE_METATYPE(Complex)

class tst_TouchstoneReader : public QObject
{
    Q_OBJECT

    static bool close(Complex a, Complex b) { return std::abs(a - b) <= 1e-15 * (1 + std::abs(b)); }

  private slots:
    // Worked rows: with no option line, 1 GHz with magnitude 0.5 at 90 degrees gives (0, 0.5). Two
    // ports are read in the order 11 21 12 22, so the 2 MHz line gives S11 = (1, 2) and S21 = (3,
    // 4). A level of -6.0206 dB at 180 degrees is magnitude 0.5 pointing negative, (-0.5, 0), and
    // 10 MHz is 1e7 Hz.
    void forms_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("ports");
        QTest::addColumn<double>("ohms");
        QTest::addColumn<QList<double>>("hz");
        QTest::addColumn<Complex>("s11"); // of the last point
        QTest::addColumn<Complex>("s21"); // of the last point; 0 for one port
        // r is both the cosine and the sine of 45 degrees, so magnitude 1 at 45 degrees is (r, r).
        const double r = std::sqrt(0.5); // 45 degrees
        QTest::newRow("no option line: GHz, magnitude and angle, 50 ohm")
            << QByteArray("1 0.5 90\n") << 1 << 50.0 << QList<double>{1e9} << Complex(0, 0.5) << Complex();
        QTest::newRow("real and imaginary, two ports in the order 11 21 12 22")
            << QByteArray("# Hz S RI R 50\n1e6 0.1 0.2 0.3 0.4 0.5 0.6 0.7 0.8\n2e6 1 2 3 4 5 6 7 8\n") << 2
            << 50.0 << QList<double>{1e6, 2e6} << Complex(1, 2) << Complex(3, 4);
        QTest::newRow("decibels, any case, any order, another impedance")
            << QByteArray("# r 75 db s mhz\n10 -6.020599913279624 180\n") << 1 << 75.0 << QList<double>{1e7}
            << Complex(-0.5, 0) << Complex();
        // In kHz, 100 is 1e5 Hz. The one point spans three lines and its nine numbers are read in
        // order, leaving S21 as magnitude 0.5 at 0 degrees.
        QTest::newRow("comments, blank lines, CRLF and a point over three lines")
            << QByteArray("! measured\r\n\r\n# KHz S MA R 50 ! options\r\n"
                          "100 1 45\r\n 0.5 0\r\n\t0 0 0.25 -90 ! end\r\n")
            << 2 << 50.0 << QList<double>{1e5} << Complex(r, r) << Complex(0.5, 0);
        // The fifth line goes back to 1 GHz after the 2 GHz point. For two ports this row expects
        // that line and everything after it to be left out, whereas a repeat in a one-port file is
        // refused below.
        QTest::newRow("the noise data after the points left out")
            << QByteArray("# GHz S RI\n1 0 0 1 0 1 0 0 0\n2 0 0 0.5 0 0.5 0 0 0\n1 2.5 0.3 45 0.2\n2 2.7 0.3 50 0.2\n")
            << 2 << 50.0 << QList<double>{1e9, 2e9} << Complex(0, 0) << Complex(0.5, 0);
        // Only the first option line applies. The points are read as RI in Hz with 50 ohms, so the
        // last one is at 3 Hz with S11 = (0.5, -0.5).
        QTest::newRow("a second option line does not count")
            << QByteArray("# Hz RI\n# GHz DB\n1 0.25 0\n3 0.5 -0.5\n") << 1 << 50.0 << QList<double>{1, 3}
            << Complex(0.5, -0.5) << Complex();
        // "-0" must read as 0 Hz with a positive sign; the signbit check in forms holds the reader
        // to this.
        QTest::newRow("a frequency of minus zero is 0 Hz") << QByteArray("# Hz RI\n-0 0 0\n1 0.5 0\n") << 1 << 50.0
                                                           << QList<double>{0, 1} << Complex(0.5, 0) << Complex();
        QTest::newRow("signs and exponents") << QByteArray("# Hz RI\n+1.5E+3 -1e-1 +.5\n") << 1 << 50.0
                                             << QList<double>{1500} << Complex(-0.1, 0.5) << Complex();
    }
    void forms()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, ports);
        const auto read = ParseTouchstone(bytes, ports);
        QVERIFY2(read.measurement, qPrintable(read.error));
        const Measurement &m = *read.measurement;
        QCOMPARE(m.ports, ports);
        QFETCH(double, ohms);
        QFETCH(QList<double>, hz);
        QCOMPARE(m.referenceOhms, ohms);
        // m.hz is copied through its iterators into a QList so that QCOMPARE can compare it with
        // the column as a whole.
        QCOMPARE(QList<double>(m.hz.begin(), m.hz.end()), hz);
        QVERIFY(!std::signbit(m.hz.front())); // a negative zero would write back as "-0"
        QCOMPARE(m.s11.size(), m.hz.size());
        QFETCH(Complex, s11);
        QVERIFY2(close(m.s11.back(), s11), qPrintable(QStringLiteral("%1 %2").arg(m.s11.back().real()).arg(m.s11.back().imag())));
        // A one-port file must leave the three other parameter arrays empty; its s21 column is
        // never read.
        if (ports == 1) {
            QVERIFY(m.s21.empty() && m.s12.empty() && m.s22.empty());
            return;
        }
        QCOMPARE(m.s22.size(), m.hz.size());
        QFETCH(Complex, s21);
        QVERIFY(close(m.s21.back(), s21));
    }

    void refusals_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("ports");
        QTest::addColumn<QString>("error");
        QTest::newRow("a point cut short") << QByteArray("# Hz S RI\n1 0.1\n") << 1
                                           << "Строка 2: точка не закончена: 2 чисел из 3";
        QTest::newRow("a two-port point cut short at the end")
            << QByteArray("1 0 0 1 0\n0 1 0\n") << 2 << "Строка 2: точка не закончена: 8 чисел из 9";
        QTest::newRow("a word among the numbers") << QByteArray("# Hz S RI\n1 0.1 abc\n") << 1
                                                  << "Строка 2: «abc» — не число";
        QTest::newRow("not a number") << QByteArray("1 nan 0\n") << 1 << "Строка 1: «nan» — не число";
        QTest::newRow("an infinity") << QByteArray("1 0 0\n2 inf 0\n") << 1 << "Строка 2: «inf» — не число";
        QTest::newRow("a comma for a point") << QByteArray("1 0,5 0\n") << 1 << "Строка 1: «0,5» — не число";
        QTest::newRow("binary") << QByteArray("\x01\x02\x03 1 1\n", 9) << 1 << "Строка 1: «???» — не число";
        QTest::newRow("a frequency repeated, one port") << QByteArray("\n1 0 0\n1 0 0\n") << 1
                                                         << "Строка 3: частота 1 не больше предыдущей";
        // A frequency of -1 is refused, while -0 is accepted in forms.
        QTest::newRow("a negative frequency") << QByteArray("-1 0 0\n") << 1 << "Строка 1: частота -1 вне пределов";
        QTest::newRow("a negative magnitude") << QByteArray("1 -0.5 0\n") << 1 << "Строка 1: модуль меньше нуля";
        QTest::newRow("a magnitude past the doubles") << QByteArray("# DB\n1 1e300 0\n") << 1
                                                       << "Строка 2: модуль 1e+300 дБ вне пределов чисел";
        QTest::newRow("Y-parameters") << QByteArray("# GHz Y RI\n") << 2
                                      << "Строка 1: читаются только S-параметры, а не Y";
        QTest::newRow("a word the option line does not know") << QByteArray("# Hz S XY\n") << 1
                                                               << "Строка 1: «XY» — не часть строки параметров";
        QTest::newRow("R without a resistance") << QByteArray("# Hz R\n1 0 0\n") << 1
                                                << "Строка 1: после R нужно сопротивление больше нуля";
        QTest::newRow("R of zero") << QByteArray("# R 0\n") << 1 << "Строка 1: после R нужно сопротивление больше нуля";
        QTest::newRow("a version 2 keyword") << QByteArray("! v2\n[Version] 2.0\n# GHz S RI\n") << 2
                                             << "Строка 2: ключевые слова версии 2 ([Version]) пока не читаются";
        QTest::newRow("the option line after the data") << QByteArray("1 0 0\n# Hz\n2 0 0\n") << 1
                                                        << "Строка 2: строка параметров после данных";
        // An option line with no points after it is refused the same way as an empty file.
        QTest::newRow("nothing but comments") << QByteArray("! a\n# Hz S RI\n\n") << 1 << "В файле нет ни одной точки";
        QTest::newRow("empty") << QByteArray() << 2 << "В файле нет ни одной точки";
        // Three ports are refused by the port count alone, before any text is read.
        QTest::newRow("three ports") << QByteArray("1 0 0\n") << 3 << "Читаются только файлы .s1p и .s2p";
    }
    // A refusal must read nothing at all and give exactly the expected text.
    void refusals()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, ports);
        QFETCH(QString, error);
        const auto read = ParseTouchstone(bytes, ports);
        QVERIFY(!read.measurement);
        QCOMPARE(read.error, error);
    }

    // A million points are read; one more is refused at its line.
    void pointLimit()
    {
        QByteArray bytes = "# Hz S RI\n";
        // Reserving the whole length up front keeps the appends in the loop from reallocating
        // repeatedly.
        bytes.reserve(16 * (formats::TouchstoneMaxPoints + 2));
        for (qsizetype k = 0; k <= formats::TouchstoneMaxPoints; ++k)
            bytes += QByteArray::number(k + 1) + " 0 0\n";
        const auto tooMany = ParseTouchstone(bytes, 1);
        QVERIFY(!tooMany.measurement);
        QCOMPARE(tooMany.error, QStringLiteral("Строка %1: больше %2 точек: такой файл не читается")
                                    .arg(formats::TouchstoneMaxPoints + 2)
                                    .arg(formats::TouchstoneMaxPoints));
        // The last byte is '\n', so searching back from size - 2 finds the newline that ends the
        // line before. Cutting after it removes just the final point line.
        bytes.truncate(bytes.lastIndexOf('\n', bytes.size() - 2) + 1);
        const auto most = ParseTouchstone(bytes, 1);
        QVERIFY2(most.measurement, qPrintable(most.error));
        QCOMPARE(qsizetype(most.measurement->hz.size()), formats::TouchstoneMaxPoints);
        // Point k has frequency k + 1, so the last point kept is at exactly TouchstoneMaxPoints
        // Hz.
        QCOMPARE(most.measurement->hz.back(), double(formats::TouchstoneMaxPoints));
    }

    // The file's name gives the ports; a file past the size limit is refused unread (a sparse
    // file, so the test writes nothing of that size).
    void files()
    {
        QTemporaryDir dir;
        const auto write = [&](const QString &name, const QByteArray &bytes, qint64 size = -1) {
            QFile f(dir.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
            if (size >= 0)
                QVERIFY(f.resize(size));
        };
        write(QStringLiteral("a.S2P"), "1 0 0 1 0 1 0 0 0\n");
        write(QStringLiteral("a.s1p"), "1 0 0\n");
        write(QStringLiteral("a.txt"), "1 0 0\n");
        write(QStringLiteral("huge.s2p"), "1 0 0 1 0 1 0 0 0\n", formats::TouchstoneMaxBytes + 1);
        // The extension is matched without regard to case: ".S2P" still gives two ports.
        QCOMPARE(formats::ReadTouchstone(dir.filePath(QStringLiteral("a.S2P"))).measurement->ports, 2);
        QCOMPARE(formats::ReadTouchstone(dir.filePath(QStringLiteral("a.s1p"))).measurement->ports, 1);
        QCOMPARE(formats::ReadTouchstone(dir.filePath(QStringLiteral("a.txt"))).error,
                 QStringLiteral("Читаются только файлы .s1p и .s2p"));
        QCOMPARE(formats::ReadTouchstone(dir.filePath(QStringLiteral("huge.s2p"))).error,
                 QStringLiteral("Файл больше 256 МБ: такой файл не читается"));
        // For a missing file, only the start of the message is checked; the rest depends on the
        // path.
        QVERIFY(formats::ReadTouchstone(dir.filePath(QStringLiteral("none.s2p")))
                    .error.startsWith(QStringLiteral("Файл «")));
    }
};

// QTEST_APPLESS_MAIN creates no application object; the parsing and the file reads here do not
// need one.
QTEST_APPLESS_MAIN(tst_TouchstoneReader)
#include "tst_touchstonereader.moc"
