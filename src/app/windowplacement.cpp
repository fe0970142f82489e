#include "windowplacement.h"

#include "dialog/frmdialog.h"
#include "graph/frmgraf.h"
#include "graph/frmpargraf.h"
#include "model/designmodel.h"
#include "platform/twips.h"
#include "scheme/frmpar.h"

#include <QEvent>
#include <algorithm>

namespace app
{

namespace
{
bool RangeWindowBeside()
{
    if (!ParGrafRef::loaded())
        return false;
    const frmParGraf *range = ParGrafRef::get();
    return range->isVisible() && !range->isMinimized();
}

class DialogSizeFollower : public QObject
{
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize && watched == MainDialog() && RangeWindowBeside())
            PlaceRangeWindow();
        return QObject::eventFilter(watched, event);
    }
};
} // namespace

void ArrangeGraph()
{
    ArrangeGraph(twips::ScreenSize(), placement::AvailableArea(MainDialog()));
}

void ArrangeGraph(QSize screenTwips)
{
    ArrangeGraph(screenTwips, QRect(QPoint(0, 0), screenTwips / twips::PerPixel));
}

void ArrangeGraph(QSize screenTwips, const QRect &area)
{
    // Whole twips in int: a screen wider than 32767 twips (2184 pixels) fits as well. All
    // sizes are outer ones; the corner and the bottom are those of the area windows may use.
    const int w = std::min(screenTwips.width(), twips::FromPixels(area.width()));
    const int left = twips::FromPixels(area.left());
    const int top = twips::FromPixels(area.top());
    const int bottom = twips::FromPixels(area.bottom() + 1);
    frmDialog *dialog = MainDialog();
    if (!dialog)
        return;
    if (twips::Left(dialog) != left || twips::Top(dialog) != top)
        twips::Move(dialog, left, top);
    const int hD = twips::Height(dialog);
    const int wD = twips::Width(dialog);
    frmParGraf *range = ParGrafRef::get();
    if (range->isVisible() && (twips::Left(range) != left + wD || twips::Top(range) != top))
        twips::Move(range, left + wD, top);
    const int wSum = wD + twips::Width(range);
    frmGraf *graph = GrafRef::get();
    twips::Move(graph, left, top + hD);
    twips::SetOuterSize(graph, wSum <= w ? wSum : w, std::max(bottom - top - hD - 400, 0));
}

void PlaceRangeWindow()
{
    PlaceRangeWindow(twips::ScreenSize(), placement::AvailableArea(MainDialog()));
}

void PlaceRangeWindow(QSize screenTwips)
{
    PlaceRangeWindow(screenTwips, QRect(QPoint(0, 0), screenTwips / twips::PerPixel));
}

void PlaceRangeWindow(QSize screenTwips, const QRect &area)
{
    frmParGraf *window = ParGrafRef::get();
    frmDialog *dialog = MainDialog();
    if (!dialog)
        return;
    // The right edge is that of the area windows may use, within the screen.
    const int right = std::min(screenTwips.width(), twips::FromPixels(area.right() + 1));
    const int width = twips::Width(window);
    if (width > right - twips::Width(dialog) - twips::Left(dialog))
        twips::Move(dialog, right - width - twips::Width(dialog), twips::Top(dialog));
    // Both inside the area: the dialog moves up or left as little as needed.
    const QRect both = placement::Outer(dialog).adjusted(0, 0, placement::Outer(window).width(), 0);
    if (const QPoint inside = placement::Inside(both, area); inside != both.topLeft())
        placement::MoveOuter(dialog, inside);
    twips::Move(window, twips::Left(dialog) + twips::Width(dialog), twips::Top(dialog));
    const QMargins frame = placement::Frame(window);
    window->setFixedHeight(twips::ToPixels(twips::Height(dialog)) - frame.top() - frame.bottom());
}

void PlaceValuesWindow(bool overDialogOnly)
{
    const frmDialog *dialog = MainDialog();
    if (!dialog || !ParRef::loaded())
        return;
    frmPar *values = ParRef::get();
    if (overDialogOnly &&
        !(values->isVisible() && placement::Outer(values).intersects(placement::Outer(dialog))))
        return;
    placement::MoveOuter(values,
                         placement::BelowOrAbove(placement::Outer(dialog), placement::Outer(values).size(),
                                                 placement::AvailableArea(dialog)));
}

std::vector<QRect> WindowsBesideAnalysis()
{
    std::vector<QRect> windows;
    if (frmDialog *dialog = MainDialog(); dialog && dialog->isVisible())
        windows.push_back(placement::Outer(dialog));
    if (ParGrafRef::loaded() && ParGrafRef::get()->isVisible())
        windows.push_back(placement::Outer(ParGrafRef::get()));
    return windows;
}

void Place(model::Placement which)
{
    switch (which) {
    case model::Placement::Graph:
        ArrangeGraph();
        break;
    case model::Placement::RangeWindow:
        PlaceRangeWindow();
        break;
    case model::Placement::ValuesWindow:
    case model::Placement::ValuesWindowOverDialog:
        PlaceValuesWindow(which == model::Placement::ValuesWindowOverDialog);
        break;
    }
}

void FollowDialogSize(QWidget *dialog)
{
    dialog->installEventFilter(new DialogSizeFollower(dialog));
}

} // namespace app
