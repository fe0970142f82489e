#pragma once
// One chart of the analysis window: a view's curves on real axes (SI-prefixed frequency,
// linear or logarithmic, labelled at round numbers), zoom by rubber band, and a crosshair that follows the
// mouse.
#include "views.h"

#include <QChartView>

#include <functional>
#include <vector>

class QGraphicsLineItem;
class QGraphicsSimpleTextItem;
class QLogValueAxis;

namespace analysis
{

class ChartView : public QChartView
{
  public:
    explicit ChartView(QWidget *parent = nullptr);

    // Draws the view over hzFrom..hzTo; the zoom goes back to the whole range.
    void Show(const ViewData &v, double hzFrom, double hzTo, bool logarithmic);
    void ResetZoom();

    // The frequency under the mouse in Hz, NaN when it leaves the plot area.
    std::function<void(double hz)> onHover;
    // A right click: the pop-up menu at a global position.
    std::function<void(const QPoint &global)> onMenu;

    // The x of a frequency in view coordinates, for tests that move the mouse.
    int ColumnOf(double hz) const;
    double FrequencyScale() const { return m_xScale; }

  protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

  private:
    void hover(const QPointF &viewPos);
    QLogValueAxis *logAxis(double lo, double hi);
    void placeLogLabels();

    QGraphicsLineItem *m_line = nullptr;
    double m_xScale = 1;
    bool m_empty = true;
    std::vector<QGraphicsSimpleTextItem *> m_logLabels; // a logarithmic axis's labels, drawn here
    QBrush m_logLabelBrush;
};

} // namespace analysis
