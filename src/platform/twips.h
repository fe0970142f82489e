#pragma once
// Window geometry in twips, 15 to the pixel. Outer = with the frame (frameGeometry);
// without a window manager the frame is 0 and outer equals the client area.
#include <QRect>
#include <QSize>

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
void Move(QWidget *w, int left, int top);
// Sets the outer size; the client area follows from the real frame.
void SetOuterSize(QWidget *w, int width, int height);

} // namespace twips
