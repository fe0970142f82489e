/*
 * Builds and drives a window that draws the current design's responses over a frequency range in
 * tabbed chart views, with range inputs, shared markers and export buttons. OpenCurrent does the
 * first-time setup once: it takes the design from the model, fills a derived range, applies it and
 * places the window. Model signals reach TakeDesign and Recompute only after that opening.
 * ApplyRange checks the typed range and stores it in m_fromHz, m_toHz and m_log, and Recompute
 * turns these into the data of the first three views. Recompute also clears the tolerance run and
 * starts it again when that tab is current.
 */
#include "frmanalysis.h"

#include "filter/automaticrange.h"
#include "filter/eseries.h"
#include "filter/numbers.h"
#include "formats/spiceformat.h"
#include "model/designmodel.h"
#include "platform/appicon.h"
#include "platform/twips.h"
#include "windowtext.h"

#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using namespace analysis; // the views, the charts and the window's words

namespace
{

// A typed range belongs to a type and band: another one asks for the derived range again.
bool SameBand(const filter::DesignPtr &a, const filter::DesignPtr &b)
{
    // A null on either side counts as a different band, so the first design taken after none, or a
    // switch to none, always brings back the derived range.
    if (!a || !b)
        return false;
    const filter::DesignInfo &x = a->info(), &y = b->info();
    // The stored values are compared exactly, so any change to the type, cut-off or band edges,
    // however small, counts as a new band and drops a typed range.
    return x.type == y.type && x.cutoffHz == y.cutoffHz && x.lowerHz == y.lowerHz && x.upperHz == y.upperHz;
}

} // namespace

// The model's signals are connected here, but FollowDesign, FollowSeries and the mask handler each
// return until OpenCurrent has set m_opened, so model changes before the first opening do no work.
frmAnalysis::frmAnalysis(model::DesignModel &model) : m_model(model)
{
    setWindowTitle(QStringLiteral("Анализ"));
    CreateControls();
    m_poll.setInterval(30);
    connect(&m_poll, &QTimer::timeout, this, [this] { PollTolerance(); });
    connect(&m_model, &model::DesignModel::designChanged, this, [this] { FollowDesign(); });
    connect(&m_model, &model::DesignModel::seriesChanged, this, [this] { FollowSeries(); });
    connect(&m_model, &model::DesignModel::maskChanged, this, [this] {
        if (m_opened)
            ShowCriteria();
    });
    // The header says tests find the controls by these object names, so renaming an entry here
    // breaks those lookups.
    NameControls({{Tabs, "Tabs"},
                  {LabelDesign, "LabelDesign"},
                  {LabelMessage, "LabelMessage"},
                  {LabelReadout, "LabelReadout"},
                  {txtFrom, "txtFrom"},
                  {txtTo, "txtTo"},
                  {ComboFrom, "ComboFrom"},
                  {ComboTo, "ComboTo"},
                  {CheckLog, "CheckLog"},
                  {MarkerTable, "MarkerTable"},
                  {PlaceMarkerButton, "PlaceMarkerButton"},
                  {RemoveMarkerButton, "RemoveMarkerButton"},
                  {ResetZoomButton, "ResetZoomButton"},
                  {CsvButton, "CsvButton"},
                  {PngButton, "PngButton"},
                  {CopyButton, "CopyButton"},
                  {S2pButton, "S2pButton"},
                  {txtTolL, "txtTolL"},
                  {txtTolC, "txtTolC"},
                  {txtTrials, "txtTrials"},
                  {txtSeed, "txtSeed"},
                  {txtPassLimit, "txtPassLimit"},
                  {txtStopF, "txtStopF"},
                  {txtStopMin, "txtStopMin"},
                  {ComboSpread, "ComboSpread"},
                  {ComboStopUnit, "ComboStopUnit"},
                  {PartTable, "PartTable"},
                  {SensitivityChart, "SensitivityChart"},
                  {RunButton, "RunButton"},
                  {CancelButton, "CancelButton"},
                  {Progress, "Progress"},
                  {LabelYield, "LabelYield"},
                  {LabelCriteria, "LabelCriteria"}});
}

frmAnalysis::~frmAnalysis()
{
    // Stops any running tolerance job before the charts and the timer go. The header notes that a
    // cancelled job finishes on its own, without the window.
    CancelTolerance();
}

void frmAnalysis::CreateControls()
{
    auto *root = new QVBoxLayout(this);
    LabelDesign = new QLabel(this);
    LabelDesign->setWordWrap(true);
    root->addWidget(LabelDesign);

    auto *rangeRow = new QHBoxLayout;
    // Each unit combo is filled from the same unit-name list, so a combo index is the unit index
    // that FreqHz takes and that setCurrentIndex(unit) sets elsewhere in this window.
    auto unitList = [this](const QString &name) {
        auto *c = new QComboBox(this);
        c->addItems(filter::UnitNames());
        c->setAccessibleName(name);
        return c;
    };
    // Sets the label's buddy so that the & mnemonic in its text moves focus to the field it
    // labels.
    auto addLabelled = [this](QHBoxLayout *row, const QString &text, QWidget *w) {
        auto *l = new QLabel(text, this);
        l->setBuddy(w);
        row->addWidget(l);
        row->addWidget(w);
    };
    // made in the order the row reads, which is the tab order
    txtFrom = new QLineEdit(this);
    ComboFrom = unitList(QStringLiteral("Единицы нижней частоты"));
    txtTo = new QLineEdit(this);
    ComboTo = unitList(QStringLiteral("Единицы верхней частоты"));
    txtFrom->setAccessibleName(QStringLiteral("От"));
    txtTo->setAccessibleName(QStringLiteral("До"));
    for (QLineEdit *e : {txtFrom, txtTo}) {
        // The width fits a sample number plus 12 px of padding. The maximum is 110 px, or the
        // minimum when that is already wider, so the maximum is never below the minimum.
        e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("0000,000")) + 12);
        e->setMaximumWidth(std::max(110, e->minimumWidth()));
    }
    addLabelled(rangeRow, QStringLiteral("&От"), txtFrom);
    rangeRow->addWidget(ComboFrom);
    addLabelled(rangeRow, QStringLiteral("&До"), txtTo);
    rangeRow->addWidget(ComboTo);
    CheckLog = new QCheckBox(QStringLiteral("&Логарифмическая шкала"), this);
    rangeRow->addWidget(CheckLog);
    rangeRow->addStretch();
    root->addLayout(rangeRow);
    // the buttons on a row of their own, so that a narrow screen still shows every control
    auto *buttonRow = new QHBoxLayout;
    ResetZoomButton = new QPushButton(QStringLiteral("&Сбросить масштаб"), this);
    buttonRow->addWidget(ResetZoomButton);
    PlaceMarkerButton = new QPushButton(QStringLiteral("Поставить &маркер"), this);
    PlaceMarkerButton->setToolTip(QStringLiteral(
        "Маркер в середине графика; его частоту можно сразу ввести, например «15 кГц», и нажать Enter"));
    buttonRow->addWidget(PlaceMarkerButton);
    RemoveMarkerButton = new QPushButton(QStringLiteral("&Удалить маркер"), this);
    RemoveMarkerButton->setToolTip(
        QStringLiteral("Маркер ставится щелчком по графику или клавишей M; его линию можно перетащить. "
                       "Маркеры общие для всех вкладок"));
    buttonRow->addWidget(RemoveMarkerButton);
    buttonRow->addStretch();
    CsvButton = new QPushButton(QStringLiteral("CSV…"), this);
    PngButton = new QPushButton(QStringLiteral("PNG…"), this);
    S2pButton = new QPushButton(QStringLiteral("S2P…"), this);
    CopyButton = new QPushButton(QStringLiteral("&Копировать рисунок"), this);
    CsvButton->setToolTip(QStringLiteral("Сохранить кривые вида в таблицу CSV"));
    PngButton->setToolTip(QStringLiteral("Сохранить рисунок вида в файл PNG"));
    S2pButton->setToolTip(QStringLiteral(
        "Сохранить S-параметры расчётного фильтра в диапазоне графика в файл Touchstone (.s2p)"));
    for (QPushButton *b : {CsvButton, PngButton, S2pButton, CopyButton})
        buttonRow->addWidget(b);
    root->addLayout(buttonRow);

    LabelMessage = new QLabel(this);
    // The message label uses red text and stays hidden until ShowMessage gets non-empty text.
    QPalette red = LabelMessage->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    LabelMessage->setPalette(red);
    LabelMessage->hide();
    root->addWidget(LabelMessage);

    Tabs = new QTabWidget(this);
    // Pages are added in enum order and each chart is stored at its view index, so a tab index
    // equals its view number; CurrentView and the Tolerance checks depend on this.
    for (int v = 0; v < ViewCount; ++v) {
        auto *page = new QWidget;
        auto *layout = new QHBoxLayout(page);
        layout->setContentsMargins(0, 0, 0, 0);
        m_charts[size_t(v)] = new analysis::ChartView(page);
        if (v == Tolerance) {
            // scrolled rather than squeezed on a low screen
            auto *scroll = new QScrollArea(page);
            scroll->setWidget(CreateToleranceInputs());
            scroll->setWidgetResizable(true);
            scroll->setFrameShape(QFrame::NoFrame);
            scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            // The minimum width is the inputs' preferred width plus the vertical scrollbar's
            // width. A scrollbar appearing on a low screen then does not squeeze the inputs, and
            // horizontal scrolling stays off.
            scroll->setMinimumWidth(scroll->widget()->sizeHint().width() +
                                    scroll->verticalScrollBar()->sizeHint().width());
            layout->addWidget(scroll);
            layout->addWidget(m_charts[size_t(v)], 1);
        } else {
            layout->addWidget(m_charts[size_t(v)], 1);
        }
        Tabs->addTab(page, analysis::TabName(v));
        // Every chart sends hover, menu, click-to-place and drag to the same handlers, so markers
        // act the same on every tab and stay shared between views.
        m_charts[size_t(v)]->onHover = [this](double hz) { Readout(hz); };
        m_charts[size_t(v)]->onMenu = [this](const QPoint &at) { ShowMenu(at); };
        m_charts[size_t(v)]->onPlace = [this](double hz) { AddMarker(hz); };
        m_charts[size_t(v)]->onDrag = [this](int index, double hz) { MoveMarker(index, hz); };
    }
    root->addWidget(Tabs, 1);
    MarkerTable = new QTableWidget(this);
    MarkerTable->setAccessibleName(QStringLiteral("Маркеры"));
    MarkerTable->verticalHeader()->hide();
    MarkerTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    MarkerTable->setSelectionMode(QAbstractItemView::SingleSelection);
    MarkerTable->hide();
    root->addWidget(MarkerTable);
    // Edits to the marker table's cells go through MarkerTyped with the cell's row and column.
    connect(MarkerTable, &QTableWidget::cellChanged, this,
            [this](int row, int column) { MarkerTyped(row, column); });
    LabelReadout = new QLabel(this);
    LabelReadout->setWordWrap(true);
    LabelReadout->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Two text lines are reserved so that a wrapped readout does not move the controls below it.
    LabelReadout->setMinimumHeight(fontMetrics().height() * 2);
    root->addWidget(LabelReadout);

    for (QLineEdit *e : {txtFrom, txtTo})
        connect(e, &QLineEdit::editingFinished, this, [this] {
            // editingFinished also fires on Enter or focus loss without any change; the modified
            // flags limit redraws to real edits. Both flags are cleared so that leaving the other
            // field does not apply the range again. Clearing m_defaultRange keeps the typed range
            // through later designs of the same band.
            if (txtFrom->isModified() || txtTo->isModified()) {
                txtFrom->setModified(false);
                txtTo->setModified(false);
                m_defaultRange = false;
                ApplyRange();
            }
        });
    for (QComboBox *c : {ComboFrom, ComboTo})
        connect(c, &QComboBox::activated, this, [this] {
            // Picking a unit counts as typing a range, so the derived range no longer replaces it.
            m_defaultRange = false;
            ApplyRange();
        });
    // The log toggle leaves m_defaultRange unchanged, since it changes the scale and not the
    // range.
    connect(CheckLog, &QCheckBox::toggled, this, [this] { ApplyRange(); });
    connect(ResetZoomButton, &QPushButton::clicked, this, [this] { Chart(CurrentView())->ResetZoom(); });
    connect(PlaceMarkerButton, &QPushButton::clicked, this, [this] { PlaceMarkerByKeyboard(); });
    connect(RemoveMarkerButton, &QPushButton::clicked, this, [this] {
        // the selected marker, else the last one placed
        const int row = MarkerTable->currentRow();
        const int count = int(m_markers.size());
        // Example: with three markers and no row selected, currentRow is −1 and index 2, the last
        // placed, is removed. With no markers at all, −1 is passed.
        RemoveMarker(row >= 0 && row < count ? row : count - 1);
    });
    connect(CsvButton, &QPushButton::clicked, this, [this] { AskCsv(); });
    connect(PngButton, &QPushButton::clicked, this, [this] { AskPng(); });
    connect(S2pButton, &QPushButton::clicked, this, [this] { AskS2p(); });
    connect(CopyButton, &QPushButton::clicked, this, [this] { CopyPicture(); });
    connect(Tabs, &QTabWidget::currentChanged, this, [this](int index) {
        LabelReadout->clear();
        ShowMarkers();
        // The tolerance run starts when its tab is shown, and only if there is a design, no job is
        // running and no curves exist yet.
        if (index == Tolerance && !m_job && m_data[Tolerance].curves.empty() && m_design)
            RunTolerance();
    });
    // WantedSize is a client size; Place resizes the window again at the first opening.
    resize(WantedSize);
}

QSize frmAnalysis::MinimumClientSize() const
{
    // the controls at their own minimum, and charts large enough to read with their legends
    // whole: the tolerance run's, whose curves come later, named as they will be
    const QSize controls = layout()->minimumSize();
    // Legend width depends on curve names. The tolerance view is measured from runs named as its
    // run will name them: the calculated one, plus the series one when a standard design exists.
    std::vector<analysis::NamedRun> runs{{QStringLiteral("расчётные"), {}}};
    if (m_standard)
        runs.push_back({m_seriesLabel, {}});
    const QWidget *inputs = Tabs->widget(Tolerance)->findChild<QScrollArea *>();
    // Floors of 640 px wide and 420 px high apply even when the controls need less.
    int width = std::max(controls.width(), 640);
    for (int v = 0; v < ViewCount; ++v) {
        const ViewData &data = v == Tolerance ? analysis::ToleranceView(runs) : Data(v);
        const int beside = v == Tolerance && inputs ? inputs->minimumWidth() : 0;
        // the tab page's frame and the window's margins
        width = std::max(width, Chart(v)->MinimumWidthFor(data) + beside + 4 * layout()->spacing() + 24);
    }
    return QSize(width, std::max(controls.height(), 420));
}

void frmAnalysis::KeepLegendsWhole()
{
    if (!m_opened)
        return;
    const QMargins frame = placement::Frame(this);
    const QRect area = placement::AvailableArea(this);
    // Capped at the screen's available width less the frame, so the minimum never asks for more
    // than the screen.
    const int least = std::min(MinimumClientSize().width(), area.width() - frame.left() - frame.right());
    // The minimum only grows here, so a window widened once for long legends keeps that minimum
    // when a later design's legends are shorter.
    if (minimumWidth() < least)
        setMinimumWidth(least); // a narrower window grows to it
}

void frmAnalysis::Place()
{
    const QMargins frame = placement::Frame(this);
    const QSize frameSize(frame.left() + frame.right(), frame.top() + frame.bottom());
    const QSize minimum = MinimumClientSize();
    std::vector<QRect> keepClear;
    if (KeepClear)
        keepClear = KeepClear();
    // Beside works in outer sizes, meaning the client area plus the frame, and picks a rectangle
    // that avoids the windows KeepClear reports.
    const QRect outer = placement::Beside(WantedSize + frameSize, minimum + frameSize, keepClear,
                                          placement::AvailableArea(this));
    // the window never asks for more than the area: the minimum shrinks with it
    setMinimumSize(minimum.boundedTo(outer.size() - frameSize));
    resize(outer.size() - frameSize);
    placement::MoveOuter(this, outer.topLeft());
}

void frmAnalysis::Framed()
{
    // placed before the window manager framed it: placed again by the real frame
    if (std::exchange(m_placeOnFrame, false) && isVisible() && !isMinimized())
        Place();
}

void frmAnalysis::Load()
{
    setWindowIcon(AppIcon());
}

void frmAnalysis::OpenCurrent()
{
    // The order matters. DefaultRange reads m_design, so TakeDesign comes first. Place comes after
    // ApplyRange, because MinimumClientSize measures the legends of the curves just computed.
    // m_placeOnFrame lets the first Framed place the window again with the real frame.
    if (!std::exchange(m_opened, true)) {
        TakeDesign();
        DefaultRange();
        m_defaultRange = true;
        DefaultToleranceInputs();
        ApplyRange();
        Place();
        m_placeOnFrame = true;
    }
    // Shown on every call, while the setup above runs only on the first.
    Show();
}

void frmAnalysis::FollowDesign()
{
    if (!m_opened)
        return;
    // The old pointer is kept so its band can be compared after TakeDesign replaces it.
    const filter::DesignPtr before = m_design;
    TakeDesign();
    // what was derived from the old design follows the new one; a range the user typed
    // stays while the type and the cut-off do
    DefaultToleranceInputs();
    if (!SameBand(before, m_design))
        m_defaultRange = true;
    if (m_defaultRange) {
        DefaultRange();
        // A successful ApplyRange has already recomputed. If it fails, the old range stays and
        // Recompute below still redraws the new design over it.
        if (ApplyRange())
            return;
    }
    Recompute();
}

void frmAnalysis::FollowSeries()
{
    if (!m_opened)
        return;
    TakeDesign();
    // A series change brings a new standard design but keeps the range.
    Recompute();
}

void frmAnalysis::TakeDesign()
{
    // Any tolerance job is cancelled before m_design and the derived designs are replaced.
    CancelTolerance();
    m_design = m_model.design();
    const filter::Series series = m_model.series();
    m_standard.reset();
    m_ideal.reset();
    // m_ideal exists only for a lossy plan; its lossless ladder is drawn next to the lossy curves.
    if (m_design && m_design->plan().lossy)
        m_ideal = m_design->withoutLosses();
    m_seriesLabel = filter::SeriesName(series);
    if (m_design && series != filter::Series::Calculated)
        m_standard = filter::StandardDesign(*m_design, series);
    ShowParts();
    if (!m_design) {
        LabelDesign->setText(QStringLiteral("Нет рассчитанного фильтра"));
        return;
    }
    QString text = DesignText(*m_design);
    if (m_standard)
        text +=
            QStringLiteral(". Сплошные линии — расчётные номиналы, штриховые — ряд ") + m_seriesLabel + u'.';
    if (m_ideal)
        text += (m_standard ? QStringLiteral(" ") : QStringLiteral(". ")) +
                QStringLiteral("Точечные линии — с потерями в элементах, сплошные — без потерь.");
    LabelDesign->setText(text);
}

void frmAnalysis::DefaultRange()
{
    // a range the user typed for the graph; otherwise the graph's automatic one
    const auto graphRange = m_model.graphRange();
    // A range set on the graph by hand wins over both derived ranges below. With no design and no
    // such range, the fields keep their text.
    if (graphRange && !m_model.graphRangeAutomatic()) {
        txtFrom->setText(filter::NumberText(graphRange->from));
        txtTo->setText(filter::NumberText(graphRange->to));
        ComboFrom->setCurrentIndex(graphRange->fromUnit);
        ComboTo->setCurrentIndex(graphRange->toUnit);
        return;
    }
    if (!m_design)
        return;
    if (IsBand(*m_design)) {
        // as the graph's and the command line's: two bandwidths either side of the centre
        const formats::SweepRange sweep = formats::AutomaticSweep(*m_design);
        // Both fields use the unit chosen for the upper edge, so the pair reads in one unit.
        const int16_t unit = UnitFor(sweep.toHz);
        txtFrom->setText(Typed(sweep.fromHz, unit));
        txtTo->setText(Typed(sweep.toHz, unit));
        ComboFrom->setCurrentIndex(unit);
        ComboTo->setCurrentIndex(unit);
        return;
    }
    // the graph's automatic range in the cut-off's unit; a low-pass one to 3 times the
    // cut-off, so that the stop-band limit at twice the cut-off is not the chart's edge and
    // its mask shows
    const float f = filter::SingleOf(m_design->inputs().f);
    const filter::FrequencySpan span =
        filter::AutomaticRange(m_design->info().type, double(f), 0, m_design->lowPass() ? 3 : 2);
    // The lower edge is rounded to three decimals, and the upper edge is written from its
    // single-precision value.
    txtFrom->setText(filter::NumberText(filter::RoundDecimals(span.from, 3)));
    txtTo->setText(filter::NumberTextSingle(float(span.to)));
    ComboFrom->setCurrentIndex(m_design->inputs().unit);
    ComboTo->setCurrentIndex(m_design->inputs().unit);
}

bool frmAnalysis::ApplyRange()
{
    // The checks run in order: both numbers, then lower below upper, then not negative, then above
    // zero on a log scale. Example: 10 kHz to 5 kHz fails the second check. Any failure returns
    // before the stored range changes.
    const auto from = filter::LocaleNumber(txtFrom->text());
    const auto to = filter::LocaleNumber(txtTo->text());
    const bool log = CheckLog->isChecked();
    if (!from || !to) {
        ShowMessage(QStringLiteral("Диапазон частот задан не числами"));
        return false;
    }
    const double fromHz = filter::FreqHz(*from, UnitIndex(ComboFrom));
    const double toHz = filter::FreqHz(*to, UnitIndex(ComboTo));
    // !(fromHz < toHz) also rejects NaN, which a plain fromHz >= toHz test would let through.
    if (!std::isfinite(fromHz) || !std::isfinite(toHz) || !(fromHz < toHz)) {
        ShowMessage(QStringLiteral("Нижняя частота диапазона должна быть меньше верхней"));
        return false;
    }
    if (fromHz < 0) {
        ShowMessage(QStringLiteral("Частота не может быть отрицательной"));
        return false;
    }
    if (log && !(fromHz > 0)) {
        ShowMessage(QStringLiteral("Для логарифмической шкалы нижняя частота должна быть больше 0"));
        return false;
    }
    // An empty text hides the message label.
    ShowMessage(QString());
    m_fromHz = fromHz;
    m_toHz = toHz;
    m_log = log;
    Recompute();
    return true;
}

void frmAnalysis::Recompute()
{
    CancelTolerance();
    std::vector<analysis::Named> designs;
    // Before any range is applied, both ends are 0, so no grid is built and the views get empty
    // curve lists.
    if (m_toHz > m_fromHz)
        designs = Responses(filter::FrequencyGrid(m_fromHz, m_toHz, Points, m_log));
    // Only the first three views are computed here; the tolerance view is cleared and refilled by
    // its own run.
    m_data[Attenuation] = analysis::AttenuationView(designs);
    m_data[Match] = analysis::MatchView(designs);
    m_data[Phase] = analysis::PhaseView(designs);
    for (int v : {Attenuation, Match, Phase})
        Chart(v)->Show(m_data[size_t(v)], m_fromHz, m_toHz, m_log);
    ClearTolerance();
    ShowMarkers();
    KeepLegendsWhole();
    // The run restarts only when its tab is showing; otherwise the tab-change handler starts it
    // later.
    if (CurrentView() == Tolerance && m_design)
        RunTolerance();
}

std::vector<analysis::Named> frmAnalysis::Responses(const std::vector<double> &hz) const
{
    std::vector<analysis::Named> designs;
    if (!m_design)
        return designs;
    // The third value matches the line styles that TakeDesign describes: 0 for solid, 1 for the
    // series' dashed lines, 2 for the lossy dotted lines.
    if (m_ideal) {
        designs.push_back({QStringLiteral("без потерь"), filter::ComputeResponse(*m_ideal, hz), 0});
        designs.push_back({QStringLiteral("с потерями"), filter::ComputeResponse(*m_design, hz), 2});
    } else {
        designs.push_back({QStringLiteral("расчётные"), filter::ComputeResponse(*m_design, hz), 0});
    }
    if (m_standard)
        designs.push_back({m_seriesLabel, filter::ComputeResponse(*m_standard, hz), 1});
    return designs;
}

void frmAnalysis::ShowMenu(const QPoint &global)
{
    // WA_DeleteOnClose frees the menu once it closes; popup returns at once instead of blocking.
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(QStringLiteral("Сбросить масштаб"), this, [this] { Chart(CurrentView())->ResetZoom(); });
    menu->addSeparator();
    menu->addAction(QStringLiteral("Сохранить CSV…"), this, [this] { AskCsv(); });
    menu->addAction(QStringLiteral("Сохранить PNG…"), this, [this] { AskPng(); });
    menu->addAction(QStringLiteral("Сохранить S2P…"), this, [this] { AskS2p(); });
    menu->addAction(QStringLiteral("Копировать рисунок"), this, [this] { CopyPicture(); });
    menu->popup(global);
}

void frmAnalysis::ShowMessage(const QString &text)
{
    LabelMessage->setText(text);
    LabelMessage->setVisible(!text.isEmpty());
}

int frmAnalysis::CurrentView() const
{
    // Clamped so that −1, returned by a tab widget with no current page, still names a valid view.
    return std::clamp(Tabs->currentIndex(), 0, ViewCount - 1);
}

void frmAnalysis::UnloadHandler()
{
    // A closing window cancels its tolerance job, so no run continues after the window is
    // unloaded.
    CancelTolerance();
}
