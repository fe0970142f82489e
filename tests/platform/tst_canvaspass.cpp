// One painter for a whole pass draws the pixels that a painter per call draws.
#include "platform/canvas.h"

#include <QApplication>
#include <QLocale>
#include <QTest>
#include <cmath>
#include <functional>

namespace
{
// Everything a window draws: both line widths and several colours, single and wide points,
// lines, arcs and text after one another, so that state left by one call would show in the next.
void drawMix(Canvas &c)
{
    c.setForeColor(Qt::blue);
    c.line(2, 3, 150, 90);
    for (int x = 5; x < 150; x += 7)
        c.point(x, 40);
    c.setForeColor(Qt::black);
    c.setCurrent(0, 10);
    c.printNumber(-12.5);
    c.print(QStringLiteral("дБ"), false);
    c.setForeColor(Qt::red);
    c.setDrawWidth(3);
    c.lineTo(120, 20);
    c.point(60, 70);
    c.arc(80, 60, 25, 0.3, 4.0);
    c.setDrawWidth(1);
    c.arc(80, 60, 12, 5.0, 1.0);
    c.setForeColor(QColor(0, 128, 0));
    c.lineTo(10, 95);
    c.print(QStringLiteral("L1 238,7 нГн"));
}

QImage drawn(const std::function<void(Canvas &)> &draw, bool userScale)
{
    Canvas c;
    c.resize(QSize(160, 100));
    if (userScale)
        c.setUserScale(-3, 101, 156, 1); // y up, as the schematic draws
    draw(c);
    return c.image();
}
} // namespace

class tst_CanvasPass : public QObject
{
    Q_OBJECT
  private slots:
    void samePixelsAsAPainterPerCall_data()
    {
        QTest::addColumn<bool>("userScale");
        QTest::newRow("pixel scale") << false;
        QTest::newRow("user scale") << true;
    }
    void samePixelsAsAPainterPerCall()
    {
        QFETCH(bool, userScale);
        const QImage perCall = drawn(drawMix, userScale);
        QVERIFY(perCall != drawn([](Canvas &) {}, userScale)); // the mix draws something
        QCOMPARE(drawn(
                     [](Canvas &c) {
                         Canvas::Pass pass(c);
                         drawMix(c);
                     },
                     userScale),
                 perCall);
        // A pass inside another shares its painter; drawing goes on after the inner one ends.
        QCOMPARE(drawn(
                     [](Canvas &c) {
                         Canvas::Pass outer(c);
                         {
                             Canvas::Pass inner(c);
                             c.setForeColor(Qt::blue);
                             c.line(2, 3, 150, 90);
                         }
                         drawMix(c);
                     },
                     userScale),
                 perCall);
    }

    // Clearing and resizing within a pass: the painter follows the image.
    void clearAndResizeWithinAPass()
    {
        Canvas plain;
        plain.resize(QSize(50, 50));
        drawMix(plain);
        plain.resize(QSize(160, 100));
        drawMix(plain);
        plain.clear();
        plain.setForeColor(Qt::black);
        plain.line(0, 0, 159, 99);

        Canvas passed;
        passed.resize(QSize(50, 50));
        {
            Canvas::Pass pass(passed);
            drawMix(passed);
            passed.resize(QSize(160, 100));
            drawMix(passed);
            passed.clear();
            passed.setForeColor(Qt::black);
            passed.line(0, 0, 159, 99);
        }
        QCOMPARE(passed.image(), plain.image());
        // The painter is gone with the pass: the image can be copied and drawn on again.
        const QImage copy = passed.image();
        passed.line(159, 0, 0, 99);
        QVERIFY(passed.image() != copy);
    }
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Russian));
    tst_CanvasPass test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_canvaspass.moc"
