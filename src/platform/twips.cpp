#include "twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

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
    return FromPixels(w->frameGeometry().x());
}
int Top(const QWidget *w)
{
    return FromPixels(w->frameGeometry().y());
}
int Width(const QWidget *w)
{
    return FromPixels(w->frameGeometry().width());
}
int Height(const QWidget *w)
{
    return FromPixels(w->frameGeometry().height());
}

void Move(QWidget *w, int left, int top)
{
    w->move(ToPixels(left), ToPixels(top));
}

void SetOuterSize(QWidget *w, int width, int height)
{
    const QSize frame = w->frameGeometry().size() - w->geometry().size();
    w->resize(QSize(ToPixels(width), ToPixels(height)) - frame);
}

} // namespace twips
