#include "chartview.h"

#include "ticks.h"

#include <QAreaSeries>
#include <QChart>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGraphicsLineItem>
#include <QGraphicsSimpleTextItem>
#include <QKeyEvent>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QMouseEvent>
#include <QPainter>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace analysis
{

namespace
{

// Charts draw in single precision: values beyond this would wrap, not leave the plot.
constexpr double Far = 1e7;
constexpr int XIntervals = 10;
constexpr int YIntervals = 8;

struct Span {
    double lo = std::numeric_limits<double>::infinity();
    double hi = -std::numeric_limits<double>::infinity();
    void take(double y)
    {
        if (std::isfinite(y)) {
            lo = std::min(lo, y);
            hi = std::max(hi, y);
        }
    }
    bool empty() const { return !(lo <= hi); }
};

QLineSeries *lineOf(const std::vector<double> &hz, const std::vector<double> &y, double xScale, double yScale)
{
    auto *s = new QLineSeries;
    QList<QPointF> points;
    points.reserve(qsizetype(hz.size()));
    for (size_t k = 0; k < hz.size() && k < y.size(); ++k) {
        if (std::isnan(y[k]) || !std::isfinite(hz[k]))
            continue;
        points.append(QPointF(hz[k] / xScale, std::clamp(y[k] / yScale, -Far, Far)));
    }
    s->replace(points);
    return s;
}

// Ticks over the axis's current range, for any zoom: round steps, at most four significant
// digits; a zoom that would cross the axis's floor or need a fifth digit is widened.
void retick(QValueAxis *axis, double floor, int intervals)
{
    double lo = axis->min(), hi = axis->max();
    const double minimum = MinimumSpan(lo, hi);
    if (hi - lo < minimum * (1 - 1e-9)) {
        const double centre = (lo + hi) / 2;
        lo = centre - minimum / 2;
        hi = centre + minimum / 2;
    }
    if (!std::isnan(floor) && lo < floor) {
        hi = std::max(hi, floor + (hi - lo));
        lo = floor;
    }
    if (lo != axis->min() || hi != axis->max()) {
        axis->setRange(lo, hi); // comes back here first; Qt may keep a range that differs by rounding
        lo = axis->min();
        hi = axis->max();
    }
    const double step = TickStep(lo, hi, intervals);
    axis->setTickAnchor(std::isnan(floor) ? 0 : floor);
    axis->setTickInterval(step);
    axis->setLabelFormat(QStringLiteral("%.%1f").arg(TickDecimals(step)));
}

// A linear axis over lo..hi whose ticks follow every zoom.
QValueAxis *linearAxis(double lo, double hi, double floor, int intervals)
{
    auto *axis = new QValueAxis;
    axis->setTickType(QValueAxis::TicksDynamic);
    axis->setRange(lo, hi);
    retick(axis, floor, intervals);
    QObject::connect(axis, &QValueAxis::rangeChanged, axis,
                     [axis, floor, intervals] { retick(axis, floor, intervals); });
    return axis;
}

// A value axis fitted to its curves; `natural` (NaN: none) is where it starts unless a value
// lies below, `cap` where it stops even if values go on.
QValueAxis *fittedAxis(Span span, double natural, double cap)
{
    if (span.empty())
        span = {0, 1};
    double lo = span.lo;
    if (!std::isnan(natural) && lo >= natural - 1e-9 * std::max(1.0, std::fabs(span.hi)))
        lo = natural; // rounding noise just under it is not a value below
    double hi = std::min(span.hi, cap);
    if (!(hi > lo))
        hi = lo + 1;
    // from the natural start itself, or from a round number below the lowest value
    const double floor = lo == natural ? natural : std::nan("");
    const Range r = NiceRange(lo, hi, YIntervals, floor);
    return linearAxis(r.lo, r.hi, std::isnan(natural) ? natural : r.lo, YIntervals);
}

} // namespace

ChartView::ChartView(QWidget *parent) : QChartView(new QChart, parent)
{
    setRenderHint(QPainter::Antialiasing);
    setRubberBand(QChartView::RectangleRubberBand);
    setMouseTracking(true);
    chart()->setLocalizeNumbers(true);
    QLocale numbers = chart()->locale();
    numbers.setNumberOptions(QLocale::OmitGroupSeparator);
    chart()->setLocale(numbers);
    chart()->legend()->setAlignment(Qt::AlignBottom);
    chart()->legend()->setMarkerShape(QLegend::MarkerShapeFromSeries); // colour and line style
    connect(chart(), &QChart::plotAreaChanged, this, &ChartView::placeLogLabels);
    // The masks and markers follow the plot area, but the scene repaints only the items that
    // changed: a repaint before the chart's layout (a new view shown) would leave shading where
    // nothing else is repainted.
    connect(chart(), &QChart::plotAreaChanged, viewport(), qOverload<>(&QWidget::update));
    m_line = new QGraphicsLineItem(chart());
    m_line->setPen(QPen(QColor(80, 80, 80), 0, Qt::DashLine));
    m_line->setZValue(1000);
    m_line->hide();
}

void ChartView::Show(const ViewData &v, double hzFrom, double hzTo, bool logarithmic)
{
    QChart *c = chart();
    c->removeAllSeries();
    for (QAbstractAxis *a : c->axes()) {
        c->removeAxis(a);
        delete a;
    }
    m_line->hide();
    m_empty = v.curves.empty();

    const SiScale xs = ScaleFor(std::max(std::fabs(hzFrom), std::fabs(hzTo)));
    m_xScale = xs.factor;
    QAbstractAxis *x = logarithmic ? static_cast<QAbstractAxis *>(logAxis(hzFrom / m_xScale, hzTo / m_xScale))
                                   : linearAxis(hzFrom / m_xScale, hzTo / m_xScale, 0, XIntervals);
    x->setTitleText(QStringLiteral("Частота, ") + xs.prefix + QStringLiteral("Гц"));
    c->addAxis(x, Qt::AlignBottom);
    if (logarithmic) {
        // Qt labels the powers of ten only: its labels keep their room, ours are drawn in it
        m_logLabelBrush = x->labelsBrush();
        x->setLabelsBrush(Qt::transparent);
    }
    placeLogLabels();

    Span left, right;
    for (const Curve &curve : v.curves)
        for (double y : curve.y)
            (curve.axis == 0 ? left : right).take(y);
    const bool db = v.leftTitle.endsWith(QStringLiteral("дБ"));
    const bool match = !v.rightTitle.isEmpty() && v.rightUnit.isEmpty();
    // attenuation and return loss from 0; an ideal match would send return loss to infinity
    QValueAxis *y0 = fittedAxis(left, db ? 0 : std::nan(""),
                                match ? 60
                                : db  ? 150
                                      : std::numeric_limits<double>::infinity());
    y0->setTitleText(v.leftTitle);
    c->addAxis(y0, Qt::AlignLeft);
    QValueAxis *y1 = nullptr;
    double rightScale = 1;
    if (!v.rightTitle.isEmpty()) {
        QString title = v.rightTitle;
        if (!v.rightUnit.isEmpty()) {
            const SiScale ys = ScaleFor(std::max(std::fabs(right.lo), std::fabs(right.hi)));
            rightScale = ys.factor;
            title += QStringLiteral(", ") + ys.prefix + v.rightUnit;
            right.lo /= rightScale;
            right.hi /= rightScale;
            y1 = fittedAxis(right, 0, std::numeric_limits<double>::infinity());
        } else {
            y1 = fittedAxis(right, 1, 10); // VSWR: 1 is a perfect match
        }
        y1->setTitleText(title);
        y1->setGridLineVisible(false); // its ticks need not meet the left axis's grid
        c->addAxis(y1, Qt::AlignRight);
    }

    // a tolerance run's many entries fit better one under another
    c->legend()->setAlignment(LegendBeside(v) ? Qt::AlignRight : Qt::AlignBottom);
    std::vector<bool> envelopeNamed(3, false);
    for (size_t i = 0; i < v.curves.size(); ++i) {
        const Curve &curve = v.curves[i];
        if (curve.kind == Curve::BandLow)
            continue; // drawn with its upper edge
        const CurveStyle style = StyleOf(curve.quantity, curve.design == 0   ? Variant::Calculated
                                                         : curve.design == 1 ? Variant::Standard
                                                                             : Variant::Lossy);
        const QString label = curve.name.section(QStringLiteral(" — "), 1);
        QAbstractSeries *series;
        bool hiddenMarker = false;
        if (curve.kind == Curve::BandHigh && i > 0 && v.curves[i - 1].kind == Curve::BandLow) {
            auto *area = new QAreaSeries(lineOf(v.hz, curve.y, m_xScale, 1),
                                         lineOf(v.hz, v.curves[i - 1].y, m_xScale, 1));
            area->upperSeries()->setParent(area);
            area->lowerSeries()->setParent(area);
            QColor fill = style.colour;
            fill.setAlpha(60);
            area->setBrush(fill);
            area->setPen(QPen(fill.darker(), 0, style.line));
            area->setName(QStringLiteral("5–95 % — ") + label);
            series = area;
        } else {
            const bool onRight = curve.axis == 1;
            QLineSeries *line = lineOf(v.hz, curve.y, m_xScale, onRight ? rightScale : 1);
            QPen pen(style.colour, 2, style.line);
            if (curve.kind == Curve::Envelope) {
                pen.setWidth(1);
                pen.setStyle(Qt::DotLine);
            }
            line->setPen(pen);
            line->setName(ShortName(curve.name));
            if (curve.kind == Curve::Envelope) {
                // the min and max lines share one legend entry
                const size_t d = size_t(std::clamp(curve.design, 0, 2));
                hiddenMarker = envelopeNamed[d];
                envelopeNamed[d] = true;
                line->setName(QStringLiteral("мин–макс — ") + label);
            }
            series = line;
        }
        c->addSeries(series);
        series->attachAxis(x);
        series->attachAxis(curve.axis == 1 && y1 ? y1 : y0);
        for (QLegendMarker *m : c->legend()->markers(series)) {
            m->setVisible(!hiddenMarker);
            if (series->type() == QAbstractSeries::SeriesTypeArea)
                m->setShape(QLegend::MarkerShapeRectangle); // a band shows as its fill
        }
    }
}

QStringList ChartView::LegendEntries(const ViewData &v)
{
    QStringList entries;
    for (size_t i = 0; i < v.curves.size(); ++i) {
        const Curve &curve = v.curves[i];
        const QString label = curve.name.section(QStringLiteral(" — "), 1);
        if (curve.kind == Curve::BandHigh)
            entries << QStringLiteral("5–95 % — ") + label;
        else if (curve.kind == Curve::Envelope)
            entries << QStringLiteral("мин–макс — ") + label;
        else if (curve.kind != Curve::BandLow)
            entries << ShortName(curve.name);
    }
    entries.removeDuplicates();
    return entries;
}

int ChartView::MinimumWidthFor(const ViewData &v) const
{
    const QFontMetrics metrics(chart()->legend()->font());
    const int line = metrics.height();
    int widest = 0, all = 0;
    for (const QString &entry : LegendEntries(v)) {
        const int width = metrics.horizontalAdvance(entry) + 3 * line; // the line sample and gaps
        widest = std::max(widest, width);
        all += width;
    }
    // a plot still worth reading, between the axes' labels and titles
    const int plot = 16 * line, axes = 2 * metrics.horizontalAdvance(QStringLiteral("−0000,00")) + 4 * line;
    return LegendBeside(v) ? plot + axes + widest : std::max(plot + axes, all + 2 * line);
}

QLogValueAxis *ChartView::logAxis(double lo, double hi)
{
    auto *axis = new QLogValueAxis;
    axis->setBase(10);
    axis->setLabelFormat(QStringLiteral("%.4g"));
    axis->setMinorTickCount(8);
    axis->setRange(lo, hi);
    connect(axis, &QLogValueAxis::rangeChanged, this, [this, axis](double from, double to) {
        const double minimum = MinimumSpan(from, to);
        if (to - from < minimum * (1 - 1e-9)) { // labels that would need a fifth digit
            const double centre = (from + to) / 2;
            axis->setRange(centre - minimum / 2, centre + minimum / 2);
        }
        placeLogLabels();
    });
    return axis;
}

void ChartView::placeLogLabels()
{
    qDeleteAll(m_logLabels);
    m_logLabels.clear();
    auto *axis = qobject_cast<QLogValueAxis *>(chart()->axes(Qt::Horizontal).value(0));
    if (!axis)
        return;
    const QRectF area = chart()->plotArea();
    const double lo = axis->min(), hi = axis->max();
    if (!(lo > 0) || !(hi > lo) || area.isEmpty())
        return;
    const QFontMetricsF metrics(axis->labelsFont());
    for (double t : LogTickValues(lo, hi)) {
        auto *label = new QGraphicsSimpleTextItem(TickText(t, chart()->locale()), chart());
        label->setFont(axis->labelsFont());
        label->setBrush(m_logLabelBrush);
        const double at = area.left() + area.width() * std::log(t / lo) / std::log(hi / lo);
        const double width = label->boundingRect().width();
        label->setPos(at - width / 2, area.bottom() + metrics.height() * 0.4);
        m_logLabels.push_back(label);
    }
}

void ChartView::ResetZoom()
{
    chart()->zoomReset();
    m_line->hide();
}

int ChartView::ColumnOf(double hz) const
{
    if (chart()->series().isEmpty())
        return -1;
    const QPointF p = chart()->mapToPosition(QPointF(hz / m_xScale, 0), chart()->series().first());
    return int(std::lround(mapFromScene(chart()->mapToScene(p)).x()));
}

void ChartView::hover(const QPointF &viewPos)
{
    QChart *c = chart();
    const QPointF at = c->mapFromScene(mapToScene(viewPos.toPoint()));
    const QRectF area = c->plotArea();
    if (m_empty || c->series().isEmpty() || !area.contains(at)) {
        m_hoverHz = std::nan("");
        m_line->hide();
        if (onHover)
            onHover(std::nan(""));
        return;
    }
    m_line->setLine(at.x(), area.top(), at.x(), area.bottom());
    m_line->show();
    m_hoverHz = c->mapToValue(at, c->series().first()).x() * m_xScale;
    if (onHover)
        onHover(m_hoverHz);
}

double ChartView::frequencyAt(const QPointF &viewPos) const
{
    QChart *c = chart();
    const QPointF at = c->mapFromScene(mapToScene(viewPos.toPoint()));
    if (m_empty || c->series().isEmpty() || !c->plotArea().contains(at))
        return std::nan("");
    return c->mapToValue(at, c->series().first()).x() * m_xScale;
}

int ChartView::markerNear(const QPointF &viewPos) const
{
    constexpr int Reach = 4; // pixels either side of a line
    for (size_t i = 0; i < m_markers.size(); ++i) {
        const int x = ColumnOf(m_markers[i]);
        if (x >= 0 && std::abs(x - int(std::lround(viewPos.x()))) <= Reach &&
            !std::isnan(frequencyAt(QPointF(x, viewPos.y()))))
            return int(i);
    }
    return -1;
}

void ChartView::SetMasks(std::vector<Mask> masks)
{
    m_masks = std::move(masks);
    viewport()->update();
}

int ChartView::RowOf(double y) const
{
    if (chart()->series().isEmpty())
        return -1;
    const QPointF p = chart()->mapToPosition(QPointF(1, y), chart()->series().first());
    return int(std::lround(mapFromScene(chart()->mapToScene(p)).y()));
}

void ChartView::SetMarkers(std::vector<double> hz)
{
    m_markers = std::move(hz);
    viewport()->update();
}

void ChartView::drawForeground(QPainter *painter, const QRectF &rect)
{
    QChartView::drawForeground(painter, rect);
    QChart *c = chart();
    if ((m_markers.empty() && m_masks.empty()) || m_empty || c->series().isEmpty())
        return;
    const QRectF area = c->plotArea();
    painter->save();
    painter->setClipRect(c->mapRectToScene(area), Qt::IntersectClip); // within what is being repainted
    QAbstractSeries *first = c->series().first();
    for (const Mask &m : m_masks) {
        // far ends as far as the plot's own corners
        const QPointF lowCorner = c->mapToValue(area.bottomLeft(), first);
        const QPointF highCorner = c->mapToValue(area.topRight(), first);
        const double x0 = std::max(m.fromHz / m_xScale, lowCorner.x());
        const double x1 = std::min(m.toHz / m_xScale, highCorner.x());
        const double y0 = std::max(m.lo, lowCorner.y()), y1 = std::min(m.hi, highCorner.y());
        if (!(x1 > x0) || !(y1 > y0))
            continue;
        const QRectF r =
            QRectF(c->mapToPosition(QPointF(x0, y1), first), c->mapToPosition(QPointF(x1, y0), first))
                .normalized();
        painter->fillRect(c->mapRectToScene(r),
                          m.ofOrder ? QColor(160, 0, 200, 40) : QColor(200, 40, 40, 45));
        painter->setPen(QPen(m.ofOrder ? QColor(130, 0, 170) : QColor(170, 30, 30), 1, Qt::DashLine));
        painter->drawRect(c->mapRectToScene(r));
    }
    painter->setPen(QPen(QColor(30, 30, 30), 1));
    for (size_t i = 0; i < m_markers.size(); ++i) {
        const double x = c->mapToPosition(QPointF(m_markers[i] / m_xScale, 0), c->series().first()).x();
        if (!(x >= area.left() && x <= area.right()))
            continue;
        const QPointF top = c->mapToScene(QPointF(x, area.top()));
        const QPointF bottom = c->mapToScene(QPointF(x, area.bottom()));
        painter->drawLine(top, bottom);
        painter->drawText(top + QPointF(3, painter->fontMetrics().ascent() + 1), QString::number(i + 1));
    }
    painter->restore();
}

void ChartView::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging >= 0) {
        if (const double hz = frequencyAt(event->position()); !std::isnan(hz) && onDrag)
            onDrag(m_dragging, hz);
        hover(event->position());
        return;
    }
    QChartView::mouseMoveEvent(event);
    hover(event->position());
}

void ChartView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton)
        return; // the menu, not Qt's zoom out
    if (event->button() == Qt::LeftButton) {
        m_dragging = markerNear(event->position());
        if (m_dragging >= 0)
            return; // a marker moves, no rubber band
        m_pressedAt = event->position();
    }
    QChartView::mousePressEvent(event);
}

void ChartView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        if (onMenu)
            onMenu(event->globalPosition().toPoint());
        return;
    }
    if (event->button() == Qt::LeftButton && std::exchange(m_dragging, -1) >= 0)
        return;
    QChartView::mouseReleaseEvent(event);
    // a click, not a rubber band
    if (event->button() == Qt::LeftButton && (event->position() - m_pressedAt).manhattanLength() < 3) {
        if (const double hz = frequencyAt(event->position()); !std::isnan(hz) && onPlace)
            onPlace(hz);
    }
    hover(event->position());
}

double ChartView::CentreHz() const
{
    QChart *c = chart();
    if (m_empty || c->series().isEmpty())
        return std::nan("");
    return c->mapToValue(c->plotArea().center(), c->series().first()).x() * m_xScale;
}

void ChartView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_M && onPlace) {
        // from the keyboard alone, where no mouse points
        const double hz = std::isnan(m_hoverHz) ? CentreHz() : m_hoverHz;
        if (!std::isnan(hz))
            onPlace(hz);
        return;
    }
    QChartView::keyPressEvent(event);
}

void ChartView::leaveEvent(QEvent *event)
{
    QChartView::leaveEvent(event);
    m_hoverHz = std::nan("");
    m_line->hide();
    if (onHover)
        onHover(std::nan(""));
}

void ChartView::resizeEvent(QResizeEvent *event)
{
    QChartView::resizeEvent(event);
    m_line->hide();
}

} // namespace analysis
