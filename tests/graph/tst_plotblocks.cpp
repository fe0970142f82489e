// The curve computed a block of columns at a time through the whole-curve kernel draws the
// pixels of the curve computed column by column with AttenDb, and stops computing at the
// end of the block where a low-pass curve reaches the depth.
#include "designbuilder.h"
#include "filter/attencurve.h"
#include "filter/ladder.h"
#include "graph/plot.h"
#include "graphfixture.h"

#include <cmath>

using graph::CurveSpan;

namespace
{

using testsupport::Ladder;

// At 75 ohms and 50 kHz, the series element first.
Ladder design(bool lowPass, bool butterworth, int16_t n)
{
    return testsupport::calculateLadder(testsupport::inputs(lowPass, butterworth, lowPass, n, 1, 50, 1, 75));
}

// Builds the span as curveColumns does: 368 plot rows, from and to in multiples of the 50 kHz
// cut-off, and a step of 0 when only the axis column is left.
CurveSpan spanOf(bool lowPass, int width, double from, double to, double depth)
{
    CurveSpan s;
    s.lowPass = lowPass;
    s.rightX = int16_t(width - 1);
    s.plotHeight = 368;
    s.depth = depth;
    s.wFrom = filter::Omega(50 * from, 1);
    s.dw = s.rightX > 30 ? (filter::Omega(50 * to, 1) - s.wFrom) / (s.rightX - 30) : 0;
    return s;
}

Canvas canvasOf(int width)
{
    Canvas c;
    c.resize(QSize(width, 400));
    return c;
}

// Columns of the image that hold the colour.
int columnsWith(const QImage &image, QRgb colour)
{
    int n = 0;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if ((image.pixel(x, y) & 0xFFFFFF) == colour) {
                ++n;
                break;
            }
    return n;
}

} // namespace

class tst_PlotBlocks : public QObject
{
    Q_OBJECT
  private slots:
    void blocksDrawTheColumnCurve_data()
    {
        QTest::addColumn<bool>("lowPass");
        QTest::addColumn<bool>("butterworth");
        QTest::addColumn<int>("order");
        QTest::addColumn<double>("from"); // times the cut-off
        QTest::addColumn<double>("to");
        QTest::addColumn<double>("depth");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("block");
        QTest::addColumn<bool>("endsEarly"); // a low-pass curve that reaches the depth
        // Each case runs with a block of one column, an odd size, and the two sizes the plot
        // defines, so short final blocks and single-column calls are covered.
        for (int block : {1, 7, graph::CurveBlock, graph::MaxCurveBlock}) {
            const auto row = [block](const char *name) {
                // addRow puts the block size into the row name so the four copies get distinct
                // names. The pointer lets the caller stream into the returned test data.
                return &QTest::addRow("%s, blocks of %d", name, block);
            };
            *row("low-pass Chebyshev 5") << true << false << 5 << 0.01 << 2.0 << 40.0 << 600 << block << true;
            *row("low-pass within the depth")
                << true << true << 2 << 0.01 << 1.5 << 40.0 << 400 << block << false;
            *row("low-pass mirrored") << true << false << 5 << 2.0 << 0.01 << 40.0 << 600 << block << true;
            *row("low-pass at the depth at once")
                << true << true << 9 << 1.5 << 2.0 << 40.0 << 600 << block << true;
            *row("high-pass Chebyshev 4")
                << false << false << 4 << 0.01 << 2.0 << 40.0 << 600 << block << false;
            *row("high-pass from 0 Hz") << false << true << 3 << 0.0 << 2.0 << 40.0 << 600 << block << false;
            *row("high-pass in and out of the depth")
                << false << false << 6 << 0.3 << 2.0 << 0.5 << 1920 << block << false;
            *row("steep low-pass, rows beyond 16 bits")
                << true << true << 1000 << 0.5 << 2.0 << 0.01 << 600 << block << true;
            *row("steep high-pass, rows beyond 16 bits")
                << false << true << 1000 << 0.5 << 2.0 << 0.01 << 600 << block << false;
            *row("one column") << true << true << 3 << 0.01 << 2.0 << 40.0 << 31 << block << false;
            *row("no column") << false << true << 3 << 0.01 << 2.0 << 40.0 << 30 << block << false;
        }
    }
    void blocksDrawTheColumnCurve()
    {
        QFETCH(bool, lowPass);
        QFETCH(bool, butterworth);
        QFETCH(int, order);
        QFETCH(double, from);
        QFETCH(double, to);
        QFETCH(double, depth);
        QFETCH(int, width);
        QFETCH(int, block);
        QFETCH(bool, endsEarly);
        const Ladder l = design(lowPass, butterworth, int16_t(order));
        const CurveSpan s = spanOf(lowPass, width, from, to, depth);

        Canvas byColumn = canvasOf(width);
        // The per-column drawing is the reference. Its return value is the number of columns
        // computed until the curve ended.
        const int columns = graph::DrawCurveColumns(
            byColumn, s, [&](double w) { return filter::AttenDb(w, l.n, l.lowPass, l.koef, l.isInd); });
        Canvas byBlock = canvasOf(width);
        const int computed = graph::DrawCurveColumns(
            byBlock, s,
            [&](const double *w, double *db, int count) {
                // Each kernel call receives between one and block frequencies.
                QVERIFY(count >= 1 && count <= block);
                filter::AttenDbBlock(w, db, size_t(count), l.n, l.lowPass, l.koef, l.isInd);
            },
            graph::CurveRed, block);
        // The images must be identical pixel for pixel, so block evaluation may not change any
        // row.
        QCOMPARE(byBlock.image(), byColumn.image());

        // Whole blocks up to the one where the curve ended, never beyond the last column.
        const int all = std::max(0, width - 30);
        // The block drawing computes whole blocks until the curve ends: 123 columns in blocks of 7
        // give 126, but never more than all columns.
        QCOMPARE(computed, std::min(all, (columns + block - 1) / block * block));
        // Only a low-pass curve that reaches the depth stops before the last column.
        QCOMPARE(columns < all, endsEarly);
    }

    // A second curve through the same drawing, in its own colour and from its own source.
    void colourAndSourceOfTheCaller()
    {
        const Ladder l = design(true, false, 5);
        const CurveSpan s = spanOf(true, 600, 0.01, 2.0, 40.0);
        Canvas red = canvasOf(600);
        // Without a colour argument the curve comes out red, the colour it is compared against
        // after recolouring.
        graph::DrawCurveColumns(red, s, [&](const double *w, double *db, int count) {
            filter::AttenDbBlock(w, db, size_t(count), l.n, l.lowPass, l.koef, l.isInd);
        });
        Canvas green = canvasOf(600);
        graph::DrawCurveColumns(
            green, s,
            [&](const double *w, double *db, int count) {
                filter::AttenDbBlock(w, db, size_t(count), l.n, l.lowPass, l.koef, l.isInd);
            },
            QColor(0, 128, 0));
        QImage recoloured = green.image();
        for (int y = 0; y < recoloured.height(); ++y)
            for (int x = 0; x < recoloured.width(); ++x)
                if ((recoloured.pixel(x, y) & 0xFFFFFF) == 0x008000)
                    recoloured.setPixel(x, y, qRgb(255, 0, 0));
        // Turning every green pixel red must give the red image, so the colour argument changes
        // nothing else.
        QCOMPARE(recoloured, red.image());
        QVERIFY(columnsWith(green.image(), 0x008000) > 200);
        QCOMPARE(columnsWith(green.image(), 0xFF0000), 0);
    }
};

GRAPH_TEST_MAIN(tst_PlotBlocks)
#include "tst_plotblocks.moc"
