#include "plot.h"

#include "filter/ladder.h"
#include "filter/numbers.h"
#include "filter/order.h"

#include <algorithm>
#include <cmath>

namespace graph
{

namespace
{
const QColor Blue(0, 0, 255);
const QColor Black(0, 0, 0);
} // namespace

int16_t DivisionCount(int16_t bottomY, int16_t fontSize)
{
    const double n = std::trunc((bottomY - TopY - fontSize / 2.0) / DivisionStep(fontSize));
    return n > 0 ? int16_t(n) : int16_t(0);
}

double LabelValue(double depth, int i, int n)
{
    double v = depth * i / n;
    // Near the top of the double range depth × i overflows where depth / n × i does not.
    if (std::isinf(v) && std::isfinite(depth))
        v = depth / n * i;
    if (!std::isfinite(v))
        return v; // nothing to round, and no decimals to count
    int decimals = 2;
    if (v != 0) // the logarithm of a finite double lies within ±324: the conversion is defined
        decimals = 2 - int(std::trunc(std::log(std::fabs(v)) / std::log(10.0)));
    // From 1000 up the rule would round to tens or hundreds: show the whole number instead.
    decimals = std::max(decimals, 0);
    const double rounded = filter::RoundDecimals(v, decimals);
    return std::isfinite(rounded) ? rounded : v;
}

std::optional<int16_t> DrawAxes(Canvas &canvas, int16_t rightX, int16_t bottomY, int16_t fontSize,
                                double depth)
{
    Canvas::Pass pass(canvas);
    const int16_t step = DivisionStep(fontSize);
    const int16_t n = DivisionCount(bottomY, fontSize);
    if (n <= 0) {
        canvas.clear();
        return std::nullopt;
    }
    const int16_t plotHeight = int16_t(step * n); // at most bottomY
    canvas.setForeColor(Blue);
    canvas.line(AxisX, TopY, AxisX, bottomY);
    canvas.line(AxisX, plotHeight + TopY, rightX, plotHeight + TopY);
    for (int i = 0; i <= n; ++i) {
        const int y = step * i + TopY;
        canvas.setForeColor(Blue);
        for (int x = AxisX + step; x <= rightX; x += step)
            canvas.point(x, y);
        canvas.line(TickX, y, AxisX, y);
        canvas.setCurrent(0, y - fontSize / 2.0 - 2);
        canvas.setForeColor(Black);
        if (i == 0) {
            canvas.printNumber(LabelValue(depth, i, n), false);
            canvas.print(QStringLiteral("дБ"));
        } else {
            canvas.printNumber(LabelValue(depth, i, n));
        }
    }
    return plotHeight;
}

double ColumnRow(double attenDb, int16_t plotHeight, double depth)
{
    return std::nearbyint(plotHeight * attenDb / depth + TopY);
}

namespace
{

// The band rule, column by column: within the depth the curve runs, beyond it the curve
// rests until it comes back.
class BandCurve
{
  public:
    BandCurve(Canvas &canvas, double bottom) : m_canvas(canvas), m_bottom(bottom) {}

    void column(int i, double y)
    {
        if (y > m_bottom) {
            if (m_down) {
                m_canvas.lineTo(i, m_bottom);
                lift();
            }
            return;
        }
        if (!m_down) {
            m_canvas.point(i, i == AxisX ? y : m_bottom);
            m_down = true;
            return;
        }
        m_canvas.lineTo(i, y);
    }

    // A line leaves out its last pixel, which the next line would start from.
    void lift()
    {
        if (m_down)
            m_canvas.point(m_canvas.currentX(), m_canvas.currentY());
        m_down = false;
    }

  private:
    Canvas &m_canvas;
    double m_bottom;
    bool m_down = false;
};

} // namespace

namespace
{

// Four pixels on, three off, counted from the image's edge so that edges meet in step.
bool DashAt(int along)
{
    return along % 7 < 4;
}

void DashedRow(Canvas &canvas, int y, int x0, int x1)
{
    for (int x = x0; x <= x1; ++x)
        if (DashAt(x))
            canvas.point(x, y);
}

void DashedColumn(Canvas &canvas, int x, int y0, int y1)
{
    for (int y = y0; y <= y1; ++y)
        if (DashAt(y))
            canvas.point(x, y);
}

} // namespace

void DrawMask(Canvas &canvas, const CurveSpan &span, const std::vector<filter::MaskBox> &boxes)
{
    if (!(span.dw > 0))
        return;
    Canvas::Pass pass(canvas);
    canvas.setForeColor(MaskColour);
    const double bottom = span.plotHeight + TopY;
    const auto column = [&](double hz) { return AxisX + (2 * filter::Pi * hz - span.wFrom) / span.dw; };
    const auto row = [&](double db) { return ColumnRow(db, span.plotHeight, span.depth); };
    const auto onPlot = [](double v, double lo, double hi) { return std::isfinite(v) && v >= lo && v <= hi; };
    for (const filter::MaskBox &b : boxes) {
        const double x0 = std::max(column(b.fromHz), double(AxisX));
        const double x1 = std::min(column(b.toHz), double(span.rightX));
        const double y0 = std::max(row(b.loDb), double(TopY));
        const double y1 = std::min(row(b.hiDb), bottom);
        if (!(x1 >= x0) || !(y1 >= y0))
            continue;
        for (double db : {b.loDb, b.hiDb})
            if (onPlot(row(db), TopY, bottom))
                DashedRow(canvas, int(row(db)), int(std::ceil(x0)), int(std::floor(x1)));
        for (double hz : {b.fromHz, b.toHz})
            if (hz > 0 && onPlot(std::nearbyint(column(hz)), AxisX, span.rightX))
                DashedColumn(canvas, int(std::nearbyint(column(hz))), int(y0), int(y1));
    }
}

int DrawCurveColumns(Canvas &canvas, const CurveSpan &span, const AttenuationBlock &attenDb,
                     const QColor &colour, int block)
{
    Canvas::Pass pass(canvas);
    canvas.setForeColor(colour);
    block = std::clamp(block, 1, MaxCurveBlock);
    const double bottom = span.plotHeight + TopY;
    bool started = false;
    double w = span.wFrom;
    int computed = 0;
    bool drawn = false;
    bool more = true;
    double ws[MaxCurveBlock];
    double db[MaxCurveBlock];
    BandCurve bandCurve(canvas, bottom);
    for (int first = AxisX; more && first <= span.rightX; first += block) {
        const int count = std::min(block, span.rightX - first + 1);
        // The frequency is stepped by adding dw per column, as column by column: the same
        // frequencies to the last bit.
        for (int k = 0; k < count; ++k) {
            ws[k] = w;
            w += span.dw;
        }
        attenDb(ws, db, count);
        computed += count;
        for (int k = 0; more && k < count; ++k) {
            const int i = first + k;
            // The row stays a double until it is known to lie on the plot: a steep filter
            // over a small depth gives rows far beyond 16 bits, and +infinity for no power.
            double y = ColumnRow(db[k], span.plotHeight, span.depth);
            if (std::isnan(y)) {
                more = false;
                break;
            }
            if (span.band) {
                bandCurve.column(i, y);
                continue;
            }
            if (span.lowPass && y > bottom)
                y = bottom;
            if (!span.lowPass && !started && y <= bottom) {
                y = bottom;
                started = true;
            }
            if ((span.lowPass && i == AxisX) || (started && y == bottom))
                canvas.point(i, y);
            if ((span.lowPass && y <= bottom) || (!span.lowPass && y < bottom)) {
                canvas.lineTo(i, y);
                drawn = true;
            }
            if (span.lowPass && y == bottom)
                more = false;
        }
    }
    // A line leaves out its last pixel, which the next line starts from; the curve's last
    // line has no next one.
    if (drawn)
        canvas.point(canvas.currentX(), canvas.currentY());
    bandCurve.lift();
    return computed;
}

int DrawCurveColumns(Canvas &canvas, const CurveSpan &span, const Attenuation &attenDb, const QColor &colour)
{
    return DrawCurveColumns(
        canvas, span,
        [&attenDb](const double *w, double *db, int count) {
            for (int k = 0; k < count; ++k)
                db[k] = attenDb(w[k]);
        },
        colour, 1);
}

} // namespace graph
