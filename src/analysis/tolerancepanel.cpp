// The tolerance tab's inputs and run: each part's tolerance, the yield's criteria (shaded on
// the charts and said in words), the Monte Carlo run on a worker with its progress and
// cancel, and each part's effect alone.
#include "frmanalysis.h"

#include "filter/criteria.h"
#include "filter/eseries.h"
#include "filter/numbers.h"
#include "filter/order.h"
#include "formats/analysiscsv.h"
#include "model/designmodel.h"
#include "platform/threadhandover.h"
#include "windowtext.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChartView>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHorizontalBarSeries>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QThreadPool>
#include <QValueAxis>

#include <atomic>
#include <cmath>
#include <functional>
#include <limits>
#include <thread>

using namespace analysis; // the views, the charts and the window's words

namespace
{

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

void frmAnalysis::DefaultToleranceInputs()
{
    if (!m_design)
        return;
    const filter::Design &d = *m_design;
    // as a user would type it: the limit is a float ripple plus a margin
    txtPassLimit->setText(filter::NumberText(filter::RoundDecimals(filter::DefaultPassLimitDb(d), 3)));
    // a stop-band point an octave beyond the cut-off, asking a little less than the design gives
    const filter::StopPoint stop = filter::DefaultStopPoint(d);
    txtStopF->setText(filter::NumberText(stop.value));
    ComboStopUnit->setCurrentIndex(stop.unit);
    txtStopMin->setText(filter::NumberText(filter::DefaultStopMinDb(d, stop.hz())));
    ShowCriteria();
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
        const auto stop = StopDemand(error);
        if (!stop)
            return std::nullopt;
        o.stopHz = stop->first;
        o.stopMinDb = stop->second;
    }
    o.inductorPercent = *tolL;
    o.capacitorPercent = *tolC;
    o.spread = ComboSpread->currentIndex() == 1 ? filter::Spread::Normal : filter::Spread::Uniform;
    o.trials = int(*trials);
    o.seed = seed;
    o.passLimitDb = *limit;
    return o;
}

std::optional<std::pair<double, double>> frmAnalysis::StopDemand(QString *error) const
{
    const auto stopF = filter::LocaleNumber(txtStopF->text());
    const auto stopMin = filter::LocaleNumber(txtStopMin->text());
    const double stopHz = stopF ? filter::FreqHz(*stopF, UnitIndex(ComboStopUnit)) : 0;
    if (!stopF || !(stopHz > 0) || !std::isfinite(stopHz) || !stopMin) {
        *error = QStringLiteral("Частота задерживания должна быть числом больше 0 (или пустой), "
                                "затухание там — числом");
        return std::nullopt;
    }
    // A loss is not below 0 dB, and twelve decades from the design nothing is left to judge.
    const double reference = m_design ? m_design->info().referenceHz : 0;
    if (reference > 0 &&
        !(stopHz >= reference / filter::StopSpanFactor && stopHz <= reference * filter::StopSpanFactor)) {
        *error = QStringLiteral("Частота задерживания %1 дальше 12 декад от частоты фильтра %2")
                     .arg(analysis::SiText(stopHz, QStringLiteral("Гц")),
                          analysis::SiText(reference, QStringLiteral("Гц")));
        return std::nullopt;
    }
    if (!(*stopMin >= 0 && *stopMin <= filter::MaxStopDemandDb)) {
        *error = QStringLiteral("Затухание в полосе задерживания должно быть от 0 до %1 дБ, получено %2")
                     .arg(filter::NumberText(filter::MaxStopDemandDb), txtStopMin->text().trimmed());
        return std::nullopt;
    }
    return std::pair{stopHz, *stopMin};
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
        // the first-ranked part exact: trials without percentiles, so they come before the runs
        if (!job->sensitivity.cancelled && !job->sensitivity.ranking.empty())
            job->topExactYield =
                filter::YieldWithPartExact(designs.front().second, o, job->sensitivity.ranking.front().part,
                                           workers, &job->cancel, &job->done);
        for (const auto &[label, design] : designs) {
            if (job->sensitivity.cancelled || job->cancel)
                break;
            filter::ToleranceResult r =
                filter::RunTolerance(design, hz, o, workers, &job->cancel, &job->done);
            if (r.cancelled)
                break;
            job->runs.push_back({label, std::move(r)});
        }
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

// The limits the yield is judged by, read from the inputs as they stand, as shaded masks on the
// attenuation and tolerance charts and in words beside the inputs; with them the mask an order
// was chosen for, in its own colour.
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
    QString problem;
    const auto stop = txtStopF->text().trimmed().isEmpty() ? std::nullopt : StopDemand(&problem);
    if (m_design && stop) {
        const auto [hz, stopMin] = *stop;
        const auto [from, to] = filter::StopSpan(*m_design, hz);
        masks.push_back(analysis::ChartView::Mask{from, to, -inf, stopMin});
        words << QStringLiteral("Полоса задерживания: затухание не менее %1 дБ на частоте %2.")
                     .arg(filter::NumberText(stopMin), analysis::SiText(hz, QStringLiteral("Гц")));
    } else if (m_design) {
        words << QStringLiteral("Полоса задерживания не проверяется.") +
                     (problem.isEmpty() ? QString() : u' ' + problem + u'.');
    }
    const auto &ordered = m_model.mask();
    if (m_design && ordered && m_design->info().type == ordered->type)
        for (const filter::MaskBox &b : filter::MaskBoxes(*ordered))
            masks.push_back({b.fromHz, b.toHz, b.loDb, b.hiDb, true});
    LabelCriteria->setText(words.join(u'\n'));
    for (int v : {Attenuation, Tolerance})
        Chart(v)->SetMasks(masks);
}
