#include "frmpargraf.h"

#include "filter/automaticrange.h"
#include "filter/ladder.h"
#include "filter/numbers.h"
#include "graphcommon.h"
#include "model/designmodel.h"
#include "platform/numberhint.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>

using twips::RectToPixels;

namespace
{
const QString AutoCaption = QStringLiteral("Автоматический диапазон частот при просмотре АЧХ.");
} // namespace

frmParGraf::frmParGraf(model::DesignModel &model)
    : Form(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_model(model)
{
    setWindowTitle(QStringLiteral("Настройка Графика АЧХ"));
    setFixedSize(twips::ToPixels(3030), twips::ToPixels(3000));
    twips::Move(this, 45, 330);

    Frame1 = new QGroupBox(QStringLiteral("Диапазон частот"), this);
    Frame1->setGeometry(RectToPixels(120, 120, 2775, 1215));
    auto label = [](QWidget *parent, const QString &caption, QRect r) {
        auto *l = new QLabel(caption, parent);
        l->setGeometry(r);
        return l;
    };
    auto text = [](QWidget *parent, const QString &t, QRect r, const QString &name) {
        auto *e = new QLineEdit(t, parent);
        e->setGeometry(r);
        e->setAccessibleName(name);
        return e;
    };
    auto units = [](QWidget *parent, QRect r, const QString &name) {
        auto *c = new QComboBox(parent);
        c->addItems(filter::UnitNames());
        c->setGeometry(r);
        c->setAccessibleName(name);
        return c;
    };
    Label1 = label(Frame1, QStringLiteral("От"), RectToPixels(120, 360, 255, 255));
    txtOt = text(Frame1, QString(), RectToPixels(480, 360, 1215, 285), QStringLiteral("От"));
    ComboOt = units(Frame1, RectToPixels(1920, 360, 735, 315), QStringLiteral("Единицы частоты От"));
    Label2 = label(Frame1, QStringLiteral("До"), RectToPixels(120, 720, 255, 255));
    txtDo = text(Frame1, QString(), RectToPixels(480, 720, 1215, 285), QStringLiteral("До"));
    ComboDo = units(Frame1, RectToPixels(1920, 720, 735, 315), QStringLiteral("Единицы частоты До"));
    Label3 = label(this, QStringLiteral("Глубина"), RectToPixels(600, 1560, 615, 195));
    Label3->adjustSize();
    txtGlub = text(this, QStringLiteral("40"), RectToPixels(1380, 1560, 495, 285), QStringLiteral("Глубина"));
    Label4 = label(this, QStringLiteral("дБ"), RectToPixels(1995, 1560, 255, 255));
    Label1->setBuddy(txtOt);
    Label2->setBuddy(txtDo);
    Label3->setBuddy(txtGlub);

    // A plain border; the check box is its sibling drawn over it.
    Frame2 = new QGroupBox(this);
    Frame2->setGeometry(RectToPixels(120, 1920, 2775, 855));
    // The caption is wrapped by hand: a check box does not wrap its text.
    CheckAuto = new QCheckBox(QStringLiteral("Автоматический диапазон\nчастот при просмотре АЧХ."), this);
    CheckAuto->setAccessibleName(AutoCaption);
    CheckAuto->setGeometry(RectToPixels(240, 2100, 2535, 615));
    CheckAuto->setChecked(true);
    CheckAuto->raise();

    setTabOrder(txtOt, ComboOt);
    setTabOrder(ComboOt, txtDo);
    setTabOrder(txtDo, ComboDo);
    setTabOrder(ComboDo, txtGlub);
    setTabOrder(txtGlub, CheckAuto);

    connect(CheckAuto, &QCheckBox::toggled, this, [this] { CheckAuto_Click(); });
    connect(&m_model, &model::DesignModel::designChanged, this, [this] { FollowDesign(); });
    // The graph closed: the automatic range is read from the dialog again.
    connect(&m_model, &model::DesignModel::graphOpenChanged, this, [this](bool open) {
        if (!open)
            CheckAuto_Click();
    });
    connect(txtOt, &QLineEdit::textChanged, this, [this] { CheckRange(); });
    connect(txtDo, &QLineEdit::textChanged, this, [this] { CheckRange(); });
    // The depth has no say in the original range check; an unusable depth would divide
    // the plot by zero, so it disables the view button too.
    connect(txtGlub, &QLineEdit::textChanged, this, [this] { CheckRange(); });
    for (QComboBox *c : {ComboOt, ComboDo}) {
        auto handler = c == ComboOt ? &frmParGraf::ComboOt_Click : &frmParGraf::ComboDo_Click;
        connect(c, &QComboBox::currentIndexChanged, this, handler);
        connect(c, &QComboBox::currentIndexChanged, this, [this] { PublishRange(); });
    }
    NameControls({{Frame1, "Frame1"},
                  {Frame2, "Frame2"},
                  {Label1, "Label1"},
                  {Label2, "Label2"},
                  {Label3, "Label3"},
                  {Label4, "Label4"},
                  {txtOt, "txtOt"},
                  {txtDo, "txtDo"},
                  {txtGlub, "txtGlub"},
                  {ComboOt, "ComboOt"},
                  {ComboDo, "ComboDo"},
                  {CheckAuto, "CheckAuto"}});
}

void frmParGraf::Load()
{
    CheckAuto_Click();
}

void frmParGraf::CheckAuto_Click()
{
    const bool manual = !CheckAuto->isChecked();
    for (QWidget *w : std::initializer_list<QWidget *>{txtOt, txtDo, ComboOt, ComboDo})
        w->setEnabled(manual);
    QColor colour = txtGlub->palette().color(QPalette::Base);
    if (!manual) {
        colour = palette().color(QPalette::Window);
        ShowAutomaticRange();
    }
    for (QWidget *w : std::initializer_list<QWidget *>{txtOt, txtDo, ComboOt, ComboDo})
        graph::SetBackColour(w, colour);
    PublishRange();
}

void frmParGraf::FollowDesign()
{
    // Automatic means the design of the moment: a range kept from an earlier design would
    // plot and sweep a filter that is no longer there.
    if (!CheckAuto->isChecked() || !m_model.design())
        return;
    ShowAutomaticRange();
    PublishRange();
}

void frmParGraf::ShowAutomaticRange()
{
    // A cut-off that is not a number (the dialog may hold one when the graph closes)
    // leaves the last range in place.
    const auto shown = m_model.dialogInputs();
    const auto cutoff = shown ? filter::LocaleNumber(shown->cutoffText) : std::nullopt;
    const float f = cutoff ? filter::SingleOf(*cutoff) : 0;
    if (shown && shown->band()) {
        SetBandRange(*shown);
    } else if (cutoff && std::isfinite(f)) {
        const int16_t unit = shown->cutoffUnit;
        const filter::FrequencySpan span = filter::AutomaticRange(shown->type, double(f), 0);
        ComboOt->setCurrentIndex(unit);
        ComboDo->setCurrentIndex(unit);
        txtOt->setText(filter::NumberText(filter::RoundDecimals(span.from, 3)));
        txtDo->setText(filter::NumberTextSingle(float(span.to)));
    }
}

void frmParGraf::SetBandRange(const model::DialogInputs &shown)
{
    // In the band's unit. A band that is not given in numbers leaves the last range in place.
    const auto centre = filter::LocaleNumber(shown.centerText);
    const auto width = filter::LocaleNumber(shown.bandwidthText);
    if (!centre || !width)
        return;
    const filter::FrequencySpan span = filter::AutomaticRange(shown.type, *centre, *width);
    if (!std::isfinite(span.to))
        return;
    ComboOt->setCurrentIndex(shown.bandUnit);
    ComboDo->setCurrentIndex(shown.bandUnit);
    txtOt->setText(filter::NumberText(span.from));
    txtDo->setText(filter::NumberText(span.to));
}

void frmParGraf::PublishRange()
{
    std::optional<model::FrequencyRange> range;
    if (const auto r = PlotRange())
        range = model::FrequencyRange{r->from, r->fromUnit, r->to, r->toUnit};
    m_model.setGraphRange(range, CheckAuto->isChecked());
    m_model.setGraphDepth(Depth());
}

void frmParGraf::UnloadHandler()
{
    // Without the window the graph's range is the automatic one again.
    m_model.setGraphRange(std::nullopt, true);
}

std::optional<frmParGraf::Range> frmParGraf::PlotRange() const
{
    const auto from = filter::LocaleNumber(txtOt->text());
    const auto to = filter::LocaleNumber(txtDo->text());
    if (!from || !to)
        return std::nullopt;
    return Range{*from, graph::UnitIndex(ComboOt), *to, graph::UnitIndex(ComboDo)};
}

std::optional<double> frmParGraf::Depth() const
{
    const auto depth = filter::LocaleNumber(txtGlub->text());
    if (!depth || !(*depth > 0))
        return std::nullopt;
    return depth;
}

void frmParGraf::CheckRange()
{
    bool valid = false;
    using platform::NumberRule;
    QString toProblem = platform::NumberProblem(txtDo->text(), NumberRule::Positive);
    // Text that is not a number counts as no range at all.
    if (const auto range = PlotRange()) {
        const double from = filter::Omega(range->from, range->fromUnit);
        const double to = filter::Omega(range->to, range->toUnit);
        valid = std::isfinite(from) && std::isfinite(to) && from < to;
        if (!valid && toProblem.isEmpty())
            toProblem = std::isfinite(from) && std::isfinite(to) ? QStringLiteral("Нужна частота выше, чем «От»")
                                                                 : QStringLiteral("Слишком высокая частота");
    }
    valid = valid && Depth().has_value();
    platform::ShowNumberProblem(txtOt, platform::NumberProblem(txtOt->text(), NumberRule::NonNegative));
    platform::ShowNumberProblem(txtDo, toProblem);
    platform::ShowNumberProblem(txtGlub, platform::NumberProblem(txtGlub->text(), NumberRule::Positive));
    PublishRange();
    if (m_model.dialogOpen())
        m_model.setRangeValid(valid);
}

void frmParGraf::ComboOt_Click()
{
    if (QApplication::focusWidget() == ComboOt)
        txtOt->setFocus();
}

void frmParGraf::ComboDo_Click()
{
    if (QApplication::focusWidget() == ComboDo)
        txtDo->setFocus();
}

bool frmParGraf::QueryUnload()
{
    return Tag == QStringLiteral("Unload");
}

void SetACHButton_Click()
{
    ParGrafRef::get()->ToggleBesideDialog();
}

void frmParGraf::ToggleBesideDialog()
{
    if (!m_model.dialogOpen())
        return;
    // Minimised by the window manager counts as hidden: the press brings it back.
    if (isVisible() && !isMinimized()) {
        m_model.setRangeWindowShown(false);
        hide();
    } else {
        m_model.setRangeWindowShown(true);
        m_model.requestPlacement(model::Placement::RangeWindow);
        Show();
    }
}

void frmParGraf::Framed()
{
    // Placed before the window manager framed it: placed again by the real frame.
    if (isVisible() && !isMinimized())
        m_model.requestPlacement(model::Placement::RangeWindow);
}
