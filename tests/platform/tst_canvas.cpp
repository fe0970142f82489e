// The persistent image: both scales, the primitives' pixels, printed text.
#include "platform/canvas.h"

#include <QGuiApplication>
#include <QLocale>
#include <QTest>

namespace
{
// Exact colours: countBlack and the per-pixel checks compare against these two values only, so any
// blended grey from smoothing counts as neither.
const QRgb Black = qRgb(0, 0, 0);
const QRgb White = qRgb(255, 255, 255);

// Counts pixels exactly equal to Black, row by row; the tests use the total to show that nothing
// was drawn beyond the pixels they name.
int countBlack(const QImage &image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixel(x, y) == Black;
    return n;
}
} // namespace

class TestCanvas : public QObject
{
    Q_OBJECT
  private slots:
    // Every test runs with the Russian default locale, so anything the canvas formats through
    // QLocale's default follows it.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Russian)); }

    // Without setUserScale the scale is the pixel grid itself: scaleWidth is the image width and
    // toPixel returns its arguments unchanged.
    void pixelScaleIsIdentity()
    {
        Canvas c;
        c.resize(QSize(40, 30));
        QCOMPARE(c.scaleWidth(), 40.0);
        QCOMPARE(c.toPixel(0, 0), QPoint(0, 0));
        QCOMPARE(c.toPixel(39, 29), QPoint(39, 29));
        c.point(5, 7);
        QCOMPARE(c.image().pixel(5, 7), Black);
        QCOMPARE(countBlack(c.image()), 1);
    }

    void userScaleIsYUpOnePixelPerUnit()
    {
        Canvas c;
        c.resize(QSize(100, 50));
        // Maps x 0..99 onto columns 0..99 and y 49 (top) down to 0 (bottom), so row = 49 − y; for
        // example (10, 20) gives row 29, and y 20.75 gives 28.25, which rounds to row 28.
        c.setUserScale(0, 49, 99, 0);
        QCOMPARE(c.scaleWidth(), 99.0);
        QCOMPARE(c.toPixel(0, 49), QPoint(0, 0));   // top left
        QCOMPARE(c.toPixel(99, 0), QPoint(99, 49)); // bottom right
        QCOMPARE(c.toPixel(10, 20), QPoint(10, 29));
        QCOMPARE(c.toPixel(10, 20.75), QPoint(10, 28)); // nearest pixel
        // Moving the left edge shifts x only: user x 70 lands in column 70 − 60 = 10, and the
        // width stays 99.
        c.setScaleLeft(60);
        QCOMPARE(c.toPixel(70, 0), QPoint(10, 49));
        QCOMPARE(c.scaleWidth(), 99.0);
    }

    void dotsLinesAndArcs()
    {
        Canvas c;
        c.resize(QSize(60, 60));
        c.setUserScale(0, 59, 59, 0);
        // At draw width 3 one point fills the 3×3 block around it, which is 9 pixels; the width
        // goes back to 1 before the next drawing.
        c.setDrawWidth(3);
        c.point(10, 10);
        c.setDrawWidth(1);
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                QCOMPARE(c.image().pixel(c.toPixel(10 + dx, 10 + dy)), Black);
        QCOMPARE(countBlack(c.image()), 9);
        c.clear();
        c.line(20, 30, 45, 30); // both ends included
        // Both ends are included, so x 20 to 45 is 45 − 20 + 1 = 26 pixels.
        QCOMPARE(countBlack(c.image()), 26);
        QCOMPARE(c.image().pixel(c.toPixel(20, 30)), Black);
        QCOMPARE(c.image().pixel(c.toPixel(45, 30)), Black);
        c.lineTo(45, 40);
        QCOMPARE(c.image().pixel(c.toPixel(45, 40)), Black);
        c.clear();
        // upper half circle of radius 5: top point 5 units up, nothing below the centre row
        c.arc(30, 30, 5, 0, 3.14159265);
        QCOMPARE(c.image().pixel(c.toPixel(30, 35)), Black);
        QCOMPARE(c.image().pixel(c.toPixel(30, 25)), White);
        for (int x = 20; x <= 40; ++x)
            for (int y = 20; y <= 28; ++y)
                QCOMPARE(c.image().pixel(c.toPixel(x, y)), White);
        QVERIFY(countBlack(c.image()) > 10);
    }

    void printedTextIsAliasedAndMovesDown()
    {
        Canvas c;
        c.resize(QSize(120, 60));
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPointSizeF(8.25);
        c.setFont(font);
        c.setUserScale(0, 59, 119, 0);
        // print moves the current point to x 0 and at least one text line down, so y ends below 50
        // − 8.
        c.setCurrent(5, 50);
        c.print(QStringLiteral("L1"));
        QCOMPARE(c.currentX(), 0.0);
        QVERIFY(c.currentY() < 50 - 8);
        c.printNumber(-2.5);
        // Each pixel is pure black or pure white, so the text is drawn without smoothing.
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 120; ++x)
                QVERIFY(c.image().pixel(x, y) == Black || c.image().pixel(x, y) == White);
        QVERIFY(countBlack(c.image()) > 15);
        // nothing above the top of the line
        for (int x = 0; x < 120; ++x)
            QCOMPARE(c.image().pixel(x, c.toPixel(0, 52).y()), White);
        // clear empties the image and puts the current point back at the top left in user units,
        // which is (0, 59).
        c.clear();
        QCOMPARE(countBlack(c.image()), 0);
        QCOMPARE(c.currentX(), 0.0);
        QCOMPARE(c.currentY(), 59.0);
    }
};

QTEST_MAIN(TestCanvas)
#include "tst_canvas.moc"
