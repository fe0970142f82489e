#include "twips.h"

#include <QApplication>
#include <QScreen>
#include <QVariant>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace twips
{

QSize ScreenSize()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QSize px = screen ? screen->geometry().size() : QSize(1024, 768);
    return px * PerPixel;
}

int Left(const QWidget *w)
{
    return FromPixels(placement::Outer(w).x());
}
int Top(const QWidget *w)
{
    return FromPixels(placement::Outer(w).y());
}
int Width(const QWidget *w)
{
    return FromPixels(placement::Outer(w).width());
}
int Height(const QWidget *w)
{
    return FromPixels(placement::Outer(w).height());
}

void Move(QWidget *w, int left, int top)
{
    placement::MoveOuter(w, QPoint(ToPixels(left), ToPixels(top)));
}

void SetOuterSize(QWidget *w, int width, int height)
{
    const QMargins frame = placement::Frame(w);
    w->resize(QSize(ToPixels(width) - frame.left() - frame.right(),
                    ToPixels(height) - frame.top() - frame.bottom()));
}

} // namespace twips

namespace placement
{

namespace
{
QMargins RealFrame(const QWidget *w)
{
    const QRect outer = w->frameGeometry();
    const QRect client = w->geometry();
    return QMargins(client.left() - outer.left(), client.top() - outer.top(), outer.right() - client.right(),
                    outer.bottom() - client.bottom());
}
} // namespace

QMargins Frame(const QWidget *w)
{
    if (w->isVisible())
        return RealFrame(w);
    if (const QVariant known = w->property(KnownFrameProperty); known.isValid()) {
        const QRect m = known.toRect();
        return QMargins(m.left(), m.top(), m.right(), m.bottom());
    }
    // Not framed yet: the window manager frames the program's windows alike.
    for (const QWidget *other : QApplication::topLevelWidgets())
        if (other != w && other->isVisible() && other->isWindow() && other->windowType() != Qt::Popup &&
            other->windowType() != Qt::ToolTip && !RealFrame(other).isNull())
            return RealFrame(other);
    return {};
}

QRect Outer(const QWidget *w)
{
    return w->geometry().marginsAdded(Frame(w));
}

void MoveOuter(QWidget *w, QPoint p)
{
    const QMargins frame = Frame(w);
    if (w->isVisible() || (frame.isNull() && !w->testAttribute(Qt::WA_WState_Created))) {
        w->move(p); // Qt places it by its frame, also one it learns of later
        return;
    }
    // Placed by its client area: a window manager that has not framed the window yet would
    // otherwise put the frame around the requested corner.
    w->setGeometry(QRect(p + QPoint(frame.left(), frame.top()), w->size()));
}

QRect AvailableArea(const QWidget *w)
{
    const QScreen *screen = w && w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

QPoint Inside(const QRect &outer, const QRect &area)
{
    QPoint p = outer.topLeft();
    p.setX(std::max(std::min(p.x(), area.right() + 1 - outer.width()), area.left()));
    p.setY(std::max(std::min(p.y(), area.bottom() + 1 - outer.height()), area.top()));
    return p;
}

QPoint BelowOrAbove(const QRect &anchor, QSize outer, const QRect &area)
{
    QRect r(QPoint(anchor.left(), anchor.bottom() + 1), outer);
    if (r.bottom() > area.bottom() && anchor.top() - outer.height() >= area.top())
        r.moveTop(anchor.top() - outer.height());
    return Inside(r, area);
}

} // namespace placement
