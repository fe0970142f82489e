#include "appicon.h"

#include <QPainter>
#include <QPixmap>

QImage AppIconImage()
{
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);

    // A light tile so the glyph reads on dark and light panels alike.
    p.setPen(QColor(0, 0, 128));
    p.setBrush(QColor(255, 255, 255));
    p.drawRect(0, 0, 31, 31);

    const QColor wire(0, 0, 0);
    const QColor coil(128, 0, 0);
    const QColor plate(0, 0, 255);

    // Rails
    p.setPen(wire);
    p.drawLine(3, 8, 8, 8);
    p.drawLine(24, 8, 28, 8);
    p.drawLine(3, 26, 28, 26);

    // Series inductor: four turns above the upper rail
    p.setPen(coil);
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < 4; ++i)
        p.drawArc(8 + 4 * i, 5, 4, 6, 0, 180 * 16);

    // Two shunt capacitors down to the lower rail
    for (int x : {5, 26}) {
        p.setPen(wire);
        p.drawLine(x, 8, x, 15);
        p.drawLine(x, 19, x, 26);
        p.setPen(plate);
        p.drawLine(x - 3, 15, x + 3, 15);
        p.drawLine(x - 3, 16, x + 3, 16);
        p.drawLine(x - 3, 18, x + 3, 18);
        p.drawLine(x - 3, 19, x + 3, 19);
    }
    // Junction dots
    p.setPen(wire);
    p.setBrush(wire);
    p.drawRect(4, 7, 2, 2);
    p.drawRect(25, 7, 2, 2);
    p.end();
    return image;
}

QIcon AppIcon()
{
    return QIcon(QPixmap::fromImage(AppIconImage()));
}
