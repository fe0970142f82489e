#include "canvas.h"

#include "filter/numbers.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

Canvas::Canvas(QColor background) : m_background(background)
{
    m_font.setStyleStrategy(QFont::NoAntialias);
}

void Canvas::setFont(const QFont &f)
{
    m_font = f;
    m_font.setStyleStrategy(QFont::NoAntialias);
}

Canvas::Pass::Pass(Canvas &canvas)
{
    if (canvas.m_pass)
        return;
    m_owner = &canvas;
    canvas.m_pass = new QPainter(&canvas.m_image);
}

Canvas::Pass::~Pass()
{
    if (!m_owner)
        return;
    delete m_owner->m_pass;
    m_owner->m_pass = nullptr;
}

// Draws with the open pass's painter, or with a painter of its own. Every drawing call sets
// all the painter state it uses, so a shared painter draws what a fresh one would.
template <class Draw> void Canvas::paint(Draw draw)
{
    if (m_pass) {
        draw(*m_pass);
        return;
    }
    QPainter p(&m_image);
    draw(p);
}

void Canvas::setDevicePixelRatio(qreal ratio)
{
    m_ratio = ratio > 0 ? ratio : 1;
}

void Canvas::resize(QSize pixels)
{
    if (m_pass)
        m_pass->end(); // the painter moves to the new image
    m_size = pixels.expandedTo(QSize(1, 1));
    m_image = QImage((QSizeF(m_size) * m_ratio).toSize(), QImage::Format_RGB32);
    m_image.setDevicePixelRatio(m_ratio);
    m_image.fill(m_background);
    if (m_pass)
        m_pass->begin(&m_image);
    if (m_pixelScale)
        setPixelScale();
}

void Canvas::setPixelScale()
{
    m_pixelScale = true;
    m_left = 0;
    m_top = 0;
    m_scaleWidth = m_size.width();
    m_scaleHeight = m_size.height();
}

void Canvas::setUserScale(double left, double top, double right, double bottom)
{
    m_pixelScale = false;
    m_left = left;
    m_top = top;
    m_scaleWidth = right - left;
    m_scaleHeight = bottom - top;
}

// Pixel scale: one unit per pixel. User scale: corners on the outer pixels' centres.
double Canvas::unitsPerPixelX() const
{
    const int steps = m_pixelScale ? m_size.width() : m_size.width() - 1;
    return steps > 0 && m_scaleWidth != 0 ? m_scaleWidth / steps : 1;
}
double Canvas::unitsPerPixelY() const
{
    const int steps = m_pixelScale ? m_size.height() : m_size.height() - 1;
    return steps > 0 && m_scaleHeight != 0 ? m_scaleHeight / steps : 1;
}

namespace
{
// The pixel of a coordinate: rounded down, far-off ones clamped so that the painter never
// sees an overflowing int. Clamping before rounding gives the same pixel, and a truncation
// corrected by one is std::floor without its library call.
int pixelFloor(double p)
{
    const double c = std::clamp(p, -1.0e6, 1.0e6);
    const int t = int(c);
    return double(t) > c ? t - 1 : t;
}
} // namespace

QPoint Canvas::toPixel(double x, double y) const
{
    // The pixel scale is one unit per pixel exactly, so its division is left out: the same
    // result for the thousands of grid points and curve columns of one plot, at less cost.
    if (m_pixelScale)
        return QPoint(pixelFloor((x - m_left) + 1e-9), pixelFloor((y - m_top) + 1e-9));
    const double px = (x - m_left) / unitsPerPixelX();
    const double py = (y - m_top) / unitsPerPixelY();
    return QPoint(pixelFloor(px + 0.5), pixelFloor(py + 0.5));
}

void Canvas::setCurrent(double x, double y)
{
    m_currentX = x;
    m_currentY = y;
}

namespace
{
QPen penFor(QColor colour, int width)
{
    QPen pen(colour, width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    if (width <= 1)
        pen.setWidth(0); // cosmetic one-pixel line, exact pixels
    return pen;
}
} // namespace

// One pen while the colour and width stay: a painter takes the same pen again at no cost.
const QPen &Canvas::pen()
{
    if (m_penWidth != m_width || m_penColour != m_fore) {
        m_pen = penFor(m_fore, m_width);
        m_penColour = m_fore;
        m_penWidth = m_width;
    }
    return m_pen;
}

void Canvas::point(double x, double y)
{
    const QPoint at = toPixel(x, y);
    if (m_width <= 1) {
        // One pixel, written straight into the 32-bit image: no painter to set up, which a
        // dotted grid of thousands of points feels. At a higher ratio the point is the device
        // pixel a one-pixel line would set there.
        const QPoint device = m_ratio == 1 ? at : (QPointF(at) * m_ratio).toPoint();
        if (device.x() >= 0 && device.y() >= 0 && device.x() < m_image.width() &&
            device.y() < m_image.height())
            reinterpret_cast<QRgb *>(m_image.scanLine(device.y()))[device.x()] = m_fore.rgb();
    } else {
        paint([&](QPainter &p) {
            p.fillRect(QRect(at.x() - m_width / 2, at.y() - m_width / 2, m_width, m_width), m_fore);
        });
    }
    setCurrent(x, y);
}

void Canvas::line(double x1, double y1, double x2, double y2)
{
    paint([&](QPainter &p) {
        p.setPen(pen());
        p.drawLine(toPixel(x1, y1), toPixel(x2, y2));
    });
    setCurrent(x2, y2);
}

void Canvas::lineTo(double x, double y)
{
    line(m_currentX, m_currentY, x, y);
}

void Canvas::arc(double cx, double cy, double radius, double start, double end)
{
    const QPoint centre = toPixel(cx, cy);
    const double rx = radius / std::abs(unitsPerPixelX()); // round in pixels, sized by x units
    const QRectF box(centre.x() - rx, centre.y() - rx, 2 * rx, 2 * rx);
    double span = end - start;
    while (span < 0)
        span += 2 * M_PI;
    paint([&](QPainter &p) {
        p.setPen(pen());
        // Qt angles are in 1/16 degree, counter-clockwise on the screen.
        p.drawArc(box, int(std::lround(start * 180 / M_PI * 16)), int(std::lround(span * 180 / M_PI * 16)));
    });
}

double Canvas::textWidth(const QString &text) const
{
    return QFontMetricsF(m_font).horizontalAdvance(text) * std::abs(unitsPerPixelX());
}

void Canvas::print(const QString &text, bool newLine)
{
    const QPoint at = toPixel(m_currentX, m_currentY);
    paint([&](QPainter &p) {
        p.setRenderHint(QPainter::TextAntialiasing, false);
        p.setFont(m_font);
        p.setPen(m_fore);
        p.drawText(QPoint(at.x(), at.y() + QFontMetrics(m_font).ascent()), text);
    });
    const double down = QFontMetricsF(m_font).height() * unitsPerPixelY();
    if (newLine)
        setCurrent(m_left, m_currentY + down);
    else
        setCurrent(m_currentX + textWidth(text), m_currentY);
}

void Canvas::printNumber(double value, bool newLine)
{
    const QString digits = filter::NumberText(value);
    print((value < 0 ? QString() : QStringLiteral(" ")) + digits + u' ', newLine);
}

void Canvas::clear()
{
    m_image.fill(m_background);
    m_currentX = m_left;
    m_currentY = m_top;
}
