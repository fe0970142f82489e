// One analysis chart offscreen: the labels its axes really draw at three zoom depths (round
// steps, at most four significant digits, no exponent), the floors of dB and VSWR axes, the
// labels of a logarithmic axis, and each quantity's colour and line in the plot and the legend.
#include "analysis/chartview.h"
#include "analysis/ticks.h"
#include "designs.h"
#include "filter/response.h"

#include <QAreaSeries>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace
{

struct Label {
    double at; // along its axis, in scene coordinates
    QString text;
};

struct AxisLabels {
    QStringList bottom, left, right;
};

// The numbers drawn around the plot, as the user sees them: hidden and transparent text left out.
AxisLabels labelsOf(analysis::ChartView &view)
{
    QChart *c = view.chart();
    const QRectF plot = c->mapRectToScene(c->plotArea());
    std::vector<Label> bottom, left, right;
    for (QGraphicsItem *item : view.scene()->items()) {
        QString text;
        if (auto *t = dynamic_cast<QGraphicsTextItem *>(item)) {
            if (t->defaultTextColor().alpha() == 0)
                continue;
            text = t->toPlainText();
        } else if (auto *s = dynamic_cast<QGraphicsSimpleTextItem *>(item)) {
            if (s->brush().color().alpha() == 0 || s->brush().style() == Qt::NoBrush)
                continue;
            text = s->text();
        } else {
            continue;
        }
        bool number = false;
        QLocale().toDouble(text, &number);
        if (!item->isVisible() || !number)
            continue; // titles, legend
        const QPointF centre = item->sceneBoundingRect().center();
        if (centre.y() > plot.bottom())
            bottom.push_back({centre.x(), text});
        else if (centre.x() < plot.left())
            left.push_back({-centre.y(), text});
        else if (centre.x() > plot.right())
            right.push_back({-centre.y(), text});
    }
    auto sorted = [](std::vector<Label> labels) {
        std::sort(labels.begin(), labels.end(), [](const Label &a, const Label &b) { return a.at < b.at; });
        QStringList texts;
        for (const Label &l : labels)
            texts << l.text;
        return texts;
    };
    return {sorted(bottom), sorted(left), sorted(right)};
}

int significantDigits(QString text)
{
    text.remove(QLocale().negativeSign());
    const bool fraction = text.contains(QLocale().decimalPoint());
    text.remove(QLocale().decimalPoint());
    while (text.startsWith(u'0'))
        text.remove(0, 1);
    if (!fraction)
        while (text.endsWith(u'0'))
            text.chop(1);
    return int(text.size());
}

// At least two labels, increasing, no exponent, four digits at most; a linear axis's labels
// one round step apart.
void checkLabels(const QStringList &labels, bool linear)
{
    const QString all = labels.join(QStringLiteral(" | "));
    QVERIFY2(labels.size() >= 2, qPrintable(all));
    std::vector<double> values;
    for (const QString &text : labels) {
        QVERIFY2(!text.contains(u'e', Qt::CaseInsensitive), qPrintable(all));
        QVERIFY2(significantDigits(text) <= 4, qPrintable(all));
        values.push_back(QLocale().toDouble(text));
    }
    for (size_t i = 1; i < values.size(); ++i)
        QVERIFY2(values[i] > values[i - 1], qPrintable(all));
    if (!linear)
        return;
    const double step = values[1] - values[0];
    for (size_t i = 2; i < values.size(); ++i)
        QVERIFY2(std::fabs(values[i] - values[i - 1] - step) < 1e-6 * step, qPrintable(all));
    const double mantissa = step / std::pow(10.0, std::floor(std::log10(step) + 1e-9));
    QVERIFY2(std::fabs(mantissa - 1) < 1e-6 || std::fabs(mantissa - 2) < 1e-6 ||
                 std::fabs(mantissa - 5) < 1e-6,
             qPrintable(all));
}

QValueAxis *axisAt(QChart *c, Qt::Alignment where)
{
    const QList<QAbstractAxis *> axes = c->axes(where == Qt::AlignBottom ? Qt::Horizontal : Qt::Vertical);
    for (QAbstractAxis *a : axes)
        if (a->alignment() == where)
            return qobject_cast<QValueAxis *>(a);
    return nullptr;
}

// The legend's pixels of one colour on the row where it has most, and the stretch they span.
struct Run {
    int pixels = 0, width = 0;
};
Run legendRun(analysis::ChartView &view, const QColor &colour)
{
    QChart *c = view.chart();
    const QImage image = view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect legend =
        view.mapFromScene(c->mapRectToScene(c->legend()->geometry())).boundingRect() & image.rect();
    Run best;
    for (int y = legend.top(); y <= legend.bottom(); ++y) {
        int count = 0, first = -1, last = -1;
        for (int x = legend.left(); x <= legend.right(); ++x)
            if (image.pixel(x, y) == colour.rgb()) {
                ++count;
                first = first < 0 ? x : first;
                last = x;
            }
        if (count > best.pixels)
            best = {count, last - first + 1};
    }
    return best;
}

std::vector<analysis::Named> designs()
{
    const filter::Design d = analysistest::make(5, true, false, 0.5f);
    const filter::Design s = analysistest::make(5, true, false, 1.0f); // a nearby twin as the "standard" one
    const std::vector<double> hz = filter::FrequencyGrid(150, 30000, 1001, false);
    return {{QStringLiteral("расчётные"), filter::ComputeResponse(d, hz)},
            {QStringLiteral("E24"), filter::ComputeResponse(s, hz)}};
}

void settle()
{
    QTest::qWait(50); // the chart lays its axes out on a posted event
}

} // namespace

class tst_chartview : public QObject
{
    Q_OBJECT
    std::unique_ptr<analysis::ChartView> m_view;

    analysis::ChartView &shown(const analysis::ViewData &v, double from, double to, bool log)
    {
        m_view = std::make_unique<analysis::ChartView>();
        m_view->resize(1000, 620);
        m_view->show();
        [&] { QVERIFY(QTest::qWaitForWindowExposed(m_view.get())); }();
        m_view->Show(v, from, to, log);
        settle();
        return *m_view;
    }

    // The rubber band's zoom into a part of the plot area, given as fractions of it.
    void zoom(double x, double y, double w, double h)
    {
        QChart *c = m_view->chart();
        const QRectF a = c->plotArea();
        c->zoomIn(QRectF(a.left() + x * a.width(), a.top() + y * a.height(), w * a.width(), h * a.height()));
        settle();
    }

  private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia)); }
    void cleanup() { m_view.reset(); }

    // Whole range, a quarter, and far past four digits (held at the fourth) on every axis.
    void labelsAtThreeZooms_data()
    {
        QTest::addColumn<int>("view");
        QTest::newRow("attenuation") << 0;
        QTest::newRow("match") << 1;
        QTest::newRow("phase and delay") << 2;
    }
    void labelsAtThreeZooms()
    {
        QFETCH(int, view);
        const auto all = designs();
        const analysis::ViewData v = view == 0   ? analysis::AttenuationView(all)
                                     : view == 1 ? analysis::MatchView(all)
                                                 : analysis::PhaseView(all);
        analysis::ChartView &chart = shown(v, 150, 30000, false);
        const bool twoAxes = view > 0;
        auto check = [&](const char *depth) {
            const AxisLabels l = labelsOf(chart);
            const QByteArray where = QByteArray(depth) + " bottom";
            [&] { checkLabels(l.bottom, true); }();
            QVERIFY2(!QTest::currentTestFailed(), where.constData());
            [&] { checkLabels(l.left, true); }();
            QVERIFY2(!QTest::currentTestFailed(), depth);
            if (twoAxes) {
                [&] { checkLabels(l.right, true); }();
                QVERIFY2(!QTest::currentTestFailed(), depth);
            }
        };
        const AxisLabels whole = labelsOf(chart);
        QCOMPARE(whole.bottom, (QStringList{"5", "10", "15", "20", "25", "30"}));
        check("whole");
        zoom(0.4, 0.3, 0.25, 0.25);
        check("quarter");
        QValueAxis *x = axisAt(chart.chart(), Qt::AlignBottom);
        QVERIFY(x->max() - x->min() < 10);
        for (int i = 0; i < 8; ++i)
            zoom(0.5, 0.5, 0.01, 0.01);
        check("deep");
        // held where a fifth digit would be needed, not shrunk further
        QVERIFY(x->max() - x->min() >= analysis::MinimumSpan(x->min(), x->max()) * (1 - 1e-9));
        QVERIFY(x->max() - x->min() < 0.1);
    }

    // A zoom reaching under the plot stops at 0 dB and at a VSWR of 1.
    void floors()
    {
        analysis::ChartView &chart = shown(analysis::MatchView(designs()), 150, 30000, false);
        QValueAxis *left = axisAt(chart.chart(), Qt::AlignLeft);
        QValueAxis *right = axisAt(chart.chart(), Qt::AlignRight);
        QCOMPARE(left->min(), 0.0);
        QCOMPARE(right->min(), 1.0);
        QCOMPARE(QLocale().toDouble(labelsOf(chart).right.value(0)), 1.0);
        zoom(0.1, 0.8, 0.2, 0.4); // half of it below the bottom edge
        QCOMPARE(left->min(), 0.0);
        QCOMPARE(right->min(), 1.0);
        QVERIFY(left->max() < 60 && right->max() < 10);
        const AxisLabels l = labelsOf(chart);
        QCOMPARE(l.left.value(0), QStringLiteral("0"));
        QCOMPARE(QLocale().toDouble(l.right.value(0)), 1.0);
        checkLabels(l.right, true);
    }

    // Attenuation whose values only dip under 0 by rounding starts at 0; a real value below 0
    // takes the axis down to a round number under it.
    void dbAxisBelowZeroOnlyForAValue_data()
    {
        QTest::addColumn<double>("dip");
        QTest::addColumn<double>("axisMin");
        QTest::newRow("rounding") << -1e-15 << 0.0;
        QTest::newRow("a value") << -3.2 << -10.0;
    }
    void dbAxisBelowZeroOnlyForAValue()
    {
        QFETCH(double, dip);
        QFETCH(double, axisMin);
        analysis::ViewData v;
        v.leftTitle = QStringLiteral("Затухание, дБ");
        v.hz = {1000, 2000, 3000};
        v.curves.push_back({QStringLiteral("Затухание, дБ — расчётные"), {dip, 10, 40}});
        analysis::ChartView &chart = shown(v, 1000, 3000, false);
        QCOMPARE(axisAt(chart.chart(), Qt::AlignLeft)->min(), axisMin);
        checkLabels(labelsOf(chart).left, true);
    }

    // 1-2-5 and both ends over the whole range, within one decade and far past four digits.
    void logarithmicLabels()
    {
        analysis::ChartView &chart = shown(analysis::AttenuationView(designs()), 150, 30000, true);
        QVERIFY(qobject_cast<QLogValueAxis *>(chart.chart()->axes(Qt::Horizontal).value(0)));
        QCOMPARE(labelsOf(chart).bottom,
                 (QStringList{"0,15", "0,2", "0,5", "1", "2", "5", "10", "20", "30"}));
        zoom(0.62, 0.3, 0.13, 0.3); // within one decade, ends not round
        auto *x = qobject_cast<QLogValueAxis *>(chart.chart()->axes(Qt::Horizontal).value(0));
        QVERIFY(x->max() / x->min() < 10);
        const QStringList labels = labelsOf(chart).bottom;
        checkLabels(labels, false);
        QVERIFY2(labels.size() >= 4, qPrintable(labels.join(u' ')));
        QCOMPARE(labels.first(), analysis::TickText(x->min()));
        QCOMPARE(labels.last(), analysis::TickText(x->max()));
        for (int i = 0; i < 8; ++i)
            zoom(0.5, 0.5, 0.01, 0.01);
        checkLabels(labelsOf(chart).bottom, false); // held at the fourth digit, ends apart
        chart.ResetZoom();
        settle();
        QCOMPARE(labelsOf(chart).bottom.size(), 9);
    }

    // Each quantity keeps its colour; the standard twin has the same hue, darker and dashed; the
    // legend shows each series' own line.
    // The mask an order was chosen for is shaded in its own purple beside the yield's red.
    void orderMaskHasItsOwnColour()
    {
        analysis::ChartView &chart = shown(analysis::AttenuationView(designs()), 150, 30000, false);
        chart.SetMasks({{1000, 5000, 5, 15}, {15000, 25000, 5, 15, true}});
        settle();
        const QImage image = chart.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        struct Tints {
            int purple = 0, red = 0, all = 0;
        };
        const auto tints = [&](double fromHz, double toHz) {
            Tints t;
            for (int x = chart.ColumnOf(fromHz) + 3; x <= chart.ColumnOf(toHz) - 3; ++x)
                for (int y = chart.RowOf(15) + 3; y <= chart.RowOf(5) - 3; ++y) {
                    const QColor c = image.pixelColor(x, y);
                    t.purple += c.red() > c.green() + 15 && c.blue() > c.green() + 15;
                    t.red += c.red() > c.green() + 15 && std::abs(c.blue() - c.green()) < 6;
                    ++t.all;
                }
            return t;
        };
        const Tints yield = tints(1000, 5000), order = tints(15000, 25000);
        QVERIFY(yield.all > 100 && order.all > 100);
        QVERIFY(yield.red > yield.all * 8 / 10 && yield.purple == 0);
        QVERIFY(order.purple > order.all * 8 / 10 && order.red == 0);
    }

    void colours()
    {
        const auto all = designs();
        using analysis::Quantity;
        using analysis::Variant;
        struct Expected {
            Quantity quantity;
            Variant variant;
        };
        const std::vector<std::pair<analysis::ViewData, std::vector<Expected>>> views{
            {analysis::AttenuationView(all),
             {{Quantity::Loss, Variant::Calculated}, {Quantity::Loss, Variant::Standard}}},
            {analysis::MatchView(all),
             {{Quantity::ReturnLoss, Variant::Calculated},
              {Quantity::Vswr, Variant::Calculated},
              {Quantity::ReturnLoss, Variant::Standard},
              {Quantity::Vswr, Variant::Standard}}},
            {analysis::PhaseView(all),
             {{Quantity::Phase, Variant::Calculated},
              {Quantity::Delay, Variant::Calculated},
              {Quantity::Phase, Variant::Standard},
              {Quantity::Delay, Variant::Standard}}}};
        QSet<QRgb> hues;
        for (const auto &[v, expected] : views) {
            analysis::ChartView &chart = shown(v, 150, 30000, false);
            QCOMPARE(chart.chart()->legend()->markerShape(), QLegend::MarkerShapeFromSeries);
            const QList<QAbstractSeries *> series = chart.chart()->series();
            QCOMPARE(series.size(), qsizetype(expected.size()));
            for (qsizetype i = 0; i < series.size(); ++i) {
                auto *line = qobject_cast<QLineSeries *>(series[i]);
                QVERIFY(line);
                const analysis::CurveStyle style =
                    analysis::StyleOf(expected[size_t(i)].quantity, expected[size_t(i)].variant);
                QCOMPARE(line->pen().color(), style.colour);
                QCOMPARE(line->pen().style(), style.line);
                const QLegendMarker *marker = chart.chart()->legend()->markers(line).value(0);
                QVERIFY(marker);
                QCOMPARE(marker->brush().color(), style.colour);
                // the marker is a piece of the line: unbroken for a solid line, with gaps for a dashed one
                const Run run = legendRun(chart, style.colour);
                QVERIFY2(run.pixels >= 6, qPrintable(style.colour.name()));
                if (style.line == Qt::SolidLine)
                    QCOMPARE(run.pixels, run.width);
                else
                    QVERIFY2(run.pixels < run.width * 0.85,
                             qPrintable(QStringLiteral("%1 of %2").arg(run.pixels).arg(run.width)));
                if (expected[size_t(i)].variant == Variant::Calculated)
                    hues.insert(style.colour.rgb());
            }
        }
        QCOMPARE(hues.size(), 5); // five quantities, five colours
        for (Quantity q :
             {Quantity::Loss, Quantity::ReturnLoss, Quantity::Vswr, Quantity::Phase, Quantity::Delay}) {
            const QColor calculated = analysis::StyleOf(q, Variant::Calculated).colour;
            const QColor standard = analysis::StyleOf(q, Variant::Standard).colour;
            QVERIFY(std::abs(calculated.hslHue() - standard.hslHue()) <= 2);
            QVERIFY(standard.lightness() < calculated.lightness());
            QCOMPARE(analysis::StyleOf(q, Variant::Lossy).line, Qt::DotLine);
            QCOMPARE(analysis::StyleOf(q, Variant::Lossy).colour.hslHue(), calculated.hslHue());
        }
        // the tolerance tab draws loss in the loss colour
        filter::ToleranceResult run;
        run.hz = {150, 15000, 30000};
        run.median = run.low5 = run.high95 = run.min = run.max = {0, 1, 40};
        analysis::ChartView &chart =
            shown(analysis::ToleranceView({{QStringLiteral("расчётные"), run}}), 150, 30000, false);
        auto *median = qobject_cast<QLineSeries *>(chart.chart()->series().value(0));
        QVERIFY(median);
        QCOMPARE(median->pen().color(), analysis::StyleOf(Quantity::Loss, Variant::Calculated).colour);
    }
};

QTEST_MAIN(tst_chartview)
#include "tst_chartview.moc"
