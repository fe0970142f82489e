#include "chartview.h"

#include <QAreaSeries>
#include <QChart>
#include <QGraphicsLineItem>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QMouseEvent>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <limits>

namespace analysis
{

namespace
{

// Charts draw in single precision: values beyond this would wrap, not leave the plot.
constexpr double Far = 1e7;

QColor designColour(int design)
{
    return design == 0 ? QColor(Qt::red) : QColor(0, 128, 0); // the graph's red and dark green
}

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

// 1, 2 or 5 times a power of ten, at least span.
double roundStep(double span)
{
    if (!(span > 0) || !std::isfinite(span))
        return 1;
    const double decade = std::pow(10.0, std::floor(std::log10(span)));
    for (double m : {1.0, 2.0, 5.0})
        if (m * decade >= span * (1 - 1e-9))
            return m * decade;
    return 10 * decade;
}

// The left axis: dB views start at 0 and stop where a plot still shows the pass band.
void fitAxis(QValueAxis *axis, Span span, double floor, double cap)
{
    if (span.empty())
        span = {0, 1};
    double lo = std::isfinite(floor) ? std::min(floor, span.lo) : span.lo;
    double hi = std::min(span.hi, cap);
    if (!(hi > lo))
        hi = lo + 1;
    axis->setRange(lo, hi);
    axis->applyNiceNumbers();
}

} // namespace

ChartView::ChartView(QWidget *parent) : QChartView(new QChart, parent)
{
    setRenderHint(QPainter::Antialiasing);
    setRubberBand(QChartView::RectangleRubberBand);
    setMouseTracking(true);
    chart()->setLocalizeNumbers(true);
    chart()->legend()->setAlignment(Qt::AlignBottom);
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
    QAbstractAxis *x;
    if (logarithmic) {
        auto *lx = new QLogValueAxis;
        lx->setBase(10);
        lx->setLabelFormat(QStringLiteral("%.6g"));
        lx->setMinorTickCount(8);
        lx->setRange(hzFrom / m_xScale, hzTo / m_xScale);
        x = lx;
    } else {
        auto *vx = new QValueAxis;
        vx->setLabelFormat(QStringLiteral("%.6g"));
        vx->setRange(hzFrom / m_xScale, hzTo / m_xScale);
        // ticks on round numbers, about ten of them
        vx->setTickType(QValueAxis::TicksDynamic);
        vx->setTickAnchor(0);
        vx->setTickInterval(roundStep((hzTo - hzFrom) / m_xScale / 10));
        x = vx;
    }
    x->setTitleText(QStringLiteral("Частота, ") + xs.prefix + QStringLiteral("Гц"));
    c->addAxis(x, Qt::AlignBottom);

    Span left, right;
    for (const Curve &curve : v.curves)
        for (double y : curve.y)
            (curve.axis == 0 ? left : right).take(y);
    const bool db = v.leftTitle.endsWith(QStringLiteral("дБ"));
    const bool match = !v.rightTitle.isEmpty() && v.rightUnit.isEmpty();
    auto *y0 = new QValueAxis;
    y0->setTitleText(v.leftTitle);
    y0->setLabelFormat(QStringLiteral("%.6g"));
    // attenuation and return loss from 0; an ideal match would send return loss to infinity
    fitAxis(y0, left, db ? 0 : std::nan(""), match ? 60 : db ? 150 : std::numeric_limits<double>::infinity());
    c->addAxis(y0, Qt::AlignLeft);
    QValueAxis *y1 = nullptr;
    double rightScale = 1;
    if (!v.rightTitle.isEmpty()) {
        y1 = new QValueAxis;
        y1->setLabelFormat(QStringLiteral("%.6g"));
        QString title = v.rightTitle;
        if (!v.rightUnit.isEmpty()) {
            const SiScale ys = ScaleFor(std::max(std::fabs(right.lo), std::fabs(right.hi)));
            rightScale = ys.factor;
            title += QStringLiteral(", ") + ys.prefix + v.rightUnit;
            right.lo /= rightScale;
            right.hi /= rightScale;
            fitAxis(y1, right, 0, std::numeric_limits<double>::infinity());
        } else {
            fitAxis(y1, right, 1, 10); // VSWR: 1 is a perfect match
        }
        y1->setTitleText(title);
        y1->setGridLineVisible(false); // its ticks need not meet the left axis's grid
        c->addAxis(y1, Qt::AlignRight);
    }

    // a tolerance run's many entries fit better one under another
    c->legend()->setAlignment(v.curves.size() > 4 ? Qt::AlignRight : Qt::AlignBottom);
    std::vector<bool> envelopeNamed(2, false);
    for (size_t i = 0; i < v.curves.size(); ++i) {
        const Curve &curve = v.curves[i];
        if (curve.kind == Curve::BandLow)
            continue; // drawn with its upper edge
        const QColor colour = designColour(curve.design);
        const QString label = curve.name.section(QStringLiteral(" — "), 1);
        QAbstractSeries *series;
        bool hiddenMarker = false;
        if (curve.kind == Curve::BandHigh && i > 0 && v.curves[i - 1].kind == Curve::BandLow) {
            auto *area = new QAreaSeries(lineOf(v.hz, curve.y, m_xScale, 1),
                                         lineOf(v.hz, v.curves[i - 1].y, m_xScale, 1));
            area->upperSeries()->setParent(area);
            area->lowerSeries()->setParent(area);
            QColor fill = colour;
            fill.setAlpha(60);
            area->setBrush(fill);
            area->setPen(QPen(fill.darker(), 0));
            area->setName(QStringLiteral("5–95 % — ") + label);
            series = area;
        } else {
            const bool onRight = curve.axis == 1;
            QLineSeries *line = lineOf(v.hz, curve.y, m_xScale, onRight ? rightScale : 1);
            QPen pen(colour, curve.kind == Curve::Envelope ? 1 : 2);
            if (onRight)
                pen.setStyle(Qt::DashLine);
            if (curve.kind == Curve::Envelope)
                pen.setStyle(Qt::DotLine);
            line->setPen(pen);
            line->setName(ShortName(curve.name));
            if (curve.kind == Curve::Envelope) {
                // the min and max lines share one legend entry
                const size_t d = size_t(std::clamp(curve.design, 0, 1));
                hiddenMarker = envelopeNamed[d];
                envelopeNamed[d] = true;
                line->setName(QStringLiteral("мин–макс — ") + label);
            }
            series = line;
        }
        c->addSeries(series);
        series->attachAxis(x);
        series->attachAxis(curve.axis == 1 && y1 ? y1 : y0);
        if (hiddenMarker)
            for (QLegendMarker *m : c->legend()->markers(series))
                m->setVisible(false);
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
        m_line->hide();
        if (onHover)
            onHover(std::nan(""));
        return;
    }
    m_line->setLine(at.x(), area.top(), at.x(), area.bottom());
    m_line->show();
    if (onHover)
        onHover(c->mapToValue(at, c->series().first()).x() * m_xScale);
}

void ChartView::mouseMoveEvent(QMouseEvent *event)
{
    QChartView::mouseMoveEvent(event);
    hover(event->position());
}

void ChartView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton)
        return; // the menu, not Qt's zoom out
    QChartView::mousePressEvent(event);
}

void ChartView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        if (onMenu)
            onMenu(event->globalPosition().toPoint());
        return;
    }
    QChartView::mouseReleaseEvent(event);
    hover(event->position());
}

void ChartView::leaveEvent(QEvent *event)
{
    QChartView::leaveEvent(event);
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
