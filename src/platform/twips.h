#pragma once
// Window geometry in twips, 15 to the pixel. Outer = with the frame (frameGeometry);
// without a window manager the frame is 0 and outer equals the client area.
#include <QMargins>
#include <QRect>
#include <QSize>

#include <vector>

class QWidget;

namespace twips
{

constexpr int PerPixel = 15;

constexpr int ToPixels(int tw)
{
    return tw / PerPixel;
}
constexpr int FromPixels(int px)
{
    return px * PerPixel;
}
// A control's place inside its container, given in twips.
constexpr QRect RectToPixels(int left, int top, int width, int height)
{
    return QRect(ToPixels(left), ToPixels(top), ToPixels(width), ToPixels(height));
}

// The primary screen's size in twips.
QSize ScreenSize();

int Left(const QWidget *w);
int Top(const QWidget *w);
int Width(const QWidget *w);  // outer
int Height(const QWidget *w); // outer
// Places the outer top-left corner.
void Move(QWidget *w, int left, int top);
// Sets the outer size; the client area follows from the real frame.
void SetOuterSize(QWidget *w, int width, int height);

} // namespace twips

// Outer rectangles in pixels, for placing windows beside each other on a real desktop.
namespace placement
{

// The frame the window manager puts around w. Before w is framed (not shown yet), the frame
// of another framed window of the program stands in; without a window manager it is 0.
QMargins Frame(const QWidget *w);
// Where a window keeps the frame it last had, as a QRect of the four margins.
constexpr const char *KnownFrameProperty = "lcfKnownFrame";
QRect Outer(const QWidget *w);
// Puts the outer top-left corner at p, keeping the client size.
void MoveOuter(QWidget *w, QPoint p);
// The screen area windows may use (without panels), of the screen w is on.
QRect AvailableArea(const QWidget *w);
// The top-left corner that keeps outer inside area, moved up and left as little as needed;
// an outer rectangle larger than the area starts at the area's top or left edge.
QPoint Inside(const QRect &outer, const QRect &area);
// Where a window of this outer size goes directly below anchor, aligned with its left edge;
// when it does not fit below, directly above; when neither, as low as the area allows.
QPoint BelowOrAbove(const QRect &anchor, QSize outer, const QRect &area);
// The outer rectangle of a window that wants outer size wanted and needs at least minimum:
// inside area, at most its size, in the largest space beside the windows keepClear (below,
// right of, above or left of them) where minimum fits; where none does, it covers them as
// little as the area allows.
QRect Beside(QSize wanted, QSize minimum, const std::vector<QRect> &keepClear, const QRect &area);

} // namespace placement
