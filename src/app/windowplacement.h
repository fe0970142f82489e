#pragma once
// Where the windows stand by the main dialog. Only the wiring moves one window because of
// another: the windows ask through the model (model::Placement) and these answer.
#include <QRect>
#include <QSize>
#include <vector>

class QWidget;

namespace model
{
enum class Placement;
}

namespace app
{

// The main dialog at the top left of the area, the range window (while shown) flush to its
// right, the graph below both, as wide as the two (within the screen) and down to 400 twips
// above the area's bottom. Sizes in twips; the area in pixels (the one without panels).
void ArrangeGraph(QSize screenTwips, const QRect &area);
void ArrangeGraph(QSize screenTwips);
void ArrangeGraph();

// The range window flush to the right of the main dialog, same top and height; where it would
// not fit, the dialog moves left (and up) so that both stay inside the area.
void PlaceRangeWindow(QSize screenTwips, const QRect &area);
void PlaceRangeWindow(QSize screenTwips);
void PlaceRangeWindow();

// The values window directly below the main dialog, aligned with its left edge, inside the
// screen; with overDialogOnly, only when it is shown and covers the dialog.
void PlaceValuesWindow(bool overDialogOnly);

// What the analysis window keeps clear of: the main dialog and the range window while shown.
std::vector<QRect> WindowsBesideAnalysis();

// What a window asked for through the model.
void Place(model::Placement which);
// The range window shown beside the dialog follows it as it grows and shrinks (its extension).
void FollowDialogSize(QWidget *dialog);

} // namespace app
