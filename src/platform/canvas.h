#pragma once
// The persistent image of a window: everything is drawn into a QImage, and the window's
// paintEvent only copies it, so repainting never recomputes. No antialiasing anywhere,
// text included: the picture is later reduced to black and white pixel by pixel.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPen>
#include <QPointF>
#include <QString>

class QPainter;

class Canvas
{
  public:
    // One painter for a whole drawing pass instead of one per line or text: the same pixels
    // for a fraction of the set-up. Open while the object lives; a pass opened inside another
    // shares the outer one. The image must not be copied while a pass is open.
    class Pass
    {
      public:
        explicit Pass(Canvas &canvas);
        ~Pass();
        Pass(const Pass &) = delete;
        Pass &operator=(const Pass &) = delete;

      private:
        Canvas *m_owner = nullptr; // null when an outer pass holds the painter
    };

    explicit Canvas(QColor background = Qt::white);

    // Re-creates the image at this size in logical pixels, cleared to the background.
    void resize(QSize pixels);
    QSize size() const { return m_size; } // logical pixels
    // The image has ratio × ratio device pixels per logical pixel (its devicePixelRatio):
    // the geometry stays in logical pixels, lines stay one device pixel wide and text is
    // rendered at the device's resolution. Takes effect at the next resize.
    void setDevicePixelRatio(qreal ratio);
    qreal devicePixelRatio() const { return m_ratio; }
    const QImage &image() const { return m_image; }

    void setForeColor(QColor c) { m_fore = c; }
    void setDrawWidth(int w) { m_width = w; } // 1 or 3
    const QFont &font() const { return m_font; }
    void setFont(const QFont &f); // always drawn without antialiasing

    // Scale. Pixels: (0,0) top left, y down. User: the given top-left and bottom-right
    // corners fall on the centres of the first and last pixel columns and rows, so a scale
    // of W - 1 units across a W-pixel image is exactly one pixel per unit; coordinates round
    // to the nearest pixel.
    void setPixelScale();
    void setUserScale(double left, double top, double right, double bottom);
    double scaleLeft() const { return m_left; }
    void setScaleLeft(double left) { m_left = left; }
    double scaleWidth() const { return m_scaleWidth; }
    QPoint toPixel(double x, double y) const;

    double currentX() const { return m_currentX; }
    double currentY() const { return m_currentY; }
    void setCurrent(double x, double y);

    void point(double x, double y); // also becomes the current point
    void line(double x1, double y1, double x2, double y2);
    void lineTo(double x, double y);
    // Counter-clockwise from start to end angle, radians, as seen on the screen.
    void arc(double cx, double cy, double radius, double start, double end);
    // Prints at the current point; newLine moves down one text line to the left edge,
    // otherwise the point moves right past the text. Transparent background.
    void print(const QString &text, bool newLine = true);
    // A number with a space for its sign in front and a space behind.
    void printNumber(double value, bool newLine = true);
    // Clears to the background and resets the print position.
    void clear();

    // Text width in scale units.
    double textWidth(const QString &text) const;

  private:
    template <class Draw> void paint(Draw draw);
    const QPen &pen();
    double unitsPerPixelX() const;
    double unitsPerPixelY() const;

    QImage m_image;
    QSize m_size;
    qreal m_ratio = 1;
    QColor m_background;
    QColor m_fore = Qt::black;
    int m_width = 1;
    QFont m_font;
    double m_left = 0, m_top = 0, m_scaleWidth = 0, m_scaleHeight = 0;
    bool m_pixelScale = true;
    double m_currentX = 0, m_currentY = 0;
    QPainter *m_pass = nullptr; // the open pass's painter, if any
    QPen m_pen;                 // the pen of m_penColour and m_penWidth, made once
    QColor m_penColour;
    int m_penWidth = -1;
};
