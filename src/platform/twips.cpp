#include "twips.h"

#include <QApplication>
#include <QScreen>
#include <QVariant>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cstdint>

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

QRect Beside(QSize wanted, QSize minimum, const std::vector<QRect> &keepClear, const QRect &area)
{
    minimum = minimum.boundedTo(area.size());
    const QSize size = wanted.boundedTo(area.size()).expandedTo(minimum);
    QRect taken;
    for (const QRect &r : keepClear)
        taken |= r;
    taken &= area;
    if (taken.isEmpty())
        return QRect(Inside(QRect(area.topLeft(), size), area), size);
    // the four spaces around what is taken, each the whole width or height of the area
    const QRect spaces[] = {
        QRect(QPoint(area.left(), taken.bottom() + 1), area.bottomRight()),
        QRect(QPoint(taken.right() + 1, area.top()), area.bottomRight()),
        QRect(area.topLeft(), QPoint(area.right(), taken.top() - 1)),
        QRect(area.topLeft(), QPoint(taken.left() - 1, area.bottom())),
    };
    QRect best;
    int64_t bestArea = -1;
    for (const QRect &space : spaces) {
        if (space.isEmpty())
            continue;
        const QSize fit = size.boundedTo(space.size());
        const int64_t fitArea = int64_t(fit.width()) * fit.height();
        if (fit.width() < minimum.width() || fit.height() < minimum.height() || fitArea <= bestArea)
            continue;
        // next to the taken windows' corner, within the space
        bestArea = fitArea;
        best = QRect(
            Inside(
                QRect(QPoint(std::max(space.left(), taken.left()), std::max(space.top(), taken.top())), fit),
                space),
            fit);
    }
    if (bestArea >= 0)
        return best;
    // no room beside them: below them as far as the area allows
    return QRect(Inside(QRect(QPoint(taken.left(), taken.bottom() + 1), size), area), size);
}

} // namespace placement
