#pragma once
// One chart of the analysis window: a view's curves on real axes (SI-prefixed frequency,
// linear or logarithmic, labelled at round numbers), zoom by rubber band, and a crosshair that follows the
// mouse.
#include "views.h"

#include <QChartView>

#include <cmath>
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

    // The legend's entries of a view, and whether they go beside the plot (many of them)
    // rather than under it.
    static QStringList LegendEntries(const ViewData &v);
    static bool LegendBeside(const ViewData &v) { return v.curves.size() > 4; }
    // The least width of a chart of this view whose legend shows every entry whole.
    int MinimumWidthFor(const ViewData &v) const;

    // Draws the view over hzFrom..hzTo; the zoom goes back to the whole range.
    void Show(const ViewData &v, double hzFrom, double hzTo, bool logarithmic);
    void ResetZoom();

    // The frequency under the mouse in Hz, NaN when it leaves the plot area.
    std::function<void(double hz)> onHover;
    // A right click: the pop-up menu at a global position.
    std::function<void(const QPoint &global)> onMenu;

    // Shaded where a curve of the left axis breaks a limit: from..to Hz, lo..hi on that axis
    // (infinite ends reach the edge of the plot). The mask an order was chosen for has its
    // own colour beside the yield's limits.
    struct Mask {
        double fromHz, toHz, lo, hi;
        bool ofOrder = false;
    };
    void SetMasks(std::vector<Mask> masks);
    // The y of a value of the left axis in view coordinates, for tests.
    int RowOf(double y) const;

    // Marker lines, numbered from 1, at these frequencies (Hz).
    void SetMarkers(std::vector<double> hz);
    // The frequency in the middle of the shown (perhaps zoomed) range; NaN without curves.
    double CentreHz() const;
    // A click without a drag, or the M key at the crosshair (without one, at the middle of
    // the shown range): a marker wanted at hz.
    std::function<void(double hz)> onPlace;
    // A marker line dragged to hz.
    std::function<void(int index, double hz)> onDrag;

    // The x of a frequency in view coordinates, for tests that move the mouse.
    int ColumnOf(double hz) const;
    double FrequencyScale() const { return m_xScale; }

  protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void drawForeground(QPainter *painter, const QRectF &rect) override;
    void resizeEvent(QResizeEvent *event) override;

  private:
    void hover(const QPointF &viewPos);
    // The frequency at a view position inside the plot area; NaN elsewhere.
    double frequencyAt(const QPointF &viewPos) const;
    int markerNear(const QPointF &viewPos) const;
    QLogValueAxis *logAxis(double lo, double hi);
    void placeLogLabels();

    QGraphicsLineItem *m_line = nullptr;
    double m_xScale = 1;
    bool m_empty = true;
    std::vector<QGraphicsSimpleTextItem *> m_logLabels; // a logarithmic axis's labels, drawn here
    QBrush m_logLabelBrush;
    std::vector<double> m_markers;
    std::vector<Mask> m_masks;
    int m_dragging = -1;
    QPointF m_pressedAt{-100, -100};
    double m_hoverHz = std::nan("");
};

} // namespace analysis
