// The default file name, the HTML table's bytes and the 1-bit BMP conversion.
#include "designbuilder.h"
#include "filter/design.h"
#include "filter/eseries.h"
#include "filter/ladder.h"
#include "filter/valuetext.h"
#include "formats/exportformat.h"

#include <QFile>
#include <QLocale>
#include <QStringDecoder>
#include <QTest>
#include <QtEndian>
#include <functional>

using namespace formats;

namespace
{

DesignTexts firstStart()
{
    DesignTexts d;
    d.ripple = QStringLiteral("1");
    d.order = QStringLiteral("3");
    d.cutoff = QStringLiteral("15");
    d.unitIndex = 1;
    d.unitShown = QStringLiteral("кГц");
    d.resistance = QStringLiteral("50");
    return d;
}

using Arrays = testsupport::Ladder;

// At 50 ohms, 15 kHz and 1 dB.
Arrays calculate(int n, bool lowPass, bool inductorFirst, bool butterworth)
{
    return testsupport::calculateLadder(
        testsupport::inputs(lowPass, butterworth, inductorFirst, n, 1, 15, 1, 50));
}

// An independent reader: the system's own Windows-1251 decoder, split at CR LF.
QStringList decodedLines(const QByteArray &bytes)
{
    QStringDecoder decoder("windows-1251");
    QString text = decoder(bytes);
    // QVERIFY returns from the function it sits in, and this function returns a list, so it runs
    // inside an immediately called lambda. On failure only the lambda returns, the test is marked
    // failed, and the two characters are still chopped.
    [&] { QVERIFY(text.endsWith(QStringLiteral("\r\n"))); }();
    text.chop(2);
    return text.split(QStringLiteral("\r\n"));
}

// The cell of non-breaking spaces that the table puts between the two element pairs of one row.
const QString Spacer =
    QStringLiteral("<td>&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;</td>");

// A 24-bit bottom-up BMP as the window system writes it, built here byte by byte.
QByteArray bmp24(int32_t width, int32_t height, const std::function<QRgb(int, int)> &pixel, char padByte = 0)
{
    // Each source row is padded to a multiple of four bytes. For example, width 10 gives 30 bytes,
    // so pad is 2 and stride is 32. Width 4 gives 12 bytes, and the outer modulo turns 4 - 0 into
    // a pad of 0.
    const int pad = (4 - (3 * width) % 4) % 4;
    const int stride = 3 * width + pad;
    // 54 is the 14-byte file header plus the 40-byte info header. The pixel data starts right
    // after them, and every byte not set below stays zero, including the compression and
    // image-size fields.
    QByteArray b(54 + stride * height, '\0');
    b[0] = 'B';
    b[1] = 'M';
    qToLittleEndian<uint32_t>(uint32_t(b.size()), b.data() + 2);
    qToLittleEndian<uint32_t>(54, b.data() + 10);
    qToLittleEndian<uint32_t>(40, b.data() + 14);
    qToLittleEndian<int32_t>(width, b.data() + 18);
    // A positive height marks the rows as bottom-up. badSources makes it negative to get a
    // top-down image.
    qToLittleEndian<int32_t>(height, b.data() + 22);
    qToLittleEndian<uint16_t>(1, b.data() + 26);
    qToLittleEndian<uint16_t>(24, b.data() + 28);
    for (int r = 0; r < height; ++r) {
        char *row = b.data() + 54 + r * stride;
        for (int j = 0; j < width; ++j) {
            const QRgb c = pixel(j, r);
            row[3 * j] = char(qBlue(c));
            row[3 * j + 1] = char(qGreen(c));
            row[3 * j + 2] = char(qRed(c));
        }
        for (int k = 0; k < pad; ++k)
            row[3 * width + k] = padByte;
    }
    return b;
}

uint32_t u32(const QByteArray &b, int at)
{
    return qFromLittleEndian<uint32_t>(b.constData() + at);
}
uint16_t u16(const QByteArray &b, int at)
{
    return qFromLittleEndian<uint16_t>(b.constData() + at);
}

// A design as the dialog makes it: 15 kHz, 50 ohms, 1 dB, with the texts as typed.
filter::Design makeDesign(int n, bool butterworth, bool inductorFirst = true)
{
    filter::DesignInputs in;
    in.n = int16_t(n);
    in.butterworth = butterworth;
    in.inductorFirst = inductorFirst;
    // The four texts are ripple, order, cutoff and resistance, in the order designTexts also uses.
    return filter::Design::Make(in)->withTexts(
        {QStringLiteral("1"), QString::number(n), QStringLiteral("15"), QStringLiteral("50")});
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    // An unreadable file gives an empty array, so the byte comparison fails instead of the test
    // stopping.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestExportFormat : public QObject
{
    Q_OBJECT
  private slots:
    // All expected texts below are written for this default locale, for example the decimal comma
    // in 530,5 and 1,5.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Russian)); }

    void defaultName_data()
    {
        QTest::addColumn<bool>("lowPass");
        QTest::addColumn<bool>("butterworth");
        QTest::addColumn<QString>("order");
        QTest::addColumn<QString>("cutoff");
        QTest::addColumn<int>("unit");
        QTest::addColumn<QString>("resistance");
        QTest::addColumn<QString>("name");
        // The first letter of the name follows lowPass, the next part follows butterworth, and the
        // Chebyshev part carries the ripple text 1. Unit index 1 gives kHz, 0 gives MHz and 2
        // gives Hz.
        QTest::newRow("low-pass Butterworth") << true << true << "3"
                                              << "15" << 1 << "50"
                                              << "N_Bat_3_15kHz_50om";
        QTest::newRow("low-pass Chebyshev") << true << false << "3"
                                            << "15" << 1 << "50"
                                            << "N_Ch1_3_15kHz_50om";
        QTest::newRow("high-pass MHz") << false << true << "5"
                                       << "100" << 0 << "75"
                                       << "V_Bat_5_100MHz_75om";
        // The cutoff text is copied as typed, comma included, rather than reformatted.
        QTest::newRow("texts unchanged") << true << true << "3"
                                         << "1,5" << 1 << "50"
                                         << "N_Bat_3_1,5kHz_50om";
        QTest::newRow("Hz") << true << true << "3"
                            << "15" << 2 << "50"
                            << "N_Bat_3_15Hz_50om";
        // A unit index of -1 leaves the cutoff with no unit suffix.
        QTest::newRow("no unit chosen") << true << true << "3"
                                        << "15" << -1 << "50"
                                        << "N_Bat_3_15_50om";
    }
    void defaultName()
    {
        QFETCH(bool, lowPass);
        QFETCH(bool, butterworth);
        QFETCH(QString, order);
        QFETCH(QString, cutoff);
        QFETCH(int, unit);
        QFETCH(QString, resistance);
        QFETCH(QString, name);
        DesignTexts d = firstStart();
        d.lowPass = lowPass;
        d.butterworth = butterworth;
        // DesignTexts holds both type flags, so each row sets them as opposites to match a real
        // dialog.
        d.chebyshev = !butterworth;
        d.order = order;
        d.cutoff = cutoff;
        d.unitIndex = unit;
        d.resistance = resistance;
        QCOMPARE(DefaultName(d), name);
    }

    void htmlFirstStartByteForByte()
    {
        const Arrays a = calculate(3, true, true, true);
        // The table is built from the texts for the header lines and from the calculated arrays
        // for the element values.
        const QByteArray bytes = HtmlTable(firstStart(), 3, a.koef, a.isInd);
        const QStringList expected = {
            "<HTML>",
            "<Title>ПАРАМЕТРЫ ЭЛЕМЕНТОВ ФИЛЬТРА</Title>",
            "<Body><center><h3>ПАРАМЕТРЫ ЭЛЕМЕНТОВ ФИЛЬТРА<br></h3></center>",
            "ФНЧ Батерворта.<br>Fгр=15 кГц.<br>",
            "Rвх=50 Ом.<br>",
            "Первый элемент - Индуктивность.<br><br>",
            "<table border=\"0\">",
            "<tr>",
            "<td>L1 =</td>",
            "<td>530,5 µH</td>",
            Spacer,
            "<td>C1 =</td>",
            "<td>424,4 nF</td>",
            "</tr>",
            "<tr>",
            "<td>L2 =</td>",
            "<td>530,5 µH</td>",
            "</tr>",
            "</table>",
            "</Body></HTML>",
        };
        // Comparing decoded lines checks the content. The byte checks below check the encoding and
        // line ends, which a decoded comparison cannot see.
        QCOMPARE(decodedLines(bytes), expected);
        // the raw bytes: no BOM, CR LF only, one byte per character in Windows-1251
        QVERIFY(bytes.startsWith("<HTML>\r\n<Title>\xCF\xC0\xD0\xC0\xCC\xC5\xD2\xD0\xDB "));
        QVERIFY(bytes.endsWith("</table>\r\n</Body></HTML>\r\n"));
        // Twenty CR LF pairs and twenty LF bytes together mean no line ends with a bare LF. The
        // expected list above has twenty lines.
        QCOMPARE(bytes.count("\r\n"), 20);
        QCOMPARE(bytes.count('\n'), 20);
        // The micro sign is written as one code-page byte, not as a multi-byte sequence.
        QVERIFY(bytes.contains("<td>530,5 \xB5H</td>"));
        // The encoder writes '?' for characters outside the code page (see unmappableCharacters),
        // so no '?' means every character here was mapped.
        QVERIFY(!bytes.contains('?'));
    }

    void htmlChebyshevEvenOrder()
    {
        DesignTexts d = firstStart();
        d.butterworth = false;
        d.chebyshev = true;
        d.order = QStringLiteral("4");
        const Arrays a = calculate(4, true, true, false);
        const QStringList lines = decodedLines(HtmlTable(d, 4, a.koef, a.isInd));
        QCOMPARE(lines[3], QStringLiteral("ФНЧ Чебышева, уровень пульсаций 1 дБ.<br>Fгр=15 кГц.<br>"));
        QCOMPARE(lines[4], QStringLiteral("Rвх=50 Ом.<br>"));
        // An even-order Chebyshev table gets an output resistance line after the input one. This
        // pushes the first-element line to index 6.
        QCOMPARE(lines[5], QStringLiteral("Rвых=132,99 Ом.<br>"));
        QCOMPARE(lines[6], QStringLiteral("Первый элемент - Индуктивность.<br><br>"));
        // two full rows, each with one spacer
        QCOMPARE(lines.count(QStringLiteral("<tr>")), 2);
        QCOMPARE(lines.count(Spacer), 2);
        // The count is 8 header lines including the output line, plus 2 rows of 7 lines (tr, name,
        // value, spacer, name, value, /tr), plus /table and /Body, giving 24.
        QCOMPARE(lines.size(), 8 + 2 * 7 + 2);
    }

    void htmlChebyshevOddOrderHasNoOutputLine()
    {
        DesignTexts d = firstStart();
        d.butterworth = false;
        d.chebyshev = true;
        const Arrays a = calculate(3, true, true, false);
        const QStringList lines = decodedLines(HtmlTable(d, 3, a.koef, a.isInd));
        // Odd-order Chebyshev, like Butterworth, has no output resistance line.
        QVERIFY(!lines.join(u'\n').contains(QStringLiteral("Rвых=")));
    }

    void htmlTableRows_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<bool>("inductorFirst");
        QTest::addColumn<QStringList>("table");
        const QString l1 = "<td>L1 =</td>", c1 = "<td>C1 =</td>", l2 = "<td>L2 =</td>", c2 = "<td>C2 =</td>",
                      l3 = "<td>L3 =</td>";
        // Elements go two to a row with a spacer between them. An odd order leaves the last row
        // with a single pair and no spacer. V1, V2, ... stand for the value cells that the test
        // rewrites.
        QTest::newRow("n=1") << 1 << true << QStringList{"<tr>", l1, "V1", "</tr>"};
        QTest::newRow("n=5") << 5 << true << QStringList{"<tr>",  l1,      "V1",   Spacer, c1,     "V2",
                                                         "</tr>", "<tr>",  l2,     "V3",   Spacer, c2,
                                                         "V4",    "</tr>", "<tr>", l3,     "V5",   "</tr>"};
        QTest::newRow("capacitor first")
            << 4 << false << QStringList{"<tr>", c1, "V1", Spacer, l1, "V2", "</tr>",
                                         "<tr>", c2, "V3", Spacer, l2, "V4", "</tr>"};
    }
    void htmlTableRows()
    {
        QFETCH(int, n);
        QFETCH(bool, inductorFirst);
        QFETCH(QStringList, table);
        DesignTexts d = firstStart();
        // The table's first-element line follows capacitorFirst in the texts, while the arrays
        // follow inductorFirst. Both are set from the same row.
        d.capacitorFirst = !inductorFirst;
        d.order = QString::number(n);
        const Arrays a = calculate(n, true, inductorFirst, true);
        QStringList lines = decodedLines(HtmlTable(d, int16_t(n), a.koef, a.isInd));
        QCOMPARE(lines[5], inductorFirst ? QStringLiteral("Первый элемент - Индуктивность.<br><br>")
                                         : QStringLiteral("Первый элемент - Ёмкость.<br><br>"));
        QCOMPARE(lines.takeLast(), QStringLiteral("</Body></HTML>"));
        QCOMPARE(lines.takeLast(), QStringLiteral("</table>"));
        // A Butterworth table has 7 header lines ending with the table tag, so what remains is
        // only the rows.
        lines = lines.mid(7);
        // value cells become V1, V2, ... after their text is checked
        int value = 0;
        for (QString &line : lines)
            if (line.startsWith(QStringLiteral("<td>")) && !line.contains(u'=') && line != Spacer) {
                // isInd is indexed from 1, and value counts the cells already rewritten, so value
                // + 1 is this cell's element. Inductances end in H and capacitances in F.
                QVERIFY(line.endsWith(a.isInd[size_t(value + 1)] ? QStringLiteral("H</td>")
                                                                 : QStringLiteral("F</td>")));
                line = QStringLiteral("V%1").arg(++value);
            }
        QCOMPARE(lines, table);
    }

    void htmlStaysInsideTheArrays()
    {
        // the dialog shows 7 while the last calculation was of order 3
        const Arrays a = calculate(3, true, true, true);
        DesignTexts d = firstStart();
        d.chebyshev = true;
        d.butterworth = false;
        // The order passed (8) exceeds what the order-3 arrays hold. The table still has only the
        // two rows the arrays fill and no output line.
        const QStringList lines = decodedLines(HtmlTable(d, 8, a.koef, a.isInd));
        QCOMPARE(lines.count(QStringLiteral("<tr>")), 2);
        QVERIFY(!lines.join(u'\n').contains(QStringLiteral("Rвых=")));
        // With empty arrays only the 7 header lines and the two closing lines remain, which is 9.
        QCOMPARE(decodedLines(HtmlTable(d, 3, {}, {})).size(), 9);
    }

    void unmappableCharacters()
    {
        DesignTexts d = firstStart();
        // The cutoff text holds a character the code page has and one outside the Basic
        // Multilingual Plane that it lacks.
        d.cutoff = QStringLiteral("1\u20ac5\U0001F600");
        const Arrays a = calculate(1, true, true, true);
        const QByteArray bytes = HtmlTable(d, 1, a.koef, a.isInd);
        // the euro sign is in the code page, the emoji is not
        QVERIFY(bytes.contains("F\xE3\xF0=1\x88"
                               "5? \xEA\xC3\xF6."));
    }

    // The table of a design with the calculated values is the table of its texts and arrays.
    void htmlOfADesignIsTheTableOfItsTexts_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<bool>("butterworth");
        QTest::newRow("Butterworth 3") << 3 << true;
        QTest::newRow("Chebyshev 4") << 4 << false;
    }
    void htmlOfADesignIsTheTableOfItsTexts()
    {
        QFETCH(int, n);
        QFETCH(bool, butterworth);
        const filter::Design d = makeDesign(n, butterworth);
        DesignTexts texts = firstStart();
        texts.butterworth = butterworth;
        texts.chebyshev = !butterworth;
        texts.order = QString::number(n);
        // A Design carries its own texts and arrays, so its table and name must equal those built
        // from matching DesignTexts.
        QCOMPARE(HtmlTable(d, filter::Series::Calculated), HtmlTable(texts, int16_t(n), d.koef(), d.isInd()));
        QCOMPARE(DefaultName(d), DefaultName(texts));
    }

    // Typed texts are written as typed; a design made without them gets its numbers written.
    // The analysis window's files take the name with a decimal point.
    void designTexts_data()
    {
        QTest::addColumn<bool>("typed");
        QTest::addColumn<QString>("line4");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("exportName");
        QTest::newRow("as typed") << true << "ФВЧ Чебышева, уровень пульсаций 0,50 дБ.<br>Fгр=1,50 МГц.<br>"
                                  << "V_Ch0,50_2_1,50MHz_075om" << "V_Ch0.50_2_1.50MHz_075om";
        QTest::newRow("numbers") << false << "ФВЧ Чебышева, уровень пульсаций 0,5 дБ.<br>Fгр=1,5 МГц.<br>"
                                 << "V_Ch0,5_2_1,5MHz_75om" << "V_Ch0.5_2_1.5MHz_75om";
    }
    void designTexts()
    {
        QFETCH(bool, typed);
        QFETCH(QString, line4);
        QFETCH(QString, name);
        QFETCH(QString, exportName);
        filter::Design d = testsupport::makeDesign(false, false, false, 2, 0.5f, 1.5, 0, 75);
        if (typed)
            d = d.withTexts({"0,50", "2", "1,50", "075"});
        const QStringList lines = decodedLines(HtmlTable(d, filter::Series::Calculated));
        QCOMPARE(lines[3], line4);
        QCOMPARE(lines[4], typed ? QStringLiteral("Rвх=075 Ом.<br>") : QStringLiteral("Rвх=75 Ом.<br>"));
        QVERIFY(lines[5].startsWith(QStringLiteral("Rвых=")));
        QCOMPARE(lines[6], QStringLiteral("Первый элемент - Ёмкость.<br><br>"));
        QCOMPARE(DefaultName(d), name);
        // ExportName differs from DefaultName only in the decimal separator, as the two rows show.
        QCOMPARE(ExportName(d), exportName);
    }

    // One E24 design, byte for byte: each value cell is followed by its standard value.
    void htmlStandardColumnByteForByte()
    {
        // QFINDTESTDATA gives an empty string when the file is not found. This is checked first so
        // the failure names the missing file.
        const QString expected = QFINDTESTDATA("data/N_Ch1_4_15kHz_50om_E24.html");
        QVERIFY(!expected.isEmpty());
        QCOMPARE(HtmlTable(makeDesign(4, false), filter::Series::E24), fileBytes(expected));
    }

    // Every series: the rows keep their shape, one more cell after each value cell.
    void htmlStandardColumn_data()
    {
        QTest::addColumn<int>("series");
        // The loop starts at index 1, so index 0 of SeriesNames gets no row.
        for (int s = 1; s < filter::SeriesNames().size(); ++s)
            QTest::newRow(qPrintable(filter::SeriesNames()[s])) << s;
    }
    void htmlStandardColumn()
    {
        QFETCH(int, series);
        // Order 5 with a capacitor first gives three rows, the last with a single pair. This
        // covers the extra cell in both row shapes.
        const filter::Design d = makeDesign(5, true, false);
        const QStringList plain = decodedLines(HtmlTable(d, filter::Series::Calculated));
        QStringList lines = decodedLines(HtmlTable(d, filter::Series(series)));
        // Each of the 5 value cells gains exactly one line for its standard value.
        QCOMPARE(lines.size(), plain.size() + 5);
        // The search starts after the 7 header lines, so no header text can match a value cell.
        int from = 7;
        for (int i = 1; i <= 5; ++i) {
            // The expected extra cell is the same ValueText of the element with its value replaced
            // by the nearest standard one. This way the unit and formatting rules are shared with
            // the plain cell.
            const double standard = filter::NearestStandard(d.value(int16_t(i)), filter::Series(series));
            filter::KoefArray koef = d.koef();
            koef[size_t(i)] = standard;
            const QString cell = QStringLiteral("<td>") + filter::ValueText(int16_t(i), koef, d.isInd()) +
                                 QStringLiteral("</td>");
            const QString value = QStringLiteral("<td>") +
                                  filter::ValueText(int16_t(i), d.koef(), d.isInd()) +
                                  QStringLiteral("</td>");
            const int at = lines.indexOf(value, from);
            QVERIFY(at > 0);
            QCOMPARE(lines[at + 1], cell);
            // Removing each extra cell and moving the search past it must leave exactly the plain
            // table, so nothing else changed.
            lines.removeAt(at + 1);
            from = at + 1;
        }
        QCOMPARE(lines, plain);
    }

    void bmpHeader_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("rowBytes");
        // Each 1-bit row is padded to four bytes. For example, 370 pixels need 47 bytes, rounded
        // up to 48. 33 pixels need 5 bytes, giving 8. A single pixel still takes 4.
        QTest::newRow("370") << 370 << 48;
        QTest::newRow("352") << 352 << 44;
        QTest::newRow("10") << 10 << 4;
        QTest::newRow("1") << 1 << 4;
        QTest::newRow("33") << 33 << 8;
    }
    void bmpHeader()
    {
        QFETCH(int, width);
        QFETCH(int, rowBytes);
        const int height = 7;
        QCOMPARE(MonoRowBytes(width), rowBytes);
        const auto mono =
            MonoBmpFromBmp24(bmp24(width, height, [](int, int) { return qRgb(255, 255, 255); }), nullptr);
        QVERIFY(mono);
        const QByteArray &b = *mono;
        // 62 is the 54 header bytes plus a two-entry colour table of four bytes each.
        QCOMPARE(b.size(), rowBytes * height + 62);
        QCOMPARE(b.left(2), QByteArray("BM"));
        QCOMPARE(u32(b, 2), uint32_t(rowBytes * height + 62));
        QCOMPARE(u32(b, 6), 0u);
        QCOMPARE(u32(b, 10), 62u);
        QCOMPARE(u32(b, 14), 40u);
        QCOMPARE(u32(b, 18), uint32_t(width));
        QCOMPARE(u32(b, 22), uint32_t(height));
        QCOMPARE(u16(b, 26), uint16_t(1));
        QCOMPARE(u16(b, 28), uint16_t(1));
        // Compression is 0 (none), and the image-size field holds the padded pixel bytes.
        QCOMPARE(u32(b, 30), 0u);
        QCOMPARE(u32(b, 34), uint32_t(rowBytes * height));
        // Offsets 38 and 42 are the horizontal and vertical resolution fields. The output writes
        // the same value into both.
        QCOMPARE(u32(b, 38), 3780u);
        QCOMPARE(u32(b, 42), 3780u);
        // Offsets 46 and 50 (colours used and important) are zero, so both colour-table entries
        // count.
        QCOMPARE(u32(b, 46), 0u);
        QCOMPARE(u32(b, 50), 0u);
        // Colour index 0 is black and index 1 is white, so a set bit means a white pixel.
        QCOMPARE(b.mid(54, 8), QByteArray("\x00\x00\x00\x00\xFF\xFF\xFF\x00", 8));
        // white rows: the pixels' bits set, the rest of the row zero
        for (int r = 0; r < height; ++r) {
            const QByteArray row = b.mid(62 + r * rowBytes, rowBytes);
            for (int j = 0; j < rowBytes * 8; ++j) {
                // Bit j of a row lives in byte j / 8, with the leftmost pixel in the most
                // significant bit.
                const bool bit = (uchar(row[j / 8]) >> (7 - j % 8)) & 1;
                QCOMPARE(bit, j < width);
            }
        }
    }

    void bmpRowsOfWidth10()
    {
        // row 0: pixels 0, 2, 8 and 9 white; row 1: only pixel 7 white
        const auto pixel = [](int j, int r) {
            const bool white = r == 0 ? (j == 0 || j == 2 || j == 8 || j == 9) : j == 7;
            return white ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
        };
        // Each of the two rows takes 4 bytes, MonoRowBytes(10). The ten pixel bits start at the
        // top bit of the first byte and are followed by zero bits. The rows stay in the source's
        // bottom-up order.
        const auto mono = MonoBmpFromBmp24(bmp24(10, 2, pixel), nullptr);
        QVERIFY(mono);
        QCOMPARE(mono->mid(62), QByteArray("\xA0\xC0\x00\x00\x01\x00\x00\x00", 8));
    }

    void sourcePadding_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("pad");
        QTest::newRow("1") << 1 << 1;
        QTest::newRow("2") << 2 << 2;
        QTest::newRow("3") << 3 << 3;
        QTest::newRow("4") << 4 << 0;
    }
    void sourcePadding()
    {
        QFETCH(int, width);
        QFETCH(int, pad);
        // SourceRowPad must agree with the pad that bmp24 computes for a 24-bit row of this width.
        QCOMPARE(SourceRowPad(width, 24), pad);
        // padding bytes are stepped over, not read as pixels: a diagonal survives 3 rows
        const auto diagonal = [](int j, int r) { return j == r % 4 ? qRgb(255, 255, 255) : qRgb(0, 0, 0); };
        // Padding is filled with 0xFF, which would read as white pixels if the converter took
        // padding for pixels.
        const auto mono = MonoBmpFromBmp24(bmp24(width, 3, diagonal, char(0xFF)), nullptr);
        QVERIFY(mono);
        for (int r = 0; r < 3; ++r)
            QCOMPARE(uchar(mono->at(62 + 4 * r)), uchar(r < width ? 0x80 >> r : 0));
    }

    void pixelRule_data()
    {
        QTest::addColumn<QRgb>("colour");
        QTest::addColumn<bool>("white");
        QTest::newRow("white") << qRgb(255, 255, 255) << true;
        QTest::newRow("black") << qRgb(0, 0, 0) << false;
        // Neither the channel sum nor the average decides the colour: pure red at 255 maps to
        // black, while a blue of only 1 maps to white.
        QTest::newRow("pure red") << qRgb(255, 0, 0) << false;
        QTest::newRow("pure blue") << qRgb(0, 0, 255) << true;
        QTest::newRow("pure green") << qRgb(0, 255, 0) << true;
        QTest::newRow("dark blue") << qRgb(0, 0, 1) << true;
    }
    void pixelRule()
    {
        QFETCH(QRgb, colour);
        QFETCH(bool, white);
        const auto mono = MonoBmpFromBmp24(bmp24(1, 1, [&](int, int) { return colour; }), nullptr);
        QVERIFY(mono);
        // A 1x1 image has one 4-byte row after the 62 header bytes, and its only pixel is the top
        // bit of the first byte.
        QCOMPARE(uchar(mono->at(62)), uchar(white ? 0x80 : 0));
    }

    void badSources()
    {
        QString error;
        // Only the first call checks that an error text was filled in. The later calls only check
        // that no image is returned.
        QVERIFY(!MonoBmpFromBmp24(QByteArray("BM"), &error));
        QVERIFY(!error.isEmpty());
        QByteArray truncated = bmp24(10, 10, [](int, int) { return 0u; });
        // Chopping 5 bytes leaves the header claiming more pixel data than is present.
        truncated.chop(5);
        QVERIFY(!MonoBmpFromBmp24(truncated, &error));
        QByteArray depth32 = bmp24(10, 10, [](int, int) { return 0u; });
        // Only 24-bit sources are converted, so a bit count of 32 is refused.
        qToLittleEndian<uint16_t>(32, depth32.data() + 28);
        QVERIFY(!MonoBmpFromBmp24(depth32, &error));
        QByteArray topDown = bmp24(10, 10, [](int, int) { return 0u; });
        // A negative height (top-down rows) is refused rather than read with its rows flipped.
        qToLittleEndian<int32_t>(-10, topDown.data() + 22);
        QVERIFY(!MonoBmpFromBmp24(topDown, &error));
        QByteArray huge = bmp24(1, 1, [](int, int) { return 0u; });
        // A 1x1 file claiming a width near the largest int32 must be refused, since its rows
        // cannot be in the data.
        qToLittleEndian<int32_t>(0x7fffffff, huge.data() + 18);
        QVERIFY(!MonoBmpFromBmp24(huge, &error));
    }
};

// The tests need no GUI, so a core application is enough to run them.
QTEST_GUILESS_MAIN(TestExportFormat)
#include "tst_exportformat.moc"
