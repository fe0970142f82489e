// The dB scale and the curve drawn into an image, checked on its pixels.
#include "designbuilder.h"
#include "filter/ladder.h"
#include "filter/numbers.h"
#include "graph/plot.h"
#include "graphfixture.h"

#include <cmath>
#include <limits>

using graph::CurveSpan;

namespace
{
// Colours are kept without alpha because at() masks the alpha byte off every pixel before
// comparing.
const QRgb Red = 0xFF0000;
const QRgb Blue = 0x0000FF;
const QRgb Black = 0x000000;
const QRgb White = 0xFFFFFF;

QRgb at(const Canvas &c, int x, int y)
{
    // Dropping the alpha byte makes colours compare the same whatever the image format stores
    // there.
    return c.image().pixel(x, y) & 0xFFFFFF;
}

bool columnHasRed(const Canvas &c, int x, int top, int bottom)
{
    for (int y = top; y <= bottom; ++y)
        if (at(c, x, y) == Red)
            return true;
    return false;
}

// The row each column must show, read from the drawing rules on their own; -1 where the
// column draws nothing of its own. The frequency steps by addition, as the plot does.
QVector<int> expectedRows(const CurveSpan &s, const graph::Attenuation &atten)
{
    // Sized rightX + 1 so a column number indexes it directly. Columns left of graph::AxisX stay
    // -1.
    QVector<int> rows(s.rightX + 1, -1);
    // The bottom line lies plotHeight rows under the top of the plot: with plotHeight 368 and TopY
    // 25 that is row 393.
    const int bottom = s.plotHeight + graph::TopY;
    double w = s.wFrom;
    bool started = false;
    for (int i = graph::AxisX; i <= s.rightX; ++i, w += s.dw) {
        // Rows grow downwards: 0 dB maps to TopY and the depth to the bottom line. For example, 20
        // dB at depth 40 gives 368 × 20 / 40 + 25 = 209.
        const double y = std::nearbyint(s.plotHeight * atten(w) / s.depth + graph::TopY);
        // A low-pass curve draws from the first column until it reaches the bottom line, marks
        // that column at the bottom, and ends.
        if (s.lowPass) {
            if (y >= bottom) {
                rows[i] = bottom;
                break;
            }
            rows[i] = int(y);
        } else if (!started) {
            if (y <= bottom) {
                rows[i] = bottom;
                started = true;
            }
        } else if (y <= bottom) {
            rows[i] = int(y);
        }
    }
    return rows;
}

using testsupport::Ladder;

// At 75 ohms and 50 kHz, the series element first.
Ladder design(bool lowPass, bool butterworth, int16_t n, float ripple)
{
    return testsupport::calculateLadder(
        testsupport::inputs(lowPass, butterworth, lowPass, n, ripple, 50, 1, 75));
}
} // namespace

class tst_Plot : public QObject
{
    Q_OBJECT
  private slots:
    void divisions_data()
    {
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("fontSize");
        QTest::addColumn<int>("divisions");
        // With an 8-point font the divisions are 16 pixels apart, as axesOnPixels shows, so 400
        // rows give 23 divisions filling the 368 plot rows.
        QTest::newRow("400 pixels") << 400 << 8 << 23;
        QTest::newRow("46 pixels, one division") << 46 << 8 << 1;
        // One row less than 46 leaves no room for a division.
        QTest::newRow("45 pixels, none") << 45 << 8 << 0;
        QTest::newRow("shorter than the top band") << 10 << 8 << 0;
        // A 12-point font widens the step to 20 pixels: 18 × 20 = 360.
        QTest::newRow("12 point font, step 20") << 400 << 12 << 18;
    }
    void divisions()
    {
        QFETCH(int, height);
        QFETCH(int, fontSize);
        QFETCH(int, divisions);
        // DivisionCount takes the last row, height − 1, as the drawing calls do.
        QCOMPARE(graph::DivisionCount(int16_t(height - 1), int16_t(fontSize)), divisions);
    }

    void labels_data()
    {
        QTest::addColumn<double>("depth");
        QTest::addColumn<int>("i");
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("text");
        QTest::newRow("top") << 40.0 << 0 << 23 << "0";
        // Label i of n is depth × i / n. For example, 40 × 1 / 23 = 1,739… is shown as 1,74, with
        // two decimals below 10.
        QTest::newRow("1") << 40.0 << 1 << 23 << "1,74";
        QTest::newRow("2") << 40.0 << 2 << 23 << "3,48";
        QTest::newRow("3") << 40.0 << 3 << 23 << "5,22";
        QTest::newRow("4") << 40.0 << 4 << 23 << "6,96";
        // 5 × 40 / 23 = 8,696 rounds to 8,70 and prints without the trailing zero.
        QTest::newRow("5, trailing zero dropped") << 40.0 << 5 << 23 << "8,7";
        QTest::newRow("6, one decimal from 10") << 40.0 << 6 << 23 << "10,4";
        QTest::newRow("bottom") << 40.0 << 23 << 23 << "40";
        // 0,5 / 7 = 0,0714 gets three decimals below 0,1, while 400 × 7 / 23 = 121,7 gets none
        // from 100 on.
        QTest::newRow("below 0.1, three decimals") << 0.5 << 1 << 7 << "0,071";
        QTest::newRow("from 100, none") << 400.0 << 7 << 23 << "122";
        QTest::newRow("from 1000, the whole number") << 12345.4 << 1 << 1 << "12345";
    }
    void labels()
    {
        QFETCH(double, depth);
        QFETCH(int, i);
        QFETCH(int, n);
        QFETCH(QString, text);
        QCOMPARE(filter::NumberText(graph::LabelValue(depth, i, n)), text);
    }

    // Depths at the ends of the double range: every label is defined (the sanitizer build
    // traps a float-to-integer conversion out of range) and a finite depth gives finite ones.
    void extremeDepthLabels_data()
    {
        QTest::addColumn<double>("depth");
        QTest::addColumn<double>("bottom"); // the label of the bottom line
        QTest::newRow("1e308") << 1e308 << 1e308;
        QTest::newRow("largest double")
            << std::numeric_limits<double>::max() << std::numeric_limits<double>::max();
        QTest::newRow("smallest positive")
            << std::numeric_limits<double>::denorm_min() << std::numeric_limits<double>::denorm_min();
        QTest::newRow("negative") << -40.0 << -40.0;
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity()
                                  << std::numeric_limits<double>::infinity();
    }
    void extremeDepthLabels()
    {
        QFETCH(double, depth);
        QFETCH(double, bottom);
        const int n = 23;
        for (int i = 0; i <= n; ++i) {
            const double v = graph::LabelValue(depth, i, n);
            if (std::isfinite(depth))
                QVERIFY2(std::isfinite(v), qPrintable(QString::number(i)));
            // At i = 0 an infinite depth gives 0 × ∞, which is NaN. That is the only NaN the test
            // admits.
            QVERIFY(!std::isnan(v) || (i == 0 && std::isinf(depth)));
        }
        QCOMPARE(graph::LabelValue(depth, n, n), bottom);
        if (std::isfinite(depth) && depth > 1)
            QCOMPARE(graph::LabelValue(depth, 2, n), depth / n * 2);
        Canvas c;
        c.resize(QSize(600, 400));
        // The axis layout is the same for any depth: 368 plot rows in a 400-row image.
        QCOMPARE(graph::DrawAxes(c, 599, 399, 8, depth).value_or(-1), 368);
    }

    void axesOnPixels()
    {
        Canvas c;
        c.resize(QSize(600, 400));
        const auto plotHeight = graph::DrawAxes(c, 599, 399, 8, 40);
        QCOMPARE(plotHeight.value_or(-1), 368);
        for (int y = 40; y <= 399; ++y)
            QCOMPARE(at(c, 30, y), Blue); // the axis runs to the last row
        for (int x = 30; x <= 599; ++x)
            QCOMPARE(at(c, x, 368 + 25), Blue); // the bottom line
        for (int i = 0; i <= 23; ++i) {
            // Division i lies 16 pixels below the previous one, from row 25 for 0 dB to 25 + 16 ×
            // 23 = 393 for the depth.
            const int y = 16 * i + 25;
            for (int x = 25; x <= 30; ++x)
                QCOMPARE(at(c, x, y), Blue); // tick
            // Column 46 carries a grid point and column 47 is blank, so the grid is dotted. On the
            // bottom line, i = 23, column 47 is blue as well.
            QCOMPARE(at(c, 46, y), Blue);    // dotted grid, one point per step
            if (i < 23)
                QCOMPARE(at(c, 47, y), White); // (the bottom line is solid)
            QCOMPARE(at(c, 590, y), Blue);
            bool label = false; // black text left of the ticks, around the division
            // Any black pixel in the 25 columns left of the ticks, from 6 rows above to 7 rows
            // below the division, counts as its label.
            for (int yy = y - 6; yy < y + 8 && !label; ++yy)
                for (int x = 0; x < 25 && !label; ++x)
                    label = at(c, x, yy) == Black;
            QVERIFY2(label, qPrintable(QStringLiteral("no label at division %1").arg(i)));
        }
    }

    // The labels as printed: each one's pixels left of the ticks equal that text printed alone.
    void labelTexts_data()
    {
        QTest::addColumn<int>("division");
        QTest::addColumn<QString>("text");
        // Labels are printed with a leading space, and the top one carries the unit.
        QTest::newRow("top") << 0 << " 0 дБ";
        QTest::newRow("1") << 1 << " 1,74 ";
        QTest::newRow("5") << 5 << " 8,7 ";
        QTest::newRow("6") << 6 << " 10,4 ";
        QTest::newRow("bottom") << 23 << " 40 ";
    }
    void labelTexts()
    {
        QFETCH(int, division);
        QFETCH(QString, text);
        Canvas plot;
        plot.resize(QSize(600, 400));
        graph::DrawAxes(plot, 599, 399, 8, 40);
        Canvas alone;
        alone.resize(QSize(600, 400));
        const int y = 16 * division + 25;
        // The text is printed from 6 rows above the division, where the test expects the axes to
        // place their labels, so both images must match in the compared window.
        alone.setCurrent(0, y - 6);
        alone.print(text);
        int black = 0;
        for (int yy = y - 8; yy < y + 10; ++yy)
            for (int x = 0; x < 25; ++x) {
                QCOMPARE(at(plot, x, yy) == Black, at(alone, x, yy) == Black);
                black += at(alone, x, yy) == Black;
            }
        // Requiring some black keeps the comparison from passing on two empty areas.
        QVERIFY(black > 10);
    }

    void tooShortClearsAndDrawsNothing()
    {
        Canvas c;
        c.resize(QSize(200, 45));
        c.setForeColor(Qt::black);
        // A stray point is drawn first and must be gone afterwards: too short a canvas is still
        // cleared to white while DrawAxes returns no plot height.
        c.point(5, 5);
        QVERIFY(!graph::DrawAxes(c, 199, 44, 8, 40).has_value());
        QImage white(200, 45, QImage::Format_RGB32);
        white.fill(Qt::white);
        QCOMPARE(c.image().convertToFormat(QImage::Format_RGB32), white);
    }

    void curveColumns_data()
    {
        QTest::addColumn<bool>("lowPass");
        QTest::addColumn<bool>("butterworth");
        QTest::addColumn<int>("order");
        // from and to are multiples of the 50 kHz cut-off, converted to angular frequency by
        // filter::Omega.
        QTest::addColumn<double>("from"); // times the cut-off
        QTest::addColumn<double>("to");
        QTest::addColumn<double>("depth");
        QTest::addColumn<int>("width");
        QTest::newRow("low-pass Butterworth 3") << true << true << 3 << 0.01 << 2.0 << 40.0 << 600;
        QTest::newRow("low-pass Chebyshev 5") << true << false << 5 << 0.01 << 2.0 << 40.0 << 600;
        QTest::newRow("low-pass within the depth") << true << true << 2 << 0.01 << 1.5 << 40.0 << 400;
        // from above to gives a negative step, so the curve runs from high to low frequency.
        QTest::newRow("low-pass mirrored") << true << false << 5 << 2.0 << 0.01 << 40.0 << 600;
        QTest::newRow("high-pass Butterworth 3") << false << true << 3 << 0.01 << 2.0 << 40.0 << 600;
        QTest::newRow("high-pass Chebyshev 4") << false << false << 4 << 0.01 << 2.0 << 40.0 << 600;
        QTest::newRow("high-pass mirrored") << false << true << 7 << 2.0 << 0.01 << 40.0 << 600;
        QTest::newRow("high-pass from 0 Hz") << false << true << 3 << 0.0 << 2.0 << 40.0 << 600;
        QTest::newRow("high-pass in the depth at once") << false << true << 3 << 0.8 << 2.0 << 40.0 << 600;
        // With order 1000 and a depth of 0,01 dB, attenuation / depth × 368 gives rows far outside
        // the int16_t range.
        QTest::newRow("steep low-pass, rows beyond 16 bits")
            << true << true << 1000 << 0.5 << 2.0 << 0.01 << 600;
        QTest::newRow("steep high-pass, rows beyond 16 bits")
            << false << true << 1000 << 0.5 << 2.0 << 0.01 << 600;
        // Width 31 leaves rightX at 30, the axis column alone, and the step is then 0.
        QTest::newRow("one column") << true << true << 3 << 0.01 << 2.0 << 40.0 << 31;
        QTest::newRow("from equals to") << true << true << 3 << 0.9 << 0.9 << 40.0 << 300;
    }
    void curveColumns()
    {
        QFETCH(bool, lowPass);
        QFETCH(bool, butterworth);
        QFETCH(int, order);
        QFETCH(double, from);
        QFETCH(double, to);
        QFETCH(double, depth);
        QFETCH(int, width);
        const Ladder ladder = design(lowPass, butterworth, int16_t(order), 1);
        const auto atten = [&](double w) { return ladder.atten(w); };
        CurveSpan s;
        s.lowPass = lowPass;
        s.rightX = int16_t(width - 1);
        s.plotHeight = 368;
        s.depth = depth;
        s.wFrom = filter::Omega(50 * from, 1);
        // The step spreads the range over the columns from 30 to rightX. The guard avoids dividing
        // by zero when no column lies beyond 30.
        s.dw = s.rightX > 30 ? (filter::Omega(50 * to, 1) - s.wFrom) / (s.rightX - 30) : 0;
        Canvas c;
        c.resize(QSize(width, 400));
        graph::DrawCurveColumns(c, s, atten);

        const QVector<int> rows = expectedRows(s, atten);
        const int bottom = 368 + 25;
        int first = -1, last = -1;
        // Every column that expectedRows marks must be red at that row. Unmarked columns are
        // checked only at the ends below.
        for (int i = 30; i <= s.rightX; ++i) {
            if (rows[i] < 0)
                continue;
            if (first < 0)
                first = i;
            last = i;
            QVERIFY2(at(c, i, rows[i]) == Red,
                     qPrintable(QStringLiteral("column %1: no red at row %2").arg(i).arg(rows[i])));
        }
        if (lowPass) {
            QCOMPARE(first, 30);
            for (int i = last + 1; i <= s.rightX; ++i)
                QVERIFY2(!columnHasRed(c, i, 0, 399),
                         qPrintable(QStringLiteral("red after the end at %1").arg(i)));
            // When the curve reaches the bottom before the last column, its last drawn point lies
            // on the bottom line.
            if (last < s.rightX)
                QCOMPARE(rows[last], bottom); // ends on the bottom line
        } else {
            QVERIFY(first >= 0);
            QCOMPARE(rows[first], bottom); // starts on the bottom line
            for (int i = 30; i < first; ++i)
                QVERIFY2(!columnHasRed(c, i, 0, 399),
                         qPrintable(QStringLiteral("red before the start at %1").arg(i)));
        }
    }

    void mirroredRangeMirrorsTheCurve()
    {
        const Ladder ladder = design(false, true, 3, 1);
        const auto atten = [&](double w) { return ladder.atten(w); };
        CurveSpan up;
        up.lowPass = false;
        up.rightX = 599;
        up.plotHeight = 368;
        // The rising span runs from 0,5 to 100 over columns 30 to 599. The falling one starts at
        // 100 with the negated step.
        up.wFrom = filter::Omega(0.5, 1);
        up.dw = (filter::Omega(100, 1) - up.wFrom) / (599 - 30);
        CurveSpan down = up;
        down.wFrom = filter::Omega(100, 1);
        down.dw = -up.dw;
        Canvas c;
        c.resize(QSize(600, 400));
        graph::DrawCurveColumns(c, down, atten);
        // The column of a frequency in the rising plot, counted from the other end.
        const QVector<int> rowsUp = expectedRows(up, atten);
        int checked = 0;
        for (int i = 40; i <= 599; ++i) {
            // Columns near the axis and points on the bottom line are left out of the comparison.
            if (rowsUp[i] < 0 || rowsUp[i] >= 368 + 25)
                continue;
            // Column i of the rising plot and column 599 + 30 − i of the falling one sit at the
            // same distance from opposite ends, so they show the same frequency.
            const int j = 599 + 30 - i;
            bool red = false;
            // One row of slack on either side allows for the slightly different frequencies that
            // repeated addition reaches from opposite ends.
            for (int y = rowsUp[i] - 1; y <= rowsUp[i] + 1; ++y)
                red = red || at(c, j, y) == Red;
            QVERIFY2(red, qPrintable(QStringLiteral("column %1 not mirrored").arg(j)));
            ++checked;
        }
        // Of the 560 columns compared from 40 on, most must fall within the plot.
        QVERIFY(checked > 400);
    }

    void unknownAttenuationDrawsNothing()
    {
        Canvas c;
        c.resize(QSize(300, 400));
        CurveSpan s;
        s.rightX = 299;
        s.plotHeight = 368;
        s.dw = 1;
        // A NaN attenuation has no row. The returned count of computed columns shows that drawing
        // stops after the first column.
        const int computed = graph::DrawCurveColumns(c, s, [](double) { return std::nan(""); });
        QCOMPARE(computed, 1);
        for (int x = 0; x < 300; ++x)
            QVERIFY(!columnHasRed(c, x, 0, 399));
    }
};

GRAPH_TEST_MAIN(tst_Plot)
#include "tst_plot.moc"
