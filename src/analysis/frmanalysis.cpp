#include "frmanalysis.h"

#include "filter/eseries.h"
#include "filter/numbers.h"
#include "formats/analysiscsv.h"
#include "formats/exportformat.h"
#include "formats/responseformats.h"
#include "formats/spiceformat.h"
#include "markers.h"
#include "model/designmodel.h"
#include "platform/appicon.h"
#include "platform/savedialog.h"
#include "platform/threadhandover.h"
#include "platform/twips.h"

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QBuffer>
#include <QChartView>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHorizontalBarSeries>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QThreadPool>
#include <QVBoxLayout>
#include <QValueAxis>

#include <atomic>
#include <cmath>
#include <functional>
#include <limits>
#include <numeric>
#include <thread>

using analysis::ViewData;

namespace
{

const char *const TabNames[] = {"Затухание", "Согласование", "Фаза и задержка", "Допуски"};

// The unit index of a unit list (0 MHz, 1 kHz, 2 Hz); an empty list reads as MHz.
int16_t UnitIndex(const QComboBox *list)
{
    return int16_t(std::clamp(list->currentIndex(), 0, 2));
}

QString UnitName(int16_t unit)
{
    return filter::UnitNames().value(std::clamp<int>(unit, 0, 2));
}

QString Hz(double hz)
{
    return analysis::SiText(hz, QStringLiteral("Гц"));
}

// The designs of the classic program in their own words; the others by type, response and band.
QString DesignText(const filter::Design &d)
{
    if (!d.classic()) {
        using filter::FilterType;
        using filter::ResponseType;
        const filter::DesignInfo &info = d.info();
        static const char *const types[] = {"ФНЧ", "ФВЧ", "Полосовой фильтр", "Режекторный фильтр"};
        static const char *const responses[] = {" Батерворта", " Чебышева", " Бесселя", " эллиптический"};
        QString t =
            QString::fromUtf8(types[int(info.type)]) + QString::fromUtf8(responses[int(info.response)]);
        if (info.response == ResponseType::Chebyshev || info.response == ResponseType::Elliptic)
            t += QStringLiteral(", неравномерность ") +
                 filter::NumberText(filter::RoundDecimals(info.rippleDb, 3)) + QStringLiteral(" дБ");
        if (info.response == ResponseType::Elliptic)
            t += QStringLiteral(", задерживание ") +
                 filter::NumberText(filter::RoundDecimals(info.stopDb, 3)) + QStringLiteral(" дБ");
        t += QStringLiteral(", N = %1, ").arg(info.n);
        t += info.type == FilterType::LowPass || info.type == FilterType::HighPass
                 ? QStringLiteral("fср = ") + Hz(info.cutoffHz)
                 : QStringLiteral("полоса ") + Hz(info.lowerHz) + QStringLiteral(" – ") + Hz(info.upperHz);
        t += QStringLiteral(", R = %1 Ом, Rн = %2 Ом")
                 .arg(filter::NumberText(filter::RoundDecimals(d.sourceOhms(), 2)),
                      filter::NumberText(filter::RoundDecimals(d.loadOhms(), 2)));
        if (info.qInductor > 0)
            t += QStringLiteral(", Q катушек = ") + filter::NumberText(info.qInductor);
        if (info.qCapacitor > 0)
            t += QStringLiteral(", Q конденсаторов = ") + filter::NumberText(info.qCapacitor);
        return t;
    }
    const filter::DesignInputs &in = d.inputs();
    QString t = in.lowPass ? QStringLiteral("ФНЧ") : QStringLiteral("ФВЧ");
    t += in.butterworth ? QStringLiteral(" Батерворта")
                        : QStringLiteral(" Чебышева, неравномерность ") +
                              filter::NumberTextSingle(in.ripple) + QStringLiteral(" дБ");
    t += QStringLiteral(", N = %1, fср = %2 %3, R = %4 Ом, Rн = %5 Ом")
             .arg(in.n)
             .arg(filter::NumberText(in.f), UnitName(in.unit), filter::NumberText(in.r),
                  filter::NumberText(filter::RoundDecimals(d.loadOhms(), 2)));
    return t;
}

QString ValueText(const ViewData &v, const analysis::Curve &c, double y)
{
    if (c.axis == 1 && !v.rightUnit.isEmpty())
        return analysis::SiText(y, v.rightUnit);
    if (std::isnan(y))
        return QStringLiteral("—");
    if (std::isinf(y))
        return y > 0 ? QStringLiteral("∞") : QStringLiteral("−∞");
    // the unit the name no longer carries
    const QString unit = c.name.section(QStringLiteral(" — "), 0, 0).section(QStringLiteral(", "), 1);
    return QLocale().toString(y, 'f', 3) + (unit.isEmpty() ? QString() : u' ' + unit);
}

// What the nominal design gives at the stop-band frequency, down to a whole dB: a
// requirement the design itself meets, and one that tests something at any order.
double DefaultStopMinDb(const filter::Design &d, double hz)
{
    const double loss = filter::ComputeResponse(d, {hz}).lossDb.front();
    if (!(loss > 0))
        return 0;
    // beyond what a double shows to the dB, still a number a user can type
    return std::isfinite(loss) ? std::min(std::floor(loss), 1e6) : 1e6;
}

// A typed range belongs to a type and band: another one asks for the derived range again.
bool SameBand(const filter::DesignPtr &a, const filter::DesignPtr &b)
{
    if (!a || !b)
        return false;
    const filter::DesignInfo &x = a->info(), &y = b->info();
    return x.type == y.type && x.cutoffHz == y.cutoffHz && x.lowerHz == y.lowerHz && x.upperHz == y.upperHz;
}

// A part's tolerance typed in the table: Return commits it and runs, as in the other fields.
class ReturnRuns : public QStyledItemDelegate
{
  public:
    ReturnRuns(QObject *parent, std::function<void()> run)
        : QStyledItemDelegate(parent), m_run(std::move(run))
    {
    }
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override
    {
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        // queued: the typed value is committed first
        if (auto *line = qobject_cast<QLineEdit *>(editor))
            connect(line, &QLineEdit::returnPressed, this, m_run, Qt::QueuedConnection);
        return editor;
    }

  private:
    std::function<void()> m_run;
};

// The unit a band's frequencies read best in: MHz, kHz or Hz.
int16_t UnitFor(double hz)
{
    return hz >= 1e6 ? 0 : hz >= 1e3 ? 1 : 2;
}

bool IsBand(const filter::Design &d)
{
    return d.info().type == filter::FilterType::BandPass || d.info().type == filter::FilterType::BandStop;
}

// A frequency as a user would type it in its unit: six significant digits.
QString Typed(double hz, int16_t unit)
{
    return filter::NumberText(QString::number(hz / filter::FreqHz(1, unit), 'g', 6).toDouble());
}

// Where the prototype's stop band begins an octave out (Ω = 2): beyond the cut-off for low-
// and high-pass, above the band for a band-pass and inside the notch for a band-stop one.
double DefaultStopHz(const filter::Design &d)
{
    const filter::DesignInfo &info = d.info();
    const double width = info.upperHz - info.lowerHz;
    const auto above = [&](double x) { return info.centerHz * (x + std::sqrt(x * x + 4)) / 2; };
    switch (info.type) {
    case filter::FilterType::BandPass:
        return above(2 * width / info.centerHz);
    case filter::FilterType::BandStop:
        return above(width / (2 * info.centerHz));
    default:
        return 0;
    }
}

// The frequencies the stop-band requirement stands for, by the slope: beyond the point away
// from the pass band, or for a band-stop design between the point and its mirror image.
std::pair<double, double> StopSpan(const filter::Design &d, double hz)
{
    const double inf = std::numeric_limits<double>::infinity();
    const filter::DesignInfo &info = d.info();
    switch (info.type) {
    case filter::FilterType::LowPass:
        return {hz, inf};
    case filter::FilterType::HighPass:
        return {0, hz};
    case filter::FilterType::BandPass:
        return hz > info.centerHz ? std::pair{hz, inf} : std::pair{0.0, hz};
    case filter::FilterType::BandStop:
        break;
    }
    const double mirror = info.centerHz * info.centerHz / hz;
    return {std::min(hz, mirror), std::max(hz, mirror)};
}

// The yield of the same trials with the ranking's first part at its exact value and every
// other part as drawn; NaN when that part has no tolerance or the run was cancelled.
template <class Job>
double YieldWithTopPartExact(const filter::Design &d, const filter::ToleranceOptions &o,
                             const filter::SensitivityResult &sensitivity, int workers, Job *job)
{
    filter::ToleranceOptions exact = o;
    exact.partPercent = filter::PartTolerances(d, o);
    const size_t part = size_t(sensitivity.ranking.front().part - 1);
    if (part >= exact.partPercent.size() || !(exact.partPercent[part] > 0))
        return std::nan("");
    exact.partPercent[part] = 0;
    // the pass and stop checks do not depend on the plotted frequencies: none are asked for
    const filter::ToleranceResult r = filter::RunTolerance(d, {}, exact, workers, &job->cancel, &job->done);
    return r.cancelled ? std::nan("") : r.yieldPercent();
}

// Rows of text in columns, a rule under the first: the marker table of a saved picture.
struct TextTable {
    static constexpr int Margin = 6;
    TextTable(QList<QStringList> rows, const QFont &font) : rows(std::move(rows)), font(font)
    {
        const QFontMetrics metrics(font);
        for (const QStringList &row : this->rows)
            for (int c = 0; c < int(row.size()); ++c) {
                if (c >= int(widths.size()))
                    widths.push_back(0);
                widths[size_t(c)] =
                    std::max(widths[size_t(c)], metrics.horizontalAdvance(row[c]) + 2 * Margin);
            }
        rowHeight = metrics.height() + 4;
        if (!this->rows.isEmpty())
            size =
                QSize(std::accumulate(widths.begin(), widths.end(), 0), rowHeight * int(this->rows.size()));
    }
    void draw(QPainter &p, QPoint at) const
    {
        if (rows.isEmpty())
            return;
        p.setFont(font);
        for (int r = 0; r < int(rows.size()); ++r) {
            int x = at.x();
            for (int c = 0; c < int(rows[r].size()); ++c) {
                p.drawText(QRect(x + Margin, at.y() + r * rowHeight, widths[size_t(c)], rowHeight),
                           Qt::AlignVCenter | Qt::AlignLeft, rows[r][c]);
                x += widths[size_t(c)];
            }
        }
        p.setPen(QColor(120, 120, 120));
        p.drawLine(at.x(), at.y() + rowHeight, at.x() + size.width(), at.y() + rowHeight);
    }
    QList<QStringList> rows;
    QFont font;
    std::vector<int> widths;
    int rowHeight = 0;
    QSize size;
};

} // namespace

struct frmAnalysis::Job {
    std::atomic<bool> cancel{false};
    std::atomic<int> done{0};
    std::atomic<bool> finished{false};
    std::vector<analysis::NamedRun> runs;
    filter::SensitivityResult sensitivity;
    // the calculated design's yield with the part that matters most at its exact value
    double topExactYield = std::nan("");
    size_t expected = 0;
};

frmAnalysis::frmAnalysis(model::DesignModel &model) : m_model(model)
{
    setWindowTitle(QStringLiteral("Анализ"));
    CreateControls();
    m_poll.setInterval(30);
    connect(&m_poll, &QTimer::timeout, this, [this] { PollTolerance(); });
    connect(&m_model, &model::DesignModel::designChanged, this, [this] { FollowDesign(); });
    connect(&m_model, &model::DesignModel::seriesChanged, this, [this] { FollowSeries(); });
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
    CancelTolerance();
}

void frmAnalysis::CreateControls()
{
    auto *root = new QVBoxLayout(this);
    LabelDesign = new QLabel(this);
    LabelDesign->setWordWrap(true);
    root->addWidget(LabelDesign);

    auto *rangeRow = new QHBoxLayout;
    auto unitList = [this](const QString &name) {
        auto *c = new QComboBox(this);
        c->addItems(filter::UnitNames());
        c->setAccessibleName(name);
        return c;
    };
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
    QPalette red = LabelMessage->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    LabelMessage->setPalette(red);
    LabelMessage->hide();
    root->addWidget(LabelMessage);

    Tabs = new QTabWidget(this);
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
            scroll->setMinimumWidth(scroll->widget()->sizeHint().width() +
                                    scroll->verticalScrollBar()->sizeHint().width());
            layout->addWidget(scroll);
            layout->addWidget(m_charts[size_t(v)], 1);
        } else {
            layout->addWidget(m_charts[size_t(v)], 1);
        }
        Tabs->addTab(page, QString::fromUtf8(TabNames[v]));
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
    connect(MarkerTable, &QTableWidget::cellChanged, this,
            [this](int row, int column) { MarkerTyped(row, column); });
    LabelReadout = new QLabel(this);
    LabelReadout->setWordWrap(true);
    LabelReadout->setTextInteractionFlags(Qt::TextSelectableByMouse);
    LabelReadout->setMinimumHeight(fontMetrics().height() * 2);
    root->addWidget(LabelReadout);

    for (QLineEdit *e : {txtFrom, txtTo})
        connect(e, &QLineEdit::editingFinished, this, [this] {
            if (txtFrom->isModified() || txtTo->isModified()) {
                txtFrom->setModified(false);
                txtTo->setModified(false);
                m_defaultRange = false;
                ApplyRange();
            }
        });
    for (QComboBox *c : {ComboFrom, ComboTo})
        connect(c, &QComboBox::activated, this, [this] {
            m_defaultRange = false;
            ApplyRange();
        });
    connect(CheckLog, &QCheckBox::toggled, this, [this] { ApplyRange(); });
    connect(ResetZoomButton, &QPushButton::clicked, this, [this] { Chart(CurrentView())->ResetZoom(); });
    connect(PlaceMarkerButton, &QPushButton::clicked, this, [this] { PlaceMarkerByKeyboard(); });
    connect(RemoveMarkerButton, &QPushButton::clicked, this, [this] {
        // the selected marker, else the last one placed
        const int row = MarkerTable->currentRow();
        const int count = int(m_markers.size());
        RemoveMarker(row >= 0 && row < count ? row : count - 1);
    });
    connect(CsvButton, &QPushButton::clicked, this, [this] { AskCsv(); });
    connect(PngButton, &QPushButton::clicked, this, [this] { AskPng(); });
    connect(S2pButton, &QPushButton::clicked, this, [this] { AskS2p(); });
    connect(CopyButton, &QPushButton::clicked, this, [this] { CopyPicture(); });
    connect(Tabs, &QTabWidget::currentChanged, this, [this](int index) {
        LabelReadout->clear();
        ShowMarkers();
        if (index == Tolerance && !m_job && m_data[Tolerance].curves.empty() && m_design)
            RunTolerance();
    });
    resize(WantedSize);
}

QSize frmAnalysis::MinimumClientSize() const
{
    // the controls at their own minimum, and charts large enough to read with their legends
    // whole: the tolerance run's, whose curves come later, named as they will be
    const QSize controls = layout()->minimumSize();
    std::vector<analysis::NamedRun> runs{{QStringLiteral("расчётные"), {}}};
    if (m_standard)
        runs.push_back({m_seriesLabel, {}});
    const QWidget *inputs = Tabs->widget(Tolerance)->findChild<QScrollArea *>();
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
    const int least = std::min(MinimumClientSize().width(), area.width() - frame.left() - frame.right());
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

QWidget *frmAnalysis::CreateToleranceInputs()
{
    auto *box = new QWidget;
    auto *form = new QFormLayout(box);
    auto edit = [box](const QString &name) {
        auto *e = new QLineEdit(box);
        e->setAccessibleName(name);
        e->setMaximumWidth(120);
        return e;
    };
    txtTolL = edit(QStringLiteral("Допуск катушек, %"));
    txtTolC = edit(QStringLiteral("Допуск конденсаторов, %"));
    ComboSpread = new QComboBox(box);
    ComboSpread->addItems({QStringLiteral("равномерное"), QStringLiteral("нормальное, σ = допуск/3")});
    txtTrials = edit(QStringLiteral("Число испытаний"));
    txtSeed = edit(QStringLiteral("Начальное число"));
    txtPassLimit = edit(QStringLiteral("Предел в полосе пропускания, дБ"));
    txtStopF = edit(QStringLiteral("Частота задерживания"));
    ComboStopUnit = new QComboBox(box);
    ComboStopUnit->addItems(filter::UnitNames());
    ComboStopUnit->setAccessibleName(QStringLiteral("Единицы частоты задерживания"));
    txtStopMin = edit(QStringLiteral("Затухание не менее, дБ"));
    PartTable = new QTableWidget(0, 2, box);
    PartTable->setAccessibleName(QStringLiteral("Допуски деталей"));
    PartTable->setHorizontalHeaderLabels({QStringLiteral("Деталь"), QStringLiteral("Допуск, %")});
    PartTable->verticalHeader()->hide();
    PartTable->verticalHeader()->setDefaultSectionSize(PartTable->fontMetrics().height() + 8);
    PartTable->horizontalHeader()->setStretchLastSection(true);
    PartTable->setItemDelegateForColumn(1, new ReturnRuns(PartTable, [this] { RunTolerance(); }));
    PartTable->setMaximumHeight(PartTable->horizontalHeader()->sizeHint().height() +
                                6 * PartTable->verticalHeader()->defaultSectionSize() +
                                2 * PartTable->frameWidth());
    for (const auto key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto *shortcut = new QShortcut(QKeySequence(key), PartTable);
        shortcut->setContext(Qt::WidgetShortcut);
        connect(shortcut, &QShortcut::activated, this, [this] { RunTolerance(); });
    }
    form->addRow(QStringLiteral("Допуск L, %"), txtTolL);
    form->addRow(QStringLiteral("Допуск C, %"), txtTolC);
    form->addRow(PartTable);
    form->addRow(QStringLiteral("Распределение"), ComboSpread);
    form->addRow(QStringLiteral("Испытаний"), txtTrials);
    form->addRow(QStringLiteral("Начальное число"), txtSeed);
    form->addRow(QStringLiteral("Потери в полосе\nпропускания ≤, дБ"), txtPassLimit);
    auto *stop = new QHBoxLayout;
    stop->addWidget(txtStopF);
    stop->addWidget(ComboStopUnit);
    form->addRow(QStringLiteral("Частота\nзадерживания"), stop);
    form->addRow(QStringLiteral("Затухание там ≥, дБ"), txtStopMin);
    RunButton = new QPushButton(QStringLiteral("&Рассчитать"), box);
    CancelButton = new QPushButton(QStringLiteral("Отмена"), box);
    Progress = new QProgressBar(box);
    CancelButton->hide();
    Progress->hide();
    form->addRow(RunButton);
    form->addRow(Progress);
    form->addRow(CancelButton);
    LabelCriteria = new QLabel(box);
    LabelCriteria->setWordWrap(true);
    form->addRow(LabelCriteria);
    LabelYield = new QLabel(box);
    LabelYield->setWordWrap(true);
    LabelYield->setMinimumWidth(220);
    form->addRow(LabelYield);
    // the parts' effects under the results, where the column scrolls rather than squeezing
    // the chart
    SensitivityChart = new QChartView(box);
    SensitivityChart->setAccessibleName(QStringLiteral("Чувствительность"));
    SensitivityChart->setToolTip(QStringLiteral("Каждая деталь в своём допуске, остальные номинальные"));
    SensitivityChart->setRenderHint(QPainter::Antialiasing);
    SensitivityChart->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    SensitivityChart->hide();
    form->addRow(SensitivityChart);
    connect(RunButton, &QPushButton::clicked, this, [this] { RunTolerance(); });
    for (QLineEdit *e : {txtTolL, txtTolC, txtTrials, txtSeed, txtPassLimit, txtStopF, txtStopMin}) {
        connect(e, &QLineEdit::returnPressed, this, [this] { RunTolerance(); });
        connect(e, &QLineEdit::textEdited, this, [this] { ToleranceInputChanged(); });
        connect(e, &QLineEdit::textChanged, this, [this] { ShowCriteria(); });
    }
    for (QComboBox *c : {ComboSpread, ComboStopUnit})
        connect(c, &QComboBox::activated, this, [this] {
            ToleranceInputChanged();
            ShowCriteria();
        });
    connect(CancelButton, &QPushButton::clicked, this, [this] { CancelTolerance(); });
    connect(txtTolL, &QLineEdit::textChanged, this, [this] { FillPartTolerances(true); });
    connect(txtTolC, &QLineEdit::textChanged, this, [this] { FillPartTolerances(false); });
    connect(PartTable, &QTableWidget::cellChanged, this, [this] { PartToleranceEdited(); });
    txtTolL->setText(QStringLiteral("5"));
    txtTolC->setText(QStringLiteral("5"));
    txtTrials->setText(QStringLiteral("1000"));
    txtSeed->setText(QStringLiteral("1"));
    return box;
}

void frmAnalysis::Load()
{
    setWindowIcon(AppIcon());
}

void frmAnalysis::OpenCurrent()
{
    if (!std::exchange(m_opened, true)) {
        TakeDesign();
        DefaultRange();
        m_defaultRange = true;
        DefaultToleranceInputs();
        ApplyRange();
        Place();
        m_placeOnFrame = true;
    }
    Show();
}

void frmAnalysis::FollowDesign()
{
    if (!m_opened)
        return;
    const filter::DesignPtr before = m_design;
    TakeDesign();
    // what was derived from the old design follows the new one; a range the user typed
    // stays while the type and the cut-off do
    DefaultToleranceInputs();
    if (!SameBand(before, m_design))
        m_defaultRange = true;
    if (m_defaultRange) {
        DefaultRange();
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
    Recompute();
}

void frmAnalysis::TakeDesign()
{
    CancelTolerance();
    m_design = m_model.design();
    const filter::Series series = m_model.series();
    m_standard.reset();
    m_ideal.reset();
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

void frmAnalysis::ShowParts()
{
    const QStringList names = m_design ? formats::PartNames(*m_design) : QStringList();
    QStringList shown;
    for (int row = 0; row < PartTable->rowCount(); ++row)
        shown << PartTable->item(row, 0)->text();
    if (names == shown)
        return; // the same parts: the tolerances typed for them stay
    {
        const QSignalBlocker quiet(PartTable);
        PartTable->setRowCount(int(names.size()));
        for (int row = 0; row < int(names.size()); ++row) {
            auto *name = new QTableWidgetItem(names[row]);
            name->setFlags(name->flags() & ~Qt::ItemIsEditable);
            PartTable->setItem(row, 0, name);
            PartTable->setItem(row, 1, new QTableWidgetItem);
        }
    }
    FillPartTolerances(true);
    FillPartTolerances(false);
}

void frmAnalysis::FillPartTolerances(bool inductors)
{
    if (!m_design || PartTable->rowCount() != m_design->partCount())
        return;
    const QString text = (inductors ? txtTolL : txtTolC)->text();
    const QSignalBlocker quiet(PartTable);
    for (int16_t i = 1; i <= m_design->partCount(); ++i)
        if (m_design->isInductor(i) == inductors)
            PartTable->item(i - 1, 1)->setText(text);
}

void frmAnalysis::PartToleranceEdited()
{
    ToleranceInputChanged();
}

void frmAnalysis::DefaultRange()
{
    // a range the user typed for the graph; otherwise the graph's automatic one
    const auto graphRange = m_model.graphRange();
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
        const scheme::SweepRange sweep = scheme::AutomaticSweep(*m_design);
        const int16_t unit = UnitFor(sweep.toHz);
        txtFrom->setText(Typed(sweep.fromHz, unit));
        txtTo->setText(Typed(sweep.toHz, unit));
        ComboFrom->setCurrentIndex(unit);
        ComboTo->setCurrentIndex(unit);
        return;
    }
    // the graph's automatic range, 0.01 to 2 times the cut-off in the cut-off's unit; a
    // low-pass one to 3 times, so that the stop-band limit at twice the cut-off is not the
    // chart's edge and its mask shows
    const float f = filter::SingleOf(m_design->inputs().f);
    txtFrom->setText(filter::NumberText(filter::RoundDecimals(double(f) * 0.01, 3)));
    txtTo->setText(filter::NumberTextSingle(f * (m_design->lowPass() ? 3 : 2)));
    ComboFrom->setCurrentIndex(m_design->inputs().unit);
    ComboTo->setCurrentIndex(m_design->inputs().unit);
}

void frmAnalysis::DefaultToleranceInputs()
{
    if (!m_design)
        return;
    const filter::Design &d = *m_design;
    // as a user would type it: the limit is a float ripple plus a margin
    txtPassLimit->setText(filter::NumberText(filter::RoundDecimals(filter::DefaultPassLimitDb(d), 3)));
    // a stop-band point an octave beyond the cut-off, asking a little less than the design gives
    double hz = 0;
    if (IsBand(d)) {
        const int16_t unit = UnitFor(DefaultStopHz(d));
        txtStopF->setText(Typed(DefaultStopHz(d), unit));
        ComboStopUnit->setCurrentIndex(unit);
        hz = filter::FreqHz(*filter::LocaleNumber(txtStopF->text()), unit);
    } else {
        const double f = d.lowPass() ? d.inputs().f * 2 : d.inputs().f / 2;
        txtStopF->setText(filter::NumberText(filter::RoundDecimals(f, 3)));
        ComboStopUnit->setCurrentIndex(d.inputs().unit);
        hz = filter::FreqHz(filter::RoundDecimals(f, 3), d.inputs().unit);
    }
    txtStopMin->setText(filter::NumberText(DefaultStopMinDb(d, hz)));
    ShowCriteria();
}

bool frmAnalysis::ApplyRange()
{
    const auto from = filter::LocaleNumber(txtFrom->text());
    const auto to = filter::LocaleNumber(txtTo->text());
    const bool log = CheckLog->isChecked();
    if (!from || !to) {
        ShowMessage(QStringLiteral("Диапазон частот задан не числами"));
        return false;
    }
    const double fromHz = filter::FreqHz(*from, UnitIndex(ComboFrom));
    const double toHz = filter::FreqHz(*to, UnitIndex(ComboTo));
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
    if (m_toHz > m_fromHz)
        designs = Responses(filter::FrequencyGrid(m_fromHz, m_toHz, Points, m_log));
    m_data[Attenuation] = analysis::AttenuationView(designs);
    m_data[Match] = analysis::MatchView(designs);
    m_data[Phase] = analysis::PhaseView(designs);
    for (int v : {Attenuation, Match, Phase})
        Chart(v)->Show(m_data[size_t(v)], m_fromHz, m_toHz, m_log);
    ClearTolerance();
    ShowMarkers();
    KeepLegendsWhole();
    if (CurrentView() == Tolerance && m_design)
        RunTolerance();
}

void frmAnalysis::ClearTolerance()
{
    ClearToleranceCurves();
    LabelYield->setText(QStringLiteral("Выход годных: —"));
}

void frmAnalysis::ClearToleranceCurves()
{
    m_sensitivity = {};
    m_topExactYield = std::nan("");
    ShowSensitivity();
    m_data[Tolerance] = ViewData();
    Chart(Tolerance)->Show(m_data[Tolerance], m_fromHz, m_toHz, m_log);
    ShowMarkers();
}

void frmAnalysis::ToleranceInputChanged()
{
    // a result of other inputs must not pass for one of these
    if (m_job)
        CancelTolerance();
    if (!m_data[Tolerance].curves.empty() || LabelYield->text() != QStringLiteral("Выход годных: —")) {
        ClearToleranceCurves();
        LabelYield->setText(QStringLiteral("Выход годных: — (условия изменены, нажмите «Рассчитать»)"));
    }
}

std::optional<filter::ToleranceOptions> frmAnalysis::ToleranceInputs(QString *error) const
{
    auto number = [](const QLineEdit *e) { return filter::LocaleNumber(e->text()); };
    auto percent = [](std::optional<double> x) { return x && *x >= 0 && *x <= 50; };
    filter::ToleranceOptions o;
    const auto tolL = number(txtTolL), tolC = number(txtTolC);
    if (!percent(tolL) || !percent(tolC)) {
        *error = QStringLiteral("Допуск должен быть числом от 0 до 50 %");
        return std::nullopt;
    }
    for (int row = 0; row < PartTable->rowCount(); ++row) {
        const auto tol = filter::LocaleNumber(PartTable->item(row, 1)->text());
        if (!percent(tol)) {
            *error = QStringLiteral("Допуск %1 должен быть числом от 0 до 50 %")
                         .arg(PartTable->item(row, 0)->text());
            return std::nullopt;
        }
        o.partPercent.push_back(*tol);
    }
    const auto trials = number(txtTrials);
    if (!trials || *trials != std::floor(*trials) || *trials < 1 || *trials > filter::MaxTrials) {
        *error = QStringLiteral("Число испытаний должно быть целым от 1 до %1").arg(filter::MaxTrials);
        return std::nullopt;
    }
    bool seedOk = false;
    const qulonglong seed = txtSeed->text().trimmed().toULongLong(&seedOk);
    if (!seedOk) {
        *error = QStringLiteral("Начальное число должно быть целым от 0 до 18446744073709551615");
        return std::nullopt;
    }
    const auto limit = number(txtPassLimit);
    if (!limit || !(*limit > 0) || !std::isfinite(*limit)) {
        *error = QStringLiteral("Предел потерь в полосе пропускания должен быть числом больше 0");
        return std::nullopt;
    }
    if (!txtStopF->text().trimmed().isEmpty()) {
        const auto stopF = number(txtStopF);
        const auto stopMin = number(txtStopMin);
        const double stopHz = stopF ? filter::FreqHz(*stopF, UnitIndex(ComboStopUnit)) : 0;
        if (!stopF || !(stopHz > 0) || !std::isfinite(stopHz) || !stopMin) {
            *error = QStringLiteral("Частота задерживания должна быть числом больше 0 (или пустой), "
                                    "затухание там — числом");
            return std::nullopt;
        }
        o.stopHz = stopHz;
        o.stopMinDb = *stopMin;
    }
    o.inductorPercent = *tolL;
    o.capacitorPercent = *tolC;
    o.spread = ComboSpread->currentIndex() == 1 ? filter::Spread::Normal : filter::Spread::Uniform;
    o.trials = int(*trials);
    o.seed = seed;
    o.passLimitDb = *limit;
    return o;
}

void frmAnalysis::RunTolerance()
{
    if (m_job || !m_design || !(m_toHz > m_fromHz))
        return;
    QString error;
    const std::optional<filter::ToleranceOptions> options = ToleranceInputs(&error);
    if (!options) {
        ShowMessage(error);
        return;
    }
    ShowMessage(QString());
    const filter::ToleranceOptions &o = *options;

    std::vector<std::pair<QString, filter::Design>> designs{{QStringLiteral("расчётные"), *m_design}};
    if (m_standard)
        designs.emplace_back(m_seriesLabel, *m_standard);
    const auto hz = filter::FrequencyGrid(m_fromHz, m_toHz, TolerancePoints, m_log);
    m_job = std::make_shared<Job>();
    m_job->expected = designs.size();
    Progress->setRange(0, o.trials * int(designs.size() + 1) +
                              m_design->partCount() * filter::SensitivitySteps(*m_design, o));
    Progress->setValue(0);
    // the button stays enabled (a second press does nothing): disabling it would throw the
    // focus onto the next control
    LabelYield->setText(QStringLiteral("Выход годных: считается…"));
    const int workers = int(std::max(1u, std::thread::hardware_concurrency()));
    std::function<void()> task = [job = m_job, designs, hz, o, workers] {
        platform::TakeOver();
        // the calculated design's parts one by one first, so that the percentiles stay the last phase
        job->sensitivity =
            filter::RunSensitivity(designs.front().second, o, workers, &job->cancel, &job->done);
        for (const auto &[label, design] : designs) {
            if (job->sensitivity.cancelled)
                break;
            filter::ToleranceResult r =
                filter::RunTolerance(design, hz, o, workers, &job->cancel, &job->done);
            if (r.cancelled)
                break;
            job->runs.push_back({label, std::move(r)});
        }
        if (!job->sensitivity.ranking.empty() && job->runs.size() == job->expected)
            job->topExactYield =
                YieldWithTopPartExact(designs.front().second, o, job->sensitivity, workers, job.get());
        job->finished = true;
    };
    platform::HandOver();
    QThreadPool::globalInstance()->start(std::move(task));
    m_jobClock.start();
    m_poll.start();
}

void frmAnalysis::PollTolerance()
{
    if (!m_job)
        return;
    Progress->setValue(m_job->done.load());
    if (!m_job->finished) {
        // a quick run shows no bar; a long one shows it and a way out
        if (m_jobClock.elapsed() > 250 && Progress->isHidden()) {
            Progress->show();
            CancelButton->show();
        }
        return;
    }
    const std::shared_ptr<Job> job = std::move(m_job);
    m_poll.stop();
    Progress->hide();
    CancelButton->hide();
    if (job->runs.size() < job->expected || job->cancel)
        LabelYield->setText(QStringLiteral("Расчёт прерван"));
    else
        ShowToleranceResult(std::move(job->runs), std::move(job->sensitivity), job->topExactYield);
}

void frmAnalysis::CancelTolerance()
{
    if (!m_job)
        return;
    // the worker sees the flag within a block of frequencies and ends on its own; the window
    // does not wait for it
    m_job->cancel = true;
    m_job.reset();
    m_poll.stop();
    Progress->hide();
    CancelButton->hide();
    ClearToleranceCurves();
    LabelYield->setText(QStringLiteral("Расчёт прерван"));
}

void frmAnalysis::ShowToleranceResult(std::vector<analysis::NamedRun> runs,
                                      filter::SensitivityResult sensitivity, double topExactYield)
{
    QStringList yields;
    for (const analysis::NamedRun &r : runs)
        yields << QStringLiteral("%1 % — %2").arg(QLocale().toString(r.run.yieldPercent(), 'f', 1), r.label);
    const int trials = runs.empty() ? 0 : runs.front().run.trials;
    m_sensitivity = std::move(sensitivity);
    m_topExactYield = topExactYield;
    QString text = QStringLiteral("Выход годных (%1 испытаний):\n").arg(trials) + yields.join(u'\n');
    // beside the total, what the worst part costs of it: the yield were it exact
    if (!runs.empty() && !std::isnan(topExactYield) && runs.front().run.yieldPercent() < 100 &&
        PartTable->rowCount() == int(m_sensitivity.ranking.size())) {
        const QString part = PartTable->item(m_sensitivity.ranking.front().part - 1, 0)->text();
        text +=
            QStringLiteral("\nСильнее всего влияет %1: с точным номиналом %1 выход годных %2 % вместо %3 %")
                .arg(part, QLocale().toString(topExactYield, 'f', 1),
                     QLocale().toString(runs.front().run.yieldPercent(), 'f', 1));
    }
    LabelYield->setText(text);
    m_data[Tolerance] = analysis::ToleranceView(runs);
    Chart(Tolerance)->Show(m_data[Tolerance], m_fromHz, m_toHz, m_log);
    ShowSensitivity();
    ShowMarkers();
}

// Bars of the measure the ranking is led by: the yield lost when it is lost at all, else
// the pass-band loss gained, else the stop-band loss lost; the ten that matter most.
void frmAnalysis::ShowSensitivity()
{
    QChart *chart = SensitivityChart->chart();
    chart->removeAllSeries();
    // a removed axis is the caller's
    for (QAbstractAxis *axis : chart->axes()) {
        chart->removeAxis(axis);
        delete axis;
    }
    const auto &ranking = m_sensitivity.ranking;
    if (ranking.empty() || PartTable->rowCount() != int(ranking.size())) {
        SensitivityChart->hide();
        return;
    }
    const auto any = [&](double filter::PartEffect::*m) {
        return std::any_of(ranking.begin(), ranking.end(),
                           [m](const filter::PartEffect &e) { return e.*m > 0; });
    };
    double filter::PartEffect::*measure = &filter::PartEffect::yieldDrop;
    QString title = QStringLiteral("Снижение выхода годных, %");
    if (!any(measure)) {
        measure = any(&filter::PartEffect::passRiseDb) ? &filter::PartEffect::passRiseDb
                                                       : &filter::PartEffect::stopFallDb;
        title = measure == &filter::PartEffect::passRiseDb
                    ? QStringLiteral("Рост потерь в полосе пропускания, дБ")
                    : QStringLiteral("Снижение затухания задерживания, дБ");
    }
    auto *set = new QBarSet(title);
    set->setColor(QColor(0x1f, 0x5f, 0xa8));
    QStringList names;
    double top = 0;
    // the bar chart draws its first category at the bottom: the largest goes last
    const int shown = std::min<int>(10, int(ranking.size()));
    for (int k = shown - 1; k >= 0; --k) {
        const double value = std::max(0.0, ranking[size_t(k)].*measure);
        set->append(value);
        names << PartTable->item(ranking[size_t(k)].part - 1, 0)->text();
        top = std::max(top, value);
    }
    auto *series = new QHorizontalBarSeries;
    series->append(set);
    chart->addSeries(series);
    auto *parts = new QBarCategoryAxis;
    parts->append(names);
    parts->setTruncateLabels(false);
    chart->addAxis(parts, Qt::AlignLeft);
    series->attachAxis(parts);
    auto *values = new QValueAxis;
    values->setRange(0, top > 0 ? top : 1);
    values->applyNiceNumbers();
    values->setLabelFormat(QStringLiteral("%.3g"));
    chart->setLocalizeNumbers(true);
    chart->addAxis(values, Qt::AlignBottom);
    series->attachAxis(values);
    // A narrow column: the measure names the value axis, no legend, a line of text a bar.
    values->setTitleText(title);
    values->setTickCount(3);
    chart->setTitle(QStringLiteral("Чувствительность"));
    chart->legend()->hide();
    chart->setMargins(QMargins(2, 2, 2, 2));
    chart->setBackgroundRoundness(0);
    // Two lines of text a bar: at one line the axis drops every other part's name as
    // overlapping.
    SensitivityChart->setFixedHeight(SensitivityChart->fontMetrics().height() * (2 * shown + 7));
    SensitivityChart->show();
}

bool frmAnalysis::AddMarker(double hz)
{
    std::vector<double> &markers = m_markers;
    if (int(markers.size()) >= analysis::MaxMarkers) {
        ShowMessage(QStringLiteral("Не более четырёх маркеров: удалите один, чтобы поставить новый"));
        return false;
    }
    markers.push_back(hz);
    ShowMarkers();
    return true;
}

void frmAnalysis::MoveMarker(int index, double hz)
{
    std::vector<double> &markers = m_markers;
    if (index >= 0 && index < int(markers.size())) {
        markers[size_t(index)] = hz;
        ShowMarkers();
    }
}

void frmAnalysis::RemoveMarker(int index)
{
    std::vector<double> &markers = m_markers;
    if (index >= 0 && index < int(markers.size())) {
        markers.erase(markers.begin() + index);
        ShowMessage(QString());
        ShowMarkers();
    }
}

void frmAnalysis::PlaceMarkerByKeyboard()
{
    const double hz = Chart(CurrentView())->CentreHz();
    if (std::isnan(hz) || !AddMarker(hz))
        return;
    // the new row's frequency open for typing: Enter moves the marker there, Esc leaves it
    const int row = int(m_markers.size()) - 1;
    MarkerTable->setFocus();
    MarkerTable->setCurrentCell(row, 1);
    MarkerTable->editItem(MarkerTable->item(row, 1));
}

// Exact at the marker for the three response views, from the design itself; the tolerance
// curves between their grid points.
std::vector<double> frmAnalysis::ValuesAt(int view, double hz) const
{
    const ViewData &v = Data(view);
    if (view == Tolerance || !m_design) {
        std::vector<double> values;
        for (const analysis::Curve &c : v.curves)
            values.push_back(analysis::ValueAt(v, c, hz));
        return values;
    }
    const std::vector<analysis::Named> designs = Responses({hz});
    const ViewData one = view == Attenuation ? analysis::AttenuationView(designs)
                         : view == Match     ? analysis::MatchView(designs)
                                             : analysis::PhaseView(designs);
    std::vector<double> values;
    for (const analysis::Curve &c : one.curves)
        values.push_back(c.y.empty() ? std::nan("") : c.y.front());
    return values;
}

// The limits the yield is judged by, read from the inputs as they stand: as shaded masks on
// the attenuation and tolerance charts, and in words beside the inputs.
void frmAnalysis::ShowCriteria()
{
    std::vector<analysis::ChartView::Mask> masks;
    QStringList words;
    const double inf = std::numeric_limits<double>::infinity();
    const auto limit = filter::LocaleNumber(txtPassLimit->text());
    if (m_design && limit && *limit > 0) {
        QStringList bands;
        for (const auto &[from, to] : filter::PassBands(*m_design)) {
            masks.push_back({from, to, *limit, inf});
            bands << analysis::SiText(from, QStringLiteral("Гц")) + QStringLiteral(" – ") +
                         analysis::SiText(to, QStringLiteral("Гц"));
        }
        words << QStringLiteral("Полоса пропускания: %1, затухание не более %2 дБ.")
                     .arg(bands.join(QStringLiteral(" и ")), filter::NumberText(*limit));
    }
    const auto stopF = filter::LocaleNumber(txtStopF->text());
    const auto stopMin = filter::LocaleNumber(txtStopMin->text());
    if (m_design && stopF && stopMin && *stopF > 0) {
        const double hz = filter::FreqHz(*stopF, UnitIndex(ComboStopUnit));
        const auto [from, to] = StopSpan(*m_design, hz);
        masks.push_back(analysis::ChartView::Mask{from, to, -inf, *stopMin});
        words << QStringLiteral("Полоса задерживания: затухание не менее %1 дБ на частоте %2.")
                     .arg(filter::NumberText(*stopMin), analysis::SiText(hz, QStringLiteral("Гц")));
    } else if (m_design) {
        words << QStringLiteral("Полоса задерживания не проверяется.");
    }
    LabelCriteria->setText(words.join(u'\n'));
    for (int v : {Attenuation, Tolerance})
        Chart(v)->SetMasks(masks);
}

std::vector<analysis::Named> frmAnalysis::Responses(const std::vector<double> &hz) const
{
    std::vector<analysis::Named> designs;
    if (!m_design)
        return designs;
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

// The header, then a row a marker and Δ 2−1, as the table shows them and the PNG prints them.
QList<QStringList> frmAnalysis::MarkerTexts(int view) const
{
    const ViewData &v = Data(view);
    QStringList header{QStringLiteral("Маркер"), QStringLiteral("Частота")};
    for (const analysis::Curve &c : v.curves)
        header << analysis::ShortName(c.name);
    QList<QStringList> texts{header};
    for (const analysis::MarkerRow &row :
         analysis::MarkerRows(m_markers, [&](double hz) { return ValuesAt(view, hz); })) {
        QStringList cells{row.label, analysis::SiText(row.hz, QStringLiteral("Гц"))};
        for (size_t c = 0; c < row.values.size() && c < v.curves.size(); ++c)
            cells << ValueText(v, v.curves[c], row.values[c]);
        texts << cells;
    }
    return texts;
}

void frmAnalysis::ShowMarkers()
{
    for (analysis::ChartView *chart : m_charts)
        chart->SetMarkers(m_markers);
    const QList<QStringList> texts = MarkerTexts(CurrentView());
    const int rows = int(texts.size()) - 1;
    const QSignalBlocker quiet(MarkerTable);
    MarkerTable->clear();
    MarkerTable->setColumnCount(int(texts.front().size()));
    MarkerTable->setHorizontalHeaderLabels(texts.front());
    MarkerTable->setRowCount(rows);
    for (int r = 0; r < rows; ++r) {
        const QStringList &cells = texts[r + 1];
        for (int column = 0; column < int(cells.size()); ++column) {
            auto *item = new QTableWidgetItem(cells[column]);
            // a marker's frequency is typed in place; the Δ row is not a marker
            if (column != 1 || r >= int(m_markers.size()))
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            MarkerTable->setItem(r, column, item);
        }
    }
    MarkerTable->resizeColumnsToContents();
    // as tall as its rows, so that the chart keeps the rest
    MarkerTable->setFixedHeight(MarkerTable->horizontalHeader()->sizeHint().height() +
                                rows * MarkerTable->verticalHeader()->defaultSectionSize() +
                                MarkerTable->horizontalScrollBar()->sizeHint().height() +
                                2 * MarkerTable->frameWidth());
    MarkerTable->setVisible(rows > 0);
    RemoveMarkerButton->setEnabled(!m_markers.empty());
}

void frmAnalysis::MarkerTyped(int row, int column)
{
    const std::vector<double> &markers = m_markers;
    if (column != 1 || row < 0 || row >= int(markers.size()))
        return;
    // without a unit, in the unit of the range's lower end
    const double unitHz = filter::FreqHz(1, UnitIndex(ComboFrom));
    const auto hz = analysis::ParseFrequency(MarkerTable->item(row, column)->text(), unitHz);
    if (!hz)
        ShowMessage(QStringLiteral("Частота маркера должна быть числом не меньше 0, например «15 кГц»"));
    else
        ShowMessage(QString());
    // the table shows the marker as it is, the typed text or not
    QTimer::singleShot(0, this, [this, row, hz] {
        if (hz)
            MoveMarker(row, *hz);
        else
            ShowMarkers();
    });
}

void frmAnalysis::Readout(double hz)
{
    if (std::isnan(hz)) {
        LabelReadout->clear();
        return;
    }
    const ViewData &v = Data(CurrentView());
    QStringList parts{QStringLiteral("f = ") + analysis::SiText(hz, QStringLiteral("Гц"))};
    for (const analysis::Curve &c : v.curves)
        parts << analysis::ShortName(c.name) + QStringLiteral(": ") +
                     ValueText(v, c, analysis::ValueAt(v, c, hz));
    LabelReadout->setText(parts.join(QStringLiteral(";   ")));
}

void frmAnalysis::ShowMenu(const QPoint &global)
{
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

// The design's own file name and the view's tab, so that the views of one design and the
// designs of one folder do not overwrite each other; the save dialog and its failure message
// are the exports'.
QString frmAnalysis::AskPath(const QString &extension)
{
    return platform::AskSavePath(this, ExportName(CurrentView()) + u'.' + extension, extension);
}

QString frmAnalysis::ExportName(int view) const
{
    const QString tab = QString::fromUtf8(TabNames[std::clamp(view, 0, ViewCount - 1)]);
    if (!m_design)
        return tab;
    // a locale's decimal comma, which the classic names keep, is no part of these new ones
    QString name = scheme::DefaultName(*m_design, m_model.series()).replace(u',', u'.');
    return name + u'_' + QString(tab).replace(u' ', u'_');
}

void frmAnalysis::AskCsv()
{
    if (const QString path = AskPath(QStringLiteral("csv")); !path.isEmpty())
        SaveCsv(path);
}

void frmAnalysis::AskPng()
{
    if (const QString path = AskPath(QStringLiteral("png")); !path.isEmpty())
        SavePng(path);
}

// What was analysed and by which criteria, then on the tolerance tab each part's effect.
QByteArray frmAnalysis::CsvHeader() const
{
    if (!m_design)
        return {};
    QStringList lines{QStringLiteral("Фильтр: ") + DesignText(*m_design)};
    lines << formats::DesignLines(*m_design, m_model.series());
    QString error;
    if (const auto options = ToleranceInputs(&error))
        lines << QStringLiteral("Условия выхода годных") << formats::CriteriaLines(*m_design, *options);
    if (CurrentView() == Tolerance && PartTable->rowCount() == int(m_sensitivity.ranking.size()) &&
        !m_sensitivity.ranking.empty()) {
        lines << QStringLiteral("Чувствительность: одна деталь в допуске, остальные номинальные; "
                                "номинал — выход годных %1 %, потери в полосе пропускания %2 дБ, "
                                "затухание задерживания %3 дБ")
                     .arg(m_sensitivity.nominalPasses ? 100 : 0)
                     .arg(QString::fromLatin1(formats::CsvNumber(m_sensitivity.nominalPassDb)),
                          QString::fromLatin1(formats::CsvNumber(m_sensitivity.nominalStopDb)));
        for (const filter::PartEffect &e : m_sensitivity.ranking)
            lines << QStringLiteral("%1: выход годных, % = %2; снижение выхода, % = %3; "
                                    "худшие потери в полосе пропускания, дБ = %4; "
                                    "наименьшее затухание задерживания, дБ = %5")
                         .arg(PartTable->item(e.part - 1, 0)->text(),
                              QString::fromLatin1(formats::CsvNumber(e.yieldPercent)),
                              QString::fromLatin1(formats::CsvNumber(e.yieldDrop)),
                              QString::fromLatin1(formats::CsvNumber(e.worstPassDb)),
                              QString::fromLatin1(formats::CsvNumber(e.worstStopDb)));
        if (!std::isnan(m_topExactYield))
            lines << QStringLiteral("С точным номиналом %1: выход годных, % = %2")
                         .arg(PartTable->item(m_sensitivity.ranking.front().part - 1, 0)->text(),
                              QString::fromLatin1(formats::CsvNumber(m_topExactYield)));
    }
    return formats::CommentBlock(lines);
}

bool frmAnalysis::SaveCsv(const QString &path)
{
    const int view = CurrentView();
    const auto rows = analysis::MarkerRows(m_markers, [&](double hz) { return ValuesAt(view, hz); });
    return platform::WriteOrReport(
        this, path, CsvHeader() + analysis::MarkerComment(Data(view), rows) + analysis::Csv(Data(view)));
}

QImage frmAnalysis::Picture() const
{
    const QImage chart = Chart(CurrentView())->grab().toImage();
    if (!m_design)
        return chart;
    QString title = DesignText(*m_design);
    if (m_standard)
        title += QStringLiteral("; ряд ") + m_seriesLabel;
    const qreal ratio = chart.devicePixelRatio();
    const QList<QStringList> markers = MarkerTexts(CurrentView());
    const TextTable table(markers.size() > 1 ? markers : QList<QStringList>(), font());
    const int width = std::max(int(chart.width() / ratio), table.size.width() + 2 * TextTable::Margin);
    constexpr int Margin = TextTable::Margin;
    QFont bold = font();
    bold.setBold(true);
    const QRect text = QFontMetrics(bold).boundingRect(QRect(Margin, Margin, width - 2 * Margin, 10000),
                                                       Qt::TextWordWrap, title);
    const int strip = text.height() + 2 * Margin;
    const int below = table.size.isEmpty() ? 0 : table.size.height() + 2 * Margin;
    QImage out(int(width * ratio), chart.height() + int((strip + below) * ratio), QImage::Format_RGB32);
    out.setDevicePixelRatio(ratio);
    out.fill(Qt::white);
    QPainter p(&out);
    p.setFont(bold);
    p.setPen(Qt::black);
    p.drawText(QRect(Margin, Margin, width - 2 * Margin, strip - 2 * Margin), Qt::TextWordWrap, title);
    p.drawImage(QPoint(0, strip), chart);
    // the markers' figures under the chart, as the window shows them beside it
    table.draw(p, QPoint(Margin, strip + int(chart.height() / ratio) + Margin));
    return out;
}

bool frmAnalysis::SavePng(const QString &path)
{
    return SaveImage(Picture(), path);
}

void frmAnalysis::AskS2p()
{
    if (!m_design)
        return;
    platform::SaveDialogRequest request;
    request.title = QStringLiteral("Сохранение Файла");
    request.filter = QStringLiteral("Файлы Touchstone  (*.s2p)");
    request.defaultName = scheme::DefaultName(*m_design) + QStringLiteral(".s2p");
    request.defaultSuffix = QStringLiteral("s2p");
    if (const QString path = platform::AskSaveFile(this, request); !path.isEmpty())
        SaveS2p(path);
}

// The command line's Touchstone writer over the grid the charts show.
bool frmAnalysis::SaveS2p(const QString &path)
{
    if (!m_design || !(m_toHz > m_fromHz))
        return false;
    const auto hz = filter::FrequencyGrid(m_fromHz, m_toHz, Points, m_log);
    return platform::WriteOrReport(this, path, formats::Touchstone(*m_design, hz));
}

bool frmAnalysis::SaveImage(const QImage &image, const QString &path)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) {
        platform::ShowWriteFailure(this, path, QStringLiteral("рисунок не удалось закодировать в PNG"));
        return false;
    }
    return platform::WriteOrReport(this, path, bytes);
}

void frmAnalysis::CopyPicture()
{
    QGuiApplication::clipboard()->setImage(Picture());
}

void frmAnalysis::ShowMessage(const QString &text)
{
    LabelMessage->setText(text);
    LabelMessage->setVisible(!text.isEmpty());
}

int frmAnalysis::CurrentView() const
{
    return std::clamp(Tabs->currentIndex(), 0, ViewCount - 1);
}

void frmAnalysis::UnloadHandler()
{
    CancelTolerance();
}
