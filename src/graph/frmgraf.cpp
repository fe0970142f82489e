#include "frmgraf.h"

#include "filter/attencurve.h"
#include "filter/eseries.h"
#include "filter/ladder.h"
#include "filter/numbers.h"
#include "graphcommon.h"
#include "model/designmodel.h"
#include "platform/appicon.h"
#include "plot.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace
{
int16_t toInt16(int v)
{
    return int16_t(std::clamp(v, -32768, 32767));
}

// The attenuation of a design at the cursor; NaN once the main dialog shows another order
// or filter type than the last calculation, so K is never read from a mix of the two.
double AttenuationNow(const model::DialogInputs &shown, const filter::Design *design, double w)
{
    if (!design || shown.type != design->info().type || shown.order != design->order())
        return std::numeric_limits<double>::quiet_NaN();
    return filter::AttenDb(*design, w);
}

bool IsBand(filter::FilterType type)
{
    return type == filter::FilterType::BandPass || type == filter::FilterType::BandStop;
}

// A loss that may fall back within the depth after passing it: a band's, and an elliptic
// stop band's lobes between its zeros.
bool ReturnsWithinDepth(const filter::DesignInfo &info)
{
    return IsBand(info.type) || info.response == filter::ResponseType::Elliptic;
}

// The standard-value ladder of the current design in the chosen series; nothing while the
// calculated values are chosen.
std::optional<filter::Design> StandardNow(const model::DesignModel &model)
{
    const filter::DesignPtr design = model.design();
    const filter::Series series = model.series();
    if (!design || series == filter::Series::Calculated)
        return std::nullopt;
    return filter::StandardDesign(*design, series);
}

// "-1 дБ", "-∞ дБ", or "дБ" alone when there is no value.
QString ReadoutText(double a)
{
    if (std::isinf(a))
        return QStringLiteral("-∞ дБ"); // no power reaches the load
    if (std::isnan(a))
        return QStringLiteral("дБ");
    const double value = -filter::RoundDecimals(a, 3) + 0.0; // + 0.0: no "-0"
    return filter::NumberText(value) + QStringLiteral(" дБ");
}

// f in Hz written in a unit: MHz, kHz or Hz.
double InUnit(double hz, int16_t unit)
{
    return hz * std::pow(10.0, 3 * unit - 6);
}
} // namespace

frmGraf::frmGraf(model::DesignModel &model)
    : Form(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_model(model), m_state(model.m_plotState)
{
    setWindowTitle(QStringLiteral("График коэфф. передачи от частоты"));
    twips::Move(this, 60, 345);
    resize(twips::ToPixels(6750), twips::ToPixels(3900));
    setAttribute(Qt::WA_OpaquePaintEvent); // paintEvent covers everything with the image
    setMouseTracking(true);                // the pointer changes near the cursor line
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    QFont imageFont = font();
    imageFont.setStyleStrategy(QFont::NoAntialias);
    m_canvas.setFont(imageFont);

    const QColor systemWindow = QApplication::palette().color(QPalette::Base);
    const QColor entry(255, 255, 192); // &H00C0FFFF&
    auto label = [this](const QString &caption, QRect r, const QColor &colour) {
        auto *l = new QLabel(caption, this);
        l->setGeometry(r);
        graph::SetBackColour(l, colour);
        return l;
    };
    Label1 = label(QStringLiteral("F="), twips::RectToPixels(480, 30, 255, 255), systemWindow);
    Text_F = new QLineEdit(this);
    Text_F->setGeometry(twips::RectToPixels(720, 0, 1575, 315));
    Text_F->setAccessibleName(QStringLiteral("F="));
    graph::SetBackColour(Text_F, entry);
    ComboK = new QComboBox(this);
    ComboK->addItems(filter::UnitNames());
    ComboK->setGeometry(twips::RectToPixels(2280, 0, 735, 315));
    ComboK->setAccessibleName(QStringLiteral("Единицы частоты"));
    graph::SetBackColour(ComboK, entry);
    Label2 = label(QStringLiteral("K пер.="), twips::RectToPixels(3240, 0, 615, 255), systemWindow);
    Label3 = label(QStringLiteral("дБ"), twips::RectToPixels(3840, 0, 1215, 255), Qt::white);
    LabelStd = label(QString(), twips::RectToPixels(5100, 0, 1575, 255), Qt::white);
    QPalette green = LabelStd->palette();
    green.setColor(QPalette::WindowText, graph::StandardCurveColour);
    LabelStd->setPalette(green);
    LabelStd->hide();
    Label1->setBuddy(Text_F);
    setTabOrder(Text_F, ComboK);

    mnuForm = new QMenu(QStringLiteral("Форма"), this);
    mnuRef = mnuForm->addAction(QStringLiteral("Обновить"));

    Timer1.setInterval(50);
    SetPopupKeys([this] { mnuForm->popup(mapToGlobal(QPoint(int(std::nearbyint(m_lineX)), graph::TopY))); });

    connect(&Timer1, &QTimer::timeout, this, &frmGraf::Timer1_Timer);
    connect(mnuRef, &QAction::triggered, this, &frmGraf::mnuRef_Click);
    connect(mnuForm->addAction(QStringLiteral("Анализ…")), &QAction::triggered, this,
            [this] { m_model.requestAnalysis(); });
    connect(Text_F, &QLineEdit::returnPressed, this, &frmGraf::Text_F_Enter);
    connect(ComboK, &QComboBox::currentIndexChanged, this, &frmGraf::ComboK_Click);
    connect(&m_model, &model::DesignModel::seriesChanged, this, &frmGraf::RedrawShown);
    connect(&m_model, &model::DesignModel::maskChanged, this, &frmGraf::RedrawShown);
    connect(&m_model, &model::DesignModel::inputsValidChanged, this, &frmGraf::SetRefreshEnabled);
    NameControls({{Label1, "Label1"},
                  {Label2, "Label2"},
                  {Label3, "Label3"},
                  {LabelStd, "LabelStd"},
                  {Text_F, "Text_F"},
                  {ComboK, "ComboK"},
                  {mnuForm, "mnuForm"},
                  {mnuRef, "mnuRef"}});
}

void frmGraf::Load()
{
    m_model.setGraphOpen(true);
    if (m_model.dialogOpen())
        setWindowIcon(AppIcon());
    m_model.requestPlacement(model::Placement::Graph);
    m_arrangeOnFrame = true;
    m_canvas.setPixelScale();
    FitCanvas();
    if (const auto shown = m_model.dialogInputs()) {
        // The cursor starts at the cut-off, or at a band's centre.
        Text_F->setText(shown->band() ? shown->centerText : shown->cutoffText);
        m_state.unitF = shown->band() ? shown->bandUnit : shown->cutoffUnit;
        {
            const QSignalBlocker quiet(ComboK);
            ComboK->setCurrentIndex(m_state.unitF);
        }
        ComboK_Click(); // as setting the index does: the text is rewritten in its own unit
    }
    m_lineY1 = graph::TopY;
}

void frmGraf::Show()
{
    Form::Show();
    // An active window gets no new activation, and a window manager may refuse one: the
    // tag is consumed once, by whichever comes first.
    if (isActiveWindow())
        Handshake();
    else
        QTimer::singleShot(0, this, &frmGraf::Handshake);
}

void frmGraf::Activate()
{
    Handshake();
}

void frmGraf::Handshake()
{
    if (!m_model.dialogOpen() || !m_model.takePlotRequest())
        return; // the user activated the window: nothing to draw
    Timer1.stop();
    m_state.ticks = 0;
    DrawCurve();
}

void frmGraf::SetRefreshEnabled(bool enabled)
{
    mnuRef->setEnabled(enabled);
}

void frmGraf::Framed()
{
    // The arrangement at load counted a frame the window manager had not yet given; once
    // the real one is known the windows are arranged again, by their outer rectangles.
    if (std::exchange(m_arrangeOnFrame, false))
        m_model.requestPlacement(model::Placement::Graph);
}

void frmGraf::showEvent(QShowEvent *event)
{
    Form::showEvent(event);
    // For the window manager only, so that the program's own sizes stay as they are: the
    // controls and one division of the scale stay visible.
    if (QWindow *window = windowHandle()) {
        const int16_t fs = FontSize();
        window->setMinimumSize(
            QSize(twips::ToPixels(3840 + 1215), graph::TopY + fs / 2 + graph::DivisionStep(fs) + 1));
    }
}

void frmGraf::FitCanvas()
{
    // The image is as large as the screen, so that shrinking and growing the window keeps
    // the plot; a window larger than that starts a larger, empty image. It has the window's
    // device pixel ratio.
    QSize want = size();
    if (const QScreen *s = screen())
        want = want.expandedTo(s->virtualSize());
    const qreal ratio = devicePixelRatioF();
    if (ratio != m_canvas.devicePixelRatio()) {
        m_canvas.setDevicePixelRatio(ratio);
        m_canvas.resize(want);
    } else if (m_canvas.size().width() < want.width() || m_canvas.size().height() < want.height()) {
        m_canvas.resize(want.expandedTo(m_canvas.size()));
    }
}

int16_t frmGraf::FontSize() const
{
    const double points = font().pointSizeF();
    return points > 0 ? toInt16(int(std::nearbyint(points))) : int16_t(8);
}

void frmGraf::resizeEvent(QResizeEvent *event)
{
    Form::resizeEvent(event);
    FitCanvas();
    if (!mnuRef->isEnabled())
        return; // invalid design inputs: the plot stays as it is
    if (m_state.plotted) {
        m_state.ticks = 0;
        if (!Timer1.isActive())
            Timer1.start(); // a pending redraw is not restarted, only its count
    }
    m_lineY2 = height() - 1;
    update();
}

void frmGraf::Timer1_Timer()
{
    ++m_state.ticks;
    if (m_state.ticks == 2) {
        Timer1.stop();
        m_state.ticks = 0;
        // Inputs that turned invalid since the resize: the plot stays as it was drawn.
        if (!mnuRef->isEnabled())
            return;
        RecalculateAndDraw();
    }
}

void frmGraf::mnuRef_Click()
{
    RecalculateAndDraw();
}

void frmGraf::RecalculateAndDraw()
{
    if (!m_model.recalculate()) {
        const QString refusal = m_model.refusal();
        ShowMessage(refusal.isEmpty() ? model::CalculationImpossibleText() : refusal);
        return;
    }
    DrawCurve();
}

void frmGraf::ShowMessage(const QString &text)
{
    m_canvas.clear();
    m_canvas.setForeColor(Qt::black);
    m_canvas.setCurrent(graph::AxisX, graph::TopY + 4);
    m_canvas.print(text);
}

void frmGraf::RedrawShown()
{
    // A plot on the screen follows the series and the mask at once; one still to come reads them then.
    if (m_state.plotted && m_model.dialogOpen())
        DrawCurve();
}

void frmGraf::DrawCurve()
{
    const auto shown = m_model.dialogInputs();
    if (!shown)
        return;
    const filter::DesignPtr design = m_model.design();
    const bool lowPass = design ? design->lowPass() : shown->lowPass;
    m_state.rightX = toInt16(width() - 1);
    const auto depth = m_model.graphDepth();
    const auto range = m_model.graphRange();
    const double wFrom = range ? filter::Omega(range->from, range->fromUnit) : 0;
    const double wTo = range ? filter::Omega(range->to, range->toUnit) : 0;
    Canvas::Pass pass(m_canvas); // one painter for the scale, the curve and any message
    if (m_state.plotted)
        m_canvas.clear();
    ++m_redraws;

    // What the plot cannot be drawn from is said in the plot area instead.
    if (!depth) {
        ShowMessage(QStringLiteral("Глубина графика должна быть числом больше 0"));
    } else if (!range || !std::isfinite(wFrom) || !std::isfinite(wTo)) {
        ShowMessage(QStringLiteral("Диапазон частот графика задан не числами"));
    } else {
        // One column only: every column is the From frequency.
        const double dw = m_state.rightX > graph::AxisX ? (wTo - wFrom) / (m_state.rightX - graph::AxisX) : 0;
        m_state.bottomY = toInt16(height() - 1);
        const auto plotHeight =
            graph::DrawAxes(m_canvas, m_state.rightX, m_state.bottomY, FontSize(), *depth);
        // Too short for one division: no scale, and no curve on a scale that is not there.
        if (plotHeight) {
            m_state.plotHeight = *plotHeight;
            m_state.bottomY = int16_t(m_state.plotHeight + graph::TopY);
            graph::CurveSpan span;
            span.lowPass = lowPass;
            span.band = design && ReturnsWithinDepth(design->info());
            span.rightX = m_state.rightX;
            span.plotHeight = m_state.plotHeight;
            span.depth = *depth;
            span.wFrom = wFrom;
            span.dw = dw;
            // Whole blocks of columns through the kernel, AttenDb's values bit for bit.
            const auto curveOf = [](const filter::Design &d) {
                return [&d](const double *w, double *db, int count) {
                    filter::AttenDbBlock(d, w, db, size_t(count));
                };
            };
            const auto &mask = m_model.mask();
            if (mask && design && design->info().type == mask->type)
                graph::DrawMask(m_canvas, span, filter::MaskBoxes(*mask));
            if (const auto standard = StandardNow(m_model))
                graph::DrawCurveColumns(m_canvas, span, curveOf(*standard), graph::StandardCurveColour);
            if (design)
                graph::DrawCurveColumns(m_canvas, span, curveOf(*design));
        }
    }
    SetCursor(0);
    m_state.plotted = true;
    update();
}

void frmGraf::SetCursor(double x)
{
    const auto shown = m_model.dialogInputs();
    if (!shown)
        return;
    const auto range = m_model.graphRange();
    const double fFrom = range ? filter::FreqHz(range->from, range->fromUnit) : 0;
    const double span = range ? filter::FreqHz(range->to, range->toUnit) - fFrom : 0;
    const int16_t unit = graph::UnitIndex(ComboK);
    const int columns = m_state.rightX - graph::AxisX;
    if (x != 0) {
        if (!range)
            return; // no range to map the column onto
        const double f = columns > 0 ? (x - graph::AxisX) * span / columns + fFrom : fFrom;
        Text_F->setText(filter::NumberText(filter::RoundDecimals(InUnit(f, unit), 3)));
    } else {
        x = m_lineX; // a text or a range that is not a number leaves the line where it is
        const auto typed = filter::LocaleNumber(Text_F->text());
        if (typed && range) {
            const double f = filter::FreqHz(*typed, unit);
            // An empty range has no column per frequency: the line goes to its left end.
            const double column = span != 0 ? graph::AxisX + columns * (f - fFrom) / span : graph::AxisX;
            if (!std::isnan(column))
                x = column;
            if (x < graph::AxisX)
                x = graph::AxisX;
            if (x > m_state.rightX)
                x = m_state.rightX;
        }
    }
    m_lineX = x;

    // K belongs to the frequency as the box shows it.
    const auto typed = filter::LocaleNumber(Text_F->text());
    const double w = typed ? filter::Omega(*typed, unit) : std::numeric_limits<double>::quiet_NaN();
    Label3->setText(ReadoutText(AttenuationNow(*shown, m_model.design().get(), w)));
    const auto standard = StandardNow(m_model);
    if (standard)
        LabelStd->setText(filter::SeriesName(m_model.series()) + QStringLiteral(": ") +
                          ReadoutText(AttenuationNow(*shown, &*standard, w)));
    LabelStd->setVisible(standard.has_value());
    update();
}

void frmGraf::Text_F_Enter()
{
    SetCursor(0);
}

void frmGraf::ComboK_Click()
{
    const int16_t unit = graph::UnitIndex(ComboK);
    // A text that is not a number stays as typed; only its unit changes.
    if (const auto shown = filter::LocaleNumber(Text_F->text()))
        Text_F->setText(filter::NumberText(InUnit(filter::FreqHz(*shown, m_state.unitF), unit)));
    m_state.unitF = unit;
    if (QApplication::focusWidget() == ComboK)
        Text_F->setFocus();
}

void frmGraf::MouseAt(Qt::MouseButtons buttons, QPointF at)
{
    const double x = at.x();
    const double y = at.y();
    const double xc = x < graph::AxisX ? graph::AxisX : x > m_state.rightX ? m_state.rightX : x;
    if (buttons == Qt::LeftButton && y >= graph::TopY && x >= graph::AxisX)
        SetCursor(xc);
    if (m_lineX - 3 < x && x < m_lineX + 3 && y >= graph::TopY)
        setCursor(Qt::SizeHorCursor);
    else
        unsetCursor();
}

void frmGraf::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        MouseAt(event->buttons(), event->position());
}

void frmGraf::mouseMoveEvent(QMouseEvent *event)
{
    MouseAt(event->buttons(), event->position());
}

void frmGraf::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton)
        mnuForm->popup(event->globalPosition().toPoint());
}

void frmGraf::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const QRect r = event->rect();
    const qreal k = m_canvas.devicePixelRatio(); // the image's pixels are device pixels
    painter.drawImage(QRectF(r), m_canvas.image(), QRectF(QPointF(r.topLeft()) * k, QSizeF(r.size()) * k));
    // The cursor line inverts what lies under it, one pixel on, one off.
    QPen dotted(Qt::white, 0);
    dotted.setDashPattern({1, 1});
    painter.setPen(dotted);
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    const int x = int(std::nearbyint(m_lineX));
    painter.drawLine(x, m_lineY1, x, m_lineY2);
}

void frmGraf::UnloadHandler()
{
    m_state.plotted = false;
    Timer1.stop();
    m_model.setGraphOpen(false); // the range window takes the automatic range again
}
