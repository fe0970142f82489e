/*
 * Builds and drives the component values window. Load takes the model's design and series, lays
 * the drawing out, sizes the window to it and draws into the Canvas image, which paintEvent only
 * copies to the screen. DrawSchematic has two paths: a classic ladder walked glyph by glyph with
 * its labels, or a branch-drawn design laid out by LayOutBranches with its label lines and wrapped
 * notes. Scrolling, a series change, a new frame and a forced resize all clear the canvas and call
 * DrawSchematic again, which also rebuilds m_labelAreas for the tool tips. ShowSeries must run
 * before LayOutBranches, and LayOutBranches before SizeToSchematic, because each reads what the
 * one before it filled in.
 */
#include "frmpar.h"

#include "filter/ladder.h"
#include "filter/numbers.h"
#include "filter/valuetext.h"
#include "formats/designformats.h"
#include "formats/spiceformat.h"
#include "model/designmodel.h"
#include "platform/appicon.h"
#include "platform/privatefiles.h"
#include "platform/savedialog.h"
#include "platform/twips.h"
#include "scheme/exports.h"
#include "scheme/glyphs.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>
#include <QToolTip>
#include <QWindow>
#include <cmath>
#include <utility>

namespace
{
// The outer window height for a classic ladder; SizeToSchematic takes the frame height off it to
// get the client height.
constexpr int OuterHeight = 1995; // twips
constexpr int BarHeight = 255;    // twips
// Twips added to the schematic width when it is compared with the screen, and taken off the screen
// width when the notes' wrap width is bounded.
constexpr int FrameAllowance = 90;
constexpr float DefaultFontSize = 8.25f;
// The scroll step of a branch-drawn design; classic ladders scroll by their own pitch, as
// scrollPitch chooses.
constexpr int BranchScrollPitch = 60;
constexpr int BelowLowerRail = 9; // as the classic ladders' lower rail
// Pixels added below the last note line in the client height; half of it is left above the first
// note in DrawNotes.
constexpr int NoteMargin = 4;
// After the frame is known the window manager may still apply the first placement, made
// without it (openbox does about one start in seven): looked at again for a while.
constexpr int PlacementChecksMs[] = {50, 150, 400, 1000, 2000};

// An empty element array, so that currentLadder can build an order-0 ladder while there is no
// design.
const filter::IsIndArray NoElements;
// The notes wrap at the ladder's width, but not narrower than this, nor wider than the screen.
constexpr int NarrowestNotes = 420;

// Each line broken at blanks so that it fits width pixels; a word wider than that stands alone.
QStringList Wrapped(const QStringList &lines, const QFontMetrics &metrics, int width)
{
    // Words are added to the current output line while it still fits. For example, with "ab cd"
    // wider than width, "ab" is pushed, "cd" starts the next line, and the remainder is pushed at
    // the end.
    QStringList out;
    for (const QString &line : lines) {
        QString current;
        for (const QString &word : line.split(u' ')) {
            const QString longer = current.isEmpty() ? word : current + u' ' + word;
            // The check needs a non-empty current line, so a word too wide on its own starts a
            // line by itself instead of leaving an empty line before it.
            if (!current.isEmpty() && metrics.horizontalAdvance(longer) > width) {
                out << current;
                current = word;
            } else {
                current = longer;
            }
        }
        // The remainder is pushed whatever it holds, so each input line gives at least one output
        // line, and an empty input line gives an empty one.
        out << current;
    }
    return out;
}
} // namespace

frmPar::frmPar(model::DesignModel &model)
    : Form(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_model(model)
{
    setWindowTitle(QStringLiteral("Номиналы"));
    setAttribute(Qt::WA_OpaquePaintEvent);

    // The scroll bar starts with an empty range and hidden; SizeToSchematic places it, sets its
    // range and shows it only when the schematic is wider than the screen.
    HScroll1 = new QScrollBar(Qt::Horizontal, this);
    HScroll1->setGeometry(0, twips::ToPixels(1800), twips::ToPixels(4695), twips::ToPixels(BarHeight));
    HScroll1->setRange(0, 0);
    HScroll1->setSingleStep(1);
    HScroll1->setPageStep(1);
    HScroll1->hide();
    // Dragging, clicking and the keys handled in keyPressEvent all end here and redraw the view.
    connect(HScroll1, &QScrollBar::valueChanged, this, [this](int value) { HScroll1_Change(value); });

    LabelInp = new QLabel(QStringLiteral("Вход"), this);
    QFont bold = font();
    bold.setBold(true);
    LabelInp->setFont(bold);
    QPalette palette = LabelInp->palette();
    palette.setColor(QPalette::WindowText, Qt::red);
    palette.setColor(QPalette::Window, palette.color(QPalette::Base)); // the system's window colour
    LabelInp->setPalette(palette);
    LabelInp->setAutoFillBackground(true);
    LabelInp->setWordWrap(true);
    // Hidden until Load decides whether it is shown for the design.
    LabelInp->move(0, twips::ToPixels(960));
    LabelInp->adjustSize();
    LabelInp->hide();

    mnuForm = new QMenu(QStringLiteral("Form"), this);
    mnuS_P = mnuForm->addAction(QStringLiteral("Сохранить Рисунок"));
    mnuHTML = mnuForm->addAction(QStringLiteral("Параметры в таблицу HTML"));
    connect(mnuS_P, &QAction::triggered, this, [this] { mnuS_P_Click(); });
    connect(mnuHTML, &QAction::triggered, this, [this] { mnuHTML_Click(); });
    mnuSpice = mnuForm->addAction(QStringLiteral("Схема для SPICE"));
    connect(mnuSpice, &QAction::triggered, this, [this] { mnuSpice_Click(); });

    mnuForm->addSeparator();
    mnuSeries = mnuForm->addMenu(QStringLiteral("Стандартные номиналы"));
    mnuSeriesItems = new QActionGroup(this);
    mnuSeriesItems->setExclusive(true);
    // Item i stands for filter::Series(i), so the menu follows SeriesNames() order. An item only
    // tells the model; the model's seriesChanged signal then reaches SeriesChosen, which redraws.
    for (int i = 0; i < filter::SeriesNames().size(); ++i) {
        QAction *item = mnuSeries->addAction(filter::SeriesNames()[i]);
        item->setCheckable(true);
        mnuSeriesItems->addAction(item);
        connect(item, &QAction::triggered, this, [this, i] { m_model.setSeries(filter::Series(i)); });
    }
    // A default check; ShowSeries in Load then checks the item of the model's series.
    mnuSeriesItems->actions().first()->setChecked(true);
    connect(&m_model, &model::DesignModel::seriesChanged, this,
            [this](filter::Series s) { SeriesChosen(s); });
    connect(mnuForm->addAction(QStringLiteral("Анализ…")), &QAction::triggered, this,
            [this] { m_model.requestAnalysis(); });

    // Opens the pop-up menu at the window's centre when it is called for from the keyboard.
    SetPopupKeys([this] { ShowPopup(mapToGlobal(rect().center())); });

    // Every focus change in the application is seen here; UnloadWhenOtherWindowActive decides
    // whether this window closes.
    connect(qApp, &QGuiApplication::focusWindowChanged, this,
            [this](QWindow *focused) { UnloadWhenOtherWindowActive(focused); });
    NameControls({{HScroll1, "HScroll1"},
                  {LabelInp, "LabelInp"},
                  {mnuForm, "mnuForm"},
                  {mnuS_P, "mnuS_P"},
                  {mnuHTML, "mnuHTML"},
                  {mnuSpice, "mnuSpice"},
                  {mnuSeries, "mnuSeries"},
                  {mnuSeriesItems, "mnuSeriesItems"}});
}

bool frmPar::lowPass() const
{
    // Without a design the window draws and scrolls as a low-pass ladder.
    return m_design ? m_design->lowPass() : true;
}

scheme::Ladder frmPar::currentLadder(bool lowPass) const
{
    // Without a design an empty order-0 ladder is returned, so drawing, widths and scrolling still
    // have a ladder to work on.
    if (!m_design)
        return scheme::MakeLadder(0, lowPass, NoElements);
    return scheme::MakeLadder(m_design->order(), lowPass, m_design->isInd());
}

int frmPar::scrollPitch() const
{
    // ScrollMax and ScrollLeft both use this pitch; they must get the same one or the bar and the
    // view disagree.
    return drawsBranches() ? BranchScrollPitch : currentLadder(lowPass()).pitch();
}

std::vector<scheme::BranchLabelLine> frmPar::labelLinesOf(int branch) const
{
    // Reads the per-branch names and first part numbers that LayOutBranches fills, so it is only
    // valid after that for the current design; branch is not range-checked.
    return scheme::BranchLabelLines(shownDesign().branches()[size_t(branch)], m_inductorNames[size_t(branch)],
                                    m_capacitorNames[size_t(branch)], m_firstPart[size_t(branch)],
                                    [this](int16_t i) { return ValueLine(i); });
}

void frmPar::LayOutBranches()
{
    // All per-branch state is cleared first, so a classic design leaves these members empty.
    m_branchLadder = {};
    m_notes.clear();
    m_inductorNames.clear();
    m_capacitorNames.clear();
    m_firstPart.clear();
    if (!drawsBranches())
        return;
    const filter::Design &d = *m_design;
    int part = 1;
    for (const formats::BranchNames &names : formats::NamesOfBranches(d)) {
        m_inductorNames.push_back(names.inductor);
        m_capacitorNames.push_back(names.capacitor);
        m_firstPart.push_back(part);
        // Parts are numbered across branches by their non-empty names. For example, branches with
        // (L, C), (L only) and (C only) get first parts 1, 3 and 4.
        part += int(!names.inductor.isEmpty()) + int(!names.capacitor.isEmpty());
    }
    // Measured with the canvas font, so Load sets that font before calling this.
    const QFontMetrics metrics(m_canvas.font());
    std::vector<int> lineCounts;
    int labelWidth = 0;
    for (size_t b = 0; b < d.branches().size(); ++b) {
        const auto lines = labelLinesOf(int(b));
        lineCounts.push_back(int(lines.size()));
        for (const scheme::BranchLabelLine &line : lines)
            labelWidth = std::max(labelWidth, metrics.horizontalAdvance(line.text));
    }
    // A font given in pixels reports a point size of -1; DefaultFontSize is used then.
    const float pointSize = float(m_canvas.font().pointSizeF());
    m_branchLadder = scheme::LayBranches(
        d.branches(), [&lineCounts](int b) { return lineCounts[size_t(b)]; }, labelWidth,
        pointSize > 0 ? pointSize : DefaultFontSize);
    // The notes stay at the left of the view, so they are wrapped to fit the window.
    const int screen = twips::ToPixels(twips::ScreenSize().width() - FrameAllowance);
    // The notes wrap at the ladder's width past the left margin, raised to NarrowestNotes if
    // smaller; the screen bound is applied last, so on a narrow screen it wins over the floor.
    const int wrap = std::min(std::max(m_branchLadder.end - scheme::LeftMargin, NarrowestNotes),
                              screen - 2 * scheme::LeftMargin);
    // The notes describe shownDesign, so after a series change they give the standard parts; the
    // two resistances come from the design itself, rounded to two decimals.
    QStringList notes = formats::DesignNotes(shownDesign());
    notes << QStringLiteral("Rвх=%1 Ом, Rвых=%2 Ом")
                 .arg(filter::NumberText(filter::RoundDecimals(d.sourceOhms(), 2)),
                      filter::NumberText(filter::RoundDecimals(d.loadOhms(), 2)));
    m_notes = Wrapped(notes, metrics, wrap);
    int noteWidth = 0;
    for (const QString &note : m_notes)
        noteWidth = std::max(noteWidth, metrics.horizontalAdvance(note));
    // Replaces the classic width Load set: the branch ladder's width or the widest note line.
    SchemeWidth = scheme::BranchSchemeWidth(m_branchLadder, noteWidth);
}

scheme::View frmPar::view() const
{
    // The visible user-unit range and the rail height that VisibleGlyphs and VisibleLabels clip
    // against.
    return {m_canvas.scaleLeft(), m_canvas.scaleWidth(), RailY};
}

void frmPar::Load()
{
    m_design = m_model.design();
    m_series = m_model.series();
    ShowSeries();
    if (m_model.dialogOpen())
        setWindowIcon(AppIcon());
    QFont canvasFont = font();
    // LayOutBranches and every drawing step measure and print with this font, so it is set before
    // the layout.
    canvasFont.setStyleStrategy(QFont::NoAntialias);
    m_canvas.setFont(canvasFont);

    // The classic width is set first; LayOutBranches overrides it for a branch-drawn design.
    const scheme::Ladder ladder = currentLadder(lowPass());
    SchemeWidth = scheme::SchemeWidth(ladder);
    RailY = scheme::RailYPlain;
    LayOutBranches();

    // Sizing comes after the layout because it reads m_branchLadder and m_notes.
    SizeToSchematic();
    // A design drawn by its branches names both resistances in its notes.
    LabelInp->setVisible(m_design && !drawsBranches() && !m_design->butterworth() &&
                         filter::IsEven(m_design->order()));
    // Drawn now as well, so the window never shows an empty image before it is activated.
    DrawSchematic();
}

void frmPar::SizeToSchematic()
{
    const bool branches = drawsBranches();
    // A branch-drawn rail sits BelowLowerRail pixels above the ladder's rail height; a classic one
    // at the fixed RailYPlain.
    const int16_t plainRail =
        branches ? int16_t(m_branchLadder.railHeight + BelowLowerRail) : scheme::RailYPlain;
    RailY = plainRail;
    HScroll1->hide();
    // The client area is exactly the schematic; the outer width follows the real frame.
    winId(); // the platform window knows its frame, where the window system tells it early
    // The margins are null until the window is framed; then the frame measured by placement::Frame
    // stands in.
    QMargins margins = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    if (margins.isNull())
        margins = placement::Frame(this); // not framed yet: the frame of the other windows
    // Kept so that Framed can tell whether the real frame differs from the one this size counted.
    m_sizedFrame = margins;
    const QSize frame(margins.left() + margins.right(), margins.top() + margins.bottom());
    int clientWidth = int(SchemeWidth);
    // A design drawn by its branches is as tall as its drawing and notes need.
    int clientHeight = twips::ToPixels(OuterHeight) - frame.height();
    if (branches)
        clientHeight = plainRail + m_branchLadder.aboveRail +
                       int(std::ceil(m_notes.size() * m_branchLadder.lineStep)) + NoteMargin;
    int barTop = clientHeight;
    const int screenWidth = twips::ScreenSize().width();
    // When the schematic plus frame allowance is wider than the screen, the client is as wide as
    // the screen less the frame. The bar's strip is added at the bottom, and RailY rises by the
    // bar's height in pixels so that, in the y-up scale, the drawing clears the bar.
    if (int64_t(SchemeWidth) * twips::PerPixel + FrameAllowance > screenWidth) {
        clientWidth = twips::ToPixels(screenWidth) - frame.width();
        barTop = clientHeight;
        clientHeight += twips::ToPixels(BarHeight);
        HScroll1->show();
        RailY = int16_t(std::nearbyint(plainRail + double(BarHeight) / twips::PerPixel));
    }
    // Never below one pixel each way, even for an empty ladder or a frame larger than the outer
    // height.
    setFixedSize(std::max(clientWidth, 1), std::max(clientHeight, 1));
    HScroll1->setGeometry(0, barTop, width(), twips::ToPixels(BarHeight));
    PlaceBelowDialog();

    // The canvas follows the window's size and the screen's scale; the scroll range is worked out
    // only after SetUserScale, since it needs the new scale width.
    m_canvas.setDevicePixelRatio(devicePixelRatioF());
    m_canvas.resize(size());
    SetUserScale();
    m_scrollMax = scheme::ScrollMax(SchemeWidth, m_canvas.scaleWidth(), scrollPitch());
    // A schematic that fits gives a non-positive maximum; the range then stays 0 to 0.
    HScroll1->setRange(0, std::max<int>(m_scrollMax, 0));
}

void frmPar::PlaceBelowDialog()
{
    m_model.requestPlacement(model::Placement::ValuesWindow);
}

void frmPar::Framed()
{
    // The placement is requested again several times, up to 2 s later, and only while the window
    // is still shown.
    for (int ms : PlacementChecksMs)
        QTimer::singleShot(ms, this, [this] {
            if (isVisible())
                m_model.requestPlacement(model::Placement::ValuesWindowOverDialog);
        });
    // Placed again by the real frame, whatever the window manager did meanwhile; sized
    // again only when the frame differs from the one the size counted.
    if (placement::Frame(this) == m_sizedFrame) {
        PlaceBelowDialog();
        return;
    }
    // Scrolled back to the start before resizing, so the view's left edge and the bar's value
    // match the new range.
    m_canvas.setScaleLeft(0);
    HScroll1->setValue(0);
    SizeToSchematic();
    m_canvas.clear();
    DrawSchematic();
}

void frmPar::SetUserScale()
{
    // A y-up scale of one unit per pixel: the bottom pixel row is y 0 and the top row h-1. The
    // left edge is kept across it so the scroll position survives.
    const double left = m_canvas.scaleLeft();
    const int w = m_canvas.size().width();
    const int h = m_canvas.size().height();
    m_canvas.setUserScale(0, h - 1, w - 1, 0);
    m_canvas.setScaleLeft(left);
}

void frmPar::DrawLowPass()
{
    DrawWalk(true);
}
void frmPar::DrawHighPass()
{
    DrawWalk(false);
}

void frmPar::DrawWalk(bool lowPass)
{
    // Only glyphs inside the view are drawn; the Port glyph is drawn for the filter's direction.
    const scheme::Ladder ladder = currentLadder(lowPass);
    const int32_t y = RailY;
    for (const scheme::Glyph &g : scheme::VisibleGlyphs(ladder, view())) {
        switch (g.kind) {
        case scheme::GlyphKind::Port:
            scheme::DrawPort(m_canvas, g.x, y, lowPass);
            break;
        case scheme::GlyphKind::SeriesL:
            scheme::DrawSeriesL(m_canvas, g.x, y);
            break;
        case scheme::GlyphKind::SeriesC:
            scheme::DrawSeriesC(m_canvas, g.x, y);
            break;
        case scheme::GlyphKind::ShuntL:
            scheme::DrawShuntL(m_canvas, g.x, y);
            break;
        case scheme::GlyphKind::ShuntC:
            scheme::DrawShuntC(m_canvas, g.x, y);
            break;
        }
    }
    // The draw width is set back to 1 for whatever draws next.
    m_canvas.setDrawWidth(1);
    update();
}

void frmPar::DrawLabels()
{
    const float pointSize = float(m_canvas.font().pointSizeF());
    // The same point-size fallback as in LayOutBranches, so labels are placed as they were
    // measured.
    const float fs = pointSize > 0 ? pointSize : DefaultFontSize;
    const QFontMetrics metrics(m_canvas.font());
    // The classic path clears the label areas itself; each printed label's pixel rectangle is
    // recorded with its element number for ElementAt.
    m_labelAreas.clear();
    for (const scheme::Label &label : scheme::VisibleLabels(currentLadder(lowPass()), view(), fs,
                                                            [this](int16_t i) { return ValueLine(i); })) {
        m_canvas.setCurrent(label.x, label.y);
        m_canvas.print(label.text);
        const QRect area(m_canvas.toPixel(label.x, label.y),
                         QSize(metrics.horizontalAdvance(label.text), metrics.height()));
        m_labelAreas.push_back({area, label.element, label.text});
    }
    update();
}

void frmPar::DrawBranches()
{
    if (!drawsBranches())
        return;
    const Canvas::Pass pass(m_canvas);
    const scheme::BranchLadder &ladder = m_branchLadder;
    const int h = ladder.railHeight;
    const double left = m_canvas.scaleLeft();
    const double right = left + m_canvas.scaleWidth();
    // The left port is drawn only while the view's left edge is within the port's width of the
    // margin; a negative rightPortX means there is no right port.
    if (ladder.leftPort && left <= scheme::LeftMargin + scheme::PortWidth)
        scheme::DrawPortOfHeight(m_canvas, scheme::LeftMargin, RailY, h);
    const auto [first, last] = scheme::VisibleCells(ladder, left, right);
    for (size_t k = first; k < last; ++k) {
        const scheme::BranchCell &cell = ladder.cells[k];
        scheme::DrawBranch(m_canvas, m_design->branches()[size_t(cell.branch)], cell, RailY, h);
    }
    if (ladder.rightPortX >= 0 && ladder.rightPortX <= right)
        scheme::DrawPortOfHeight(m_canvas, ladder.rightPortX, RailY, h);
    m_canvas.setDrawWidth(1);
    update();
}

void frmPar::DrawBranchLabels()
{
    if (!drawsBranches())
        return;
    // Appends to m_labelAreas without clearing, so DrawSchematic clears it before the branch path.
    const Canvas::Pass pass(m_canvas);
    const QFontMetrics metrics(m_canvas.font());
    const double left = m_canvas.scaleLeft();
    const auto [first, last] = scheme::VisibleCells(m_branchLadder, left, left + m_canvas.scaleWidth());
    for (size_t k = first; k < last; ++k) {
        const scheme::BranchCell &cell = m_branchLadder.cells[k];
        // In the y-up scale each further line of a cell goes down by lineStep from RailY plus the
        // cell's label top.
        double y = RailY + cell.labelTop;
        for (const scheme::BranchLabelLine &line : labelLinesOf(cell.branch)) {
            m_canvas.setCurrent(cell.labelX, y);
            m_canvas.print(line.text);
            const QRect area(m_canvas.toPixel(cell.labelX, y),
                             QSize(metrics.horizontalAdvance(line.text), metrics.height()));
            m_labelAreas.push_back({area, line.part, line.text});
            y -= m_branchLadder.lineStep;
        }
    }
    update();
}

void frmPar::DrawNotes()
{
    if (!drawsBranches())
        return;
    // At the top, always at the left of the view: they tell about the whole design.
    double y = m_canvas.size().height() - 1 - NoteMargin / 2;
    for (const QString &note : m_notes) {
        m_canvas.setCurrent(m_canvas.scaleLeft() + scheme::LeftMargin, y);
        m_canvas.print(note);
        y -= m_branchLadder.lineStep;
    }
    update();
}

QString frmPar::ValueLine(int16_t i) const
{
    if (!m_design)
        return QString();
    // Taken from m_shownKoef, so it gives the standard value once a series is chosen; empty
    // without a design.
    return filter::ValueText(i, m_shownKoef, m_design->isInd());
}

QString frmPar::ValueToolTip(int16_t i) const
{
    // No tip while calculated values are shown, without a design, or for an element number outside
    // 1 to partCount (0 from ElementAt included).
    if (!m_design || m_series == filter::Series::Calculated || i < 1 || i > m_design->partCount())
        return QString();
    const double calculated = m_design->value(i);
    // The shown value's deviation from the calculated one in percent. For example, shown 10
    // against calculated 9.8 gives 2.0408, rounded to 2.04, shown as "+2.04 %".
    const double deviation = (m_shownKoef[size_t(i)] / calculated - 1) * 100;
    const double rounded = filter::RoundDecimals(deviation, 2) + 0.0; // + 0.0: no "-0"
    return QStringLiteral("Расчётное значение: %1\nОтклонение: %2%3 %")
        .arg(filter::ValueText(i, m_design->koef(), m_design->isInd()),
             rounded > 0 ? QStringLiteral("+") : QString(), filter::NumberText(rounded));
}

int frmPar::ElementAt(QPoint pos) const
{
    // The first area in printing order that contains the point wins.
    for (const LabelArea &area : m_labelAreas)
        if (area.rect.contains(pos))
            return area.element;
    return 0;
}

bool frmPar::event(QEvent *event)
{
    // Tool-tip events are always reported handled. Without a tip any shown tip is hidden and the
    // event is marked ignored, and it is not passed on to Form.
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        const QString tip = ValueToolTip(int16_t(ElementAt(help->pos())));
        if (tip.isEmpty()) {
            QToolTip::hideText();
            event->ignore();
        } else {
            QToolTip::showText(help->globalPos(), tip, this);
        }
        return true;
    }
    return Form::event(event);
}

void frmPar::ShowSeries()
{
    // Entries 1 to size-2 are rounded to the series; the first and last entries are kept as
    // calculated.
    m_shownKoef = m_design ? m_design->koef() : filter::KoefArray{};
    for (size_t i = 1; i + 1 < m_shownKoef.size(); ++i)
        m_shownKoef[i] = filter::NearestStandard(m_shownKoef[i], m_series);
    m_shownDesign.reset();
    // A standard design is built only for a branch-drawn design with a series chosen; otherwise
    // shownDesign falls back to the calculated one.
    if (m_design && drawsBranches() && m_series != filter::Series::Calculated)
        m_shownDesign = filter::StandardDesign(*m_design, m_series);
    const QString title = QStringLiteral("Номиналы");
    setWindowTitle(m_series == filter::Series::Calculated
                       ? title
                       : title + QStringLiteral(" — ") + filter::SeriesName(m_series));
    // The menu item at the series' enum value is checked, which relies on the menu being in
    // SeriesNames() order.
    mnuSeriesItems->actions().at(int(m_series))->setChecked(true);
}

void frmPar::SeriesChosen(filter::Series s)
{
    // A repeated choice is ignored, so a signal for the present series does not redraw.
    if (s == m_series)
        return;
    m_series = s;
    ShowSeries();
    // The value lines change width: the whole picture is drawn again; a design drawn by its
    // branches is laid out again for them.
    if (drawsBranches()) {
        LayOutBranches();
        m_canvas.setScaleLeft(0);
        HScroll1->setValue(0);
        SizeToSchematic();
    }
    m_canvas.clear();
    DrawSchematic();
}

void frmPar::DrawSchematic()
{
    // The branch path clears the label areas before its two appending steps; the classic path's
    // DrawLabels clears them itself.
    if (drawsBranches()) {
        m_labelAreas.clear();
        DrawBranches();
        DrawBranchLabels();
        DrawNotes();
        return;
    }
    if (lowPass())
        DrawLowPass();
    else
        DrawHighPass();
    DrawLabels();
}

void frmPar::Activate()
{
    DrawSchematic();
}

void frmPar::HScroll1_Change(int value)
{
    if (m_design && !drawsBranches() && !m_design->butterworth())
        LabelInp->setVisible(value <= HScroll1->minimum());
    // Maps the bar's value to the view's left edge in user units with the same maximum, width and
    // pitch that set the range.
    m_canvas.setScaleLeft(
        scheme::ScrollLeft(value, m_scrollMax, SchemeWidth, m_canvas.scaleWidth(), scrollPitch()));
    m_canvas.clear();
    DrawSchematic();
}

void frmPar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The whole window is the canvas image, which WA_OpaquePaintEvent relies on.
    painter.drawImage(0, 0, m_canvas.image());
}

void frmPar::resizeEvent(QResizeEvent *event)
{
    Form::resizeEvent(event);
    // An empty canvas means the window has not yet been sized by SizeToSchematic; a matching size
    // needs no redraw.
    if (m_canvas.size() == size() || m_canvas.size().isEmpty())
        return;
    // Only when the window system forces another size than the fixed one.
    m_canvas.resize(size());
    SetUserScale();
    DrawSchematic();
}

void frmPar::mouseReleaseEvent(QMouseEvent *event)
{
    // The pop-up opens on release of the right button, at the pointer.
    if (event->button() == Qt::RightButton)
        ShowPopup(event->globalPosition().toPoint());
    else if (event->button() == Qt::LeftButton)
        DrawSchematic(); // Click: drawn over the present image, so nothing changes
}

void frmPar::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        Unload();
        return;
    }
    // The scroll bar takes no focus: the arrows, Home and End scroll from the window.
    if (HScroll1->isVisible()) {
        // The arrows step by one, Home and End go to the ends; the bar's valueChanged then
        // redraws.
        const std::pair<int, QAbstractSlider::SliderAction> keys[] = {
            {Qt::Key_Left, QAbstractSlider::SliderSingleStepSub},
            {Qt::Key_Right, QAbstractSlider::SliderSingleStepAdd},
            {Qt::Key_Home, QAbstractSlider::SliderToMinimum},
            {Qt::Key_End, QAbstractSlider::SliderToMaximum}};
        for (const auto &[key, action] : keys)
            if (event->key() == key) {
                HScroll1->triggerAction(action);
                return;
            }
    }
    Form::keyPressEvent(event);
}

// Double clicks are swallowed and do nothing.
void frmPar::mouseDoubleClickEvent(QMouseEvent *) {}

void frmPar::ShowPopup(const QPoint &globalPos)
{
    // Saving the picture is enabled only while the view's width in user units does not exceed
    // SchemeWidth.
    mnuS_P->setEnabled(float(m_canvas.scaleWidth()) <= SchemeWidth);
    mnuForm->popup(globalPos);
}

QImage frmPar::LogicalPicture()
{
    // At ratio 1 the window's own image is already the picture.
    if (m_canvas.devicePixelRatio() == 1)
        return m_canvas.image();
    // The picture keeps its size in logical pixels whatever the screen's scale: the view is
    // drawn once more at ratio 1, as it stands, and the window keeps its own image.
    const Canvas shown = m_canvas;
    // A scaled screen turns off font hinting for the whole program; the picture is hinted
    // as at ratio 1, where the system's default is the slight (vertical) hinting.
    QFont font = m_canvas.font();
    font.setHintingPreference(QFont::PreferVerticalHinting);
    m_canvas.setFont(font);
    m_canvas.setDevicePixelRatio(1);
    m_canvas.resize(shown.size());
    DrawSchematic();
    QImage picture = m_canvas.image();
    m_canvas = shown;
    return picture;
}

void frmPar::mnuHTML_Click()
{
    // Does nothing without a design; an empty path means the user cancelled; WriteHtml reports its
    // own failure.
    if (!m_design)
        return;
    const QString path =
        platform::AskSavePath(this, formats::DefaultName(*m_design, m_series), QStringLiteral("html"));
    if (!path.isEmpty())
        scheme::WriteHtml(this, path, *m_design, m_series);
}

void frmPar::mnuSpice_Click()
{
    if (!m_design)
        return;
    const filter::Design &design = *m_design;
    const QString path =
        platform::AskSavePath(this, formats::DefaultName(design, m_series), QStringLiteral("cir"));
    if (path.isEmpty())
        return;
    // The range the graph shows: in automatic mode that of the design written, whatever
    // the range window last held; the automatic one too while it holds no usable range.
    formats::SweepRange sweep = formats::AutomaticSweep(design);
    // In automatic mode the range is nullopt and the automatic sweep stays. A manual range is used
    // only when from is at least 0, below to, and to is finite; for example 10 Hz to 1 kHz is
    // used, while 0 to 0 keeps the automatic sweep.
    if (const auto range = m_model.graphRangeAutomatic() ? std::nullopt : m_model.graphRange()) {
        const double from = filter::FreqHz(range->from, range->fromUnit);
        const double to = filter::FreqHz(range->to, range->toUnit);
        if (from >= 0 && from < to && std::isfinite(to))
            sweep = {from, to};
    }
    const auto netlist = formats::SpiceNetlist(design, m_series, sweep.fromHz, sweep.toHz);
    // An empty netlist means a value left the double range once rounded to the series; no file is
    // written then.
    if (netlist)
        platform::WriteOrReport(this, path, *netlist);
    else
        scheme::ShowValuesOutOfRange(this, path);
}

void frmPar::mnuS_P_Click()
{
    // A temporary file left over from an earlier run goes too, also when the user cancels.
    if (const auto tempDir = platform::ProgramTempDir(nullptr))
        QFile::remove(QDir(*tempDir).filePath(QLatin1String(scheme::TempFileName)));
    if (!m_design)
        return;
    const QString path =
        platform::AskSavePath(this, formats::DefaultName(*m_design, m_series), QStringLiteral("bmp"));
    if (!path.isEmpty())
        scheme::WritePicture(this, LogicalPicture(), path);
}

bool frmPar::ownsWindow(QWindow *window) const
{
    // A window is this one's if it or any of its transient parents is this window, or if its
    // top-level widget has this widget among its parents.
    for (QWindow *w = window; w; w = w->transientParent())
        if (w == windowHandle())
            return true;
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top->windowHandle() == window)
            for (QWidget *w = top; w; w = w->parentWidget())
                if (w == this)
                    return true;
    return false;
}

void frmPar::UnloadWhenOtherWindowActive(QWindow *focused)
{
    // Ignored while unloading or hidden, and when the focus leaves the application (null).
    if (!focused || isUnloading() || !isVisible())
        return;
    // Focus on this window marks it as having been active and closes any pending return from one
    // of its own windows.
    if (focused == windowHandle()) {
        m_ownWindowFocused = false;
        m_beenActive = true;
        return;
    }
    // A focus change still in flight from the click that opened this window is not the
    // user turning away: only a window that has been active can be left.
    if (!m_beenActive)
        return;
    // The flag is read and cleared in one step, so only the first focus change after one of this
    // window's own windows counts as coming back from it.
    const bool fromOwnWindow = std::exchange(m_ownWindowFocused, false);
    if (ownsWindow(focused)) {
        m_ownWindowFocused = true;
        return;
    }
    QWidget *other = nullptr;
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top->windowHandle() == focused)
            other = top;
    // Focus going to a window no top-level widget owns, or to a popup or tool tip, does not close
    // this window.
    if (!other || other->windowType() == Qt::Popup || other->windowType() == Qt::ToolTip)
        return;
    if (fromOwnWindow) {
        // Our own modal dialog or menu has just closed and the window system handed the
        // focus elsewhere: the user did not turn to another window.
        activateWindow();
        return;
    }
    // Any other application window taking the focus closes this window.
    Unload();
}
