#include "frmdialog.h"

#include "filter/ladder.h"
#include "filter/numbers.h"
#include "model/designmodel.h"
#include "platform/appicon.h"
#include "platform/numberhint.h"
#include "platform/twips.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <algorithm>

#include <cmath>

namespace
{

const QColor RippleBackColour(255, 255, 128); // &H0080FFFF&
const QColor OutputTextColour(128, 0, 0);     // &H00000080&

// The option captions are laid out as on the classic dialog: the text starts 4 pixels after
// the indicator, which leaves the longest caption whole in its 97-pixel button.
class OptionStyle : public QProxyStyle
{
  public:
    OptionStyle() : QProxyStyle(QApplication::style()->name()) {}
    int pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const override
    {
        if (metric == PM_RadioButtonLabelSpacing)
            return 4;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

} // namespace

void SetOptionValue(QRadioButton *option, bool value)
{
    if (option->isChecked() == value)
        return;
    if (value) {
        option->setChecked(true);
        return;
    }
    // An exclusive group refuses to lose its selected button; the program may take it away.
    const bool exclusive = option->autoExclusive();
    option->setAutoExclusive(false);
    option->setChecked(false);
    option->setAutoExclusive(exclusive);
}

frmDialog::frmDialog(model::DesignModel &model)
    : Form(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
           Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_model(model)
{
    setWindowTitle(QStringLiteral("Фильтр Нижних/Верхних частот"));
    setWindowIcon(AppIcon());
    setFixedSize(twips::ToPixels(5265), twips::ToPixels(3000));
    CreateControls();
    CreateExtension();
    SetTabOrder();
    SetAccessibleNames();
    ConnectHandlers();
    NameControls({{Frame1, "Frame1"},
                  {Frame2, "Frame2"},
                  {Frame3, "Frame3"},
                  {optNiz, "optNiz"},
                  {optVerh, "optVerh"},
                  {optInd, "optInd"},
                  {optCap, "optCap"},
                  {optBat, "optBat"},
                  {optCheb, "optCheb"},
                  {txtPuls, "txtPuls"},
                  {txtN, "txtN"},
                  {txtFgran, "txtFgran"},
                  {txtR, "txtR"},
                  {comboxK, "comboxK"},
                  {NominalButton, "NominalButton"},
                  {SetACHButton, "SetACHButton"},
                  {WievACHButton, "WievACHButton"},
                  {Label1, "Label1"},
                  {Label2, "Label2"},
                  {Label3, "Label3"},
                  {Label4, "Label4"},
                  {Label5, "Label5"},
                  {labPuls1, "labPuls1"},
                  {labPuls2, "labPuls2"},
                  {LabelOut, "LabelOut"},
                  {ExtButton, "ExtButton"},
                  {Extension, "Extension"},
                  {Frame4, "Frame4"},
                  {Frame5, "Frame5"},
                  {optPolos, "optPolos"},
                  {optRezh, "optRezh"},
                  {optBes, "optBes"},
                  {optEll, "optEll"},
                  {labCentr, "labCentr"},
                  {labShirina, "labShirina"},
                  {labShirinaUnit, "labShirinaUnit"},
                  {txtFcentr, "txtFcentr"},
                  {txtShirina, "txtShirina"},
                  {comboxPolosa, "comboxPolosa"},
                  {labZat, "labZat"},
                  {labZat2, "labZat2"},
                  {txtZat, "txtZat"},
                  {labRnagr, "labRnagr"},
                  {labRnagr2, "labRnagr2"},
                  {txtRnagr, "txtRnagr"},
                  {labQ, "labQ"},
                  {labQL, "labQL"},
                  {labQC, "labQC"},
                  {txtQL, "txtQL"},
                  {txtQC, "txtQC"},
                  {labShema, "labShema"},
                  {comboShema, "comboShema"},
                  {labLrez, "labLrez"},
                  {txtLrez, "txtLrez"},
                  {labLrez2, "labLrez2"}});
}

void frmDialog::CreateControls()
{
    using twips::RectToPixels;
    auto frame = [this](const QString &caption, QRect r) {
        auto *f = new QGroupBox(caption, this);
        f->setGeometry(r);
        return f;
    };
    auto *optionStyle = new OptionStyle;
    optionStyle->setParent(this);
    auto option = [optionStyle](QGroupBox *f, const QString &caption, QRect r) {
        auto *o = new QRadioButton(caption, f);
        o->setStyle(optionStyle);
        o->setGeometry(r);
        return o;
    };
    auto label = [this](const QString &caption, QRect r) {
        auto *l = new QLabel(caption, this);
        l->setGeometry(r);
        return l;
    };
    auto text = [this](const QString &t, QRect r) {
        auto *e = new QLineEdit(t, this);
        e->setGeometry(r);
        return e;
    };
    auto button = [this](const QString &caption, QRect r) {
        auto *b = new QPushButton(caption, this);
        b->setGeometry(r);
        b->setAutoDefault(false);
        return b;
    };

    Frame2 = frame(QStringLiteral("Фильтр"), RectToPixels(120, 120, 1695, 855));
    Frame3 = frame(QStringLiteral("Первый Элемент"), RectToPixels(120, 1080, 1695, 855));
    Frame1 = frame(QStringLiteral("Характеристика"), RectToPixels(120, 2040, 1695, 855));
    optNiz = option(Frame2, QStringLiteral("Нижних частот"), RectToPixels(120, 240, 1455, 255));
    optVerh = option(Frame2, QStringLiteral("Верхних частот"), RectToPixels(120, 480, 1455, 255));
    optInd = option(Frame3, QStringLiteral("Индуктивность"), RectToPixels(120, 240, 1455, 255));
    optCap = option(Frame3, QStringLiteral("Емкость"), RectToPixels(120, 480, 1095, 255));
    optBat = option(Frame1, QStringLiteral("Батерворта"), RectToPixels(120, 240, 1215, 255));
    optCheb = option(Frame1, QStringLiteral("Чебышева"), RectToPixels(120, 480, 1215, 255));
    optNiz->setChecked(true);
    optInd->setChecked(true);
    optBat->setChecked(true);

    labPuls1 = label(QStringLiteral("Пульсации"), RectToPixels(2040, 240, 975, 255));
    txtPuls = text(QStringLiteral("1"), RectToPixels(3120, 240, 495, 285));
    labPuls2 = label(QStringLiteral("дБ"), RectToPixels(3720, 240, 255, 255));
    Label2 = label(QStringLiteral("Порядок"), RectToPixels(2040, 600, 975, 255));
    txtN = text(QStringLiteral("10"), RectToPixels(3120, 600, 495, 285));
    Label1 = label(QStringLiteral("F граничная"), RectToPixels(2040, 960, 975, 255));
    txtFgran = text(QStringLiteral("50"), RectToPixels(3120, 960, 1095, 285));
    comboxK = new QComboBox(this);
    comboxK->setGeometry(RectToPixels(4320, 960, 735, 315));
    // ItemData: the power of 1000 of each unit.
    for (int i = 0; i < filter::UnitNames().size(); ++i)
        comboxK->addItem(filter::UnitNames()[i], 2 - i);
    comboxK->setCurrentIndex(-1);
    Label3 = label(QStringLiteral("R входное"), RectToPixels(2040, 1320, 975, 255));
    txtR = text(QStringLiteral("75"), RectToPixels(3120, 1320, 615, 285));
    Label4 = label(QStringLiteral("Ом"), RectToPixels(3840, 1320, 375, 255));
    LabelOut = label(QStringLiteral("R вых."), RectToPixels(2040, 1680, 3015, 255));

    Label5 = label(QStringLiteral("Настройка графика"), RectToPixels(3000, 2100, 1575, 255));
    SetACHButton = button(QStringLiteral(">>>>"), RectToPixels(4560, 2100, 615, 255));
    NominalButton = button(QStringLiteral("Номиналы"), RectToPixels(2040, 2520, 975, 375));
    WievACHButton = button(QStringLiteral("Посмотреть АЧХ"), RectToPixels(3240, 2520, 1935, 375));

    QPalette ripplePalette = txtPuls->palette();
    ripplePalette.setColor(QPalette::Base, RippleBackColour);
    txtPuls->setPalette(ripplePalette);

    QPalette outPalette = LabelOut->palette();
    outPalette.setColor(QPalette::WindowText, OutputTextColour);
    LabelOut->setPalette(outPalette);
    QFont outFont = LabelOut->font();
    outFont.setBold(true);
    LabelOut->setFont(outFont);
}

void frmDialog::SetTabOrder()
{
    QWidget *const chain[] = {optNiz, optVerh,  optInd,  optCap, optBat,        optCheb,      txtPuls,
                              txtN,   txtFgran, comboxK, txtR,   NominalButton, SetACHButton, WievACHButton};
    for (size_t i = 1; i < std::size(chain); ++i)
        setTabOrder(chain[i - 1], chain[i]);
    // The extension's controls follow, in their order; they take the focus only while it
    // is open.
    QWidget *previous = WievACHButton;
    setTabOrder(previous, ExtButton);
    previous = ExtButton;
    for (const auto &[control, policy] : m_extensionFocus) {
        setTabOrder(previous, control);
        previous = control;
    }
}

void frmDialog::SetAccessibleNames()
{
    // A screen reader announces each box by the caption of the label beside it.
    const std::pair<QLabel *, QLineEdit *> captions[] = {
        {labPuls1, txtPuls}, {Label2, txtN}, {Label1, txtFgran}, {Label3, txtR}};
    for (const auto &[caption, box] : captions) {
        caption->setBuddy(box);
        box->setAccessibleName(caption->text());
    }
    comboxK->setAccessibleName(QStringLiteral("Единицы частоты"));
}

void frmDialog::ConnectHandlers()
{
    ConnectExclusions(); // first: a new option deselects the classic pair before any Click runs
    for (QLineEdit *box : {txtPuls, txtN, txtFgran, txtR})
        connect(box, &QLineEdit::textChanged, this, [this] { CheckInput(); });
    txtN->installEventFilter(this);

    // A Click runs when a button becomes selected, by the user or by the program.
    const std::pair<QRadioButton *, void (frmDialog::*)()> clicks[] = {
        {optNiz, &frmDialog::optNiz_Click}, {optVerh, &frmDialog::optVerh_Click},
        {optInd, &frmDialog::optInd_Click}, {optCap, &frmDialog::optCap_Click},
        {optBat, &frmDialog::optBat_Click}, {optCheb, &frmDialog::optCheb_Click}};
    for (const auto &[option, handler] : clicks)
        connect(option, &QRadioButton::toggled, this, [this, handler = handler](bool selected) {
            if (selected)
                (this->*handler)();
        });

    // One Click per pick: a new unit runs it on the change (by the user or the program), the
    // unit it already shows on the pick itself. A pick that changed the unit is followed by
    // its activated() in the same turn of the event loop, so the flag lives that long.
    connect(comboxK, &QComboBox::currentIndexChanged, this, [this] {
        m_unitJustChanged = true;
        QTimer::singleShot(0, this, [this] { m_unitJustChanged = false; });
        comboxK_Click();
    });
    connect(comboxK, &QComboBox::activated, this, [this] {
        if (!m_unitJustChanged)
            comboxK_Click();
        m_unitJustChanged = false;
    });

    connect(NominalButton, &QPushButton::clicked, this, [this] { NominalButton_Click(); });
    connect(WievACHButton, &QPushButton::clicked, this, [this] { WievACHButton_Click(); });
    connect(SetACHButton, &QPushButton::clicked, this, [this] { m_model.requestRangeWindow(); });

    // What the graph's two windows tell of themselves shows on this window's buttons.
    connect(&m_model, &model::DesignModel::rangeValidChanged, this, &frmDialog::SetRangeValid);
    connect(&m_model, &model::DesignModel::rangeWindowShownChanged, this, [this](bool shown) {
        SetACHButton->setText(shown ? QStringLiteral("<<<<") : QStringLiteral(">>>>"));
    });
    connect(&m_model, &model::DesignModel::graphOpenChanged, this, [this](bool open) {
        if (!open && !isUnloading())
            WievACHButton->setText(QStringLiteral("Посмотреть АЧХ"));
    });
    ConnectExtension();
}

void frmDialog::Load()
{
    RestoreInputs();
}

QString frmDialog::CutoffText() const
{
    return txtFgran->text();
}

int16_t frmDialog::CutoffUnit() const
{
    return int16_t(std::clamp(comboxK->currentIndex(), 0, 2));
}

model::DialogInputs frmDialog::inputs() const
{
    model::DialogInputs shown;
    shown.order = Order();
    shown.lowPass = LowPass();
    shown.cutoffText = CutoffText();
    shown.cutoffUnit = CutoffUnit();
    shown.type = ChosenType();
    shown.centerText = txtFcentr->text();
    shown.bandwidthText = txtShirina->text();
    shown.bandUnit = int16_t(std::clamp(comboxPolosa->currentIndex(), 0, 2));
    return shown;
}

int16_t frmDialog::Order() const
{
    const auto value = filter::LocaleNumber(txtN->text());
    if (!value)
        return 0;
    return filter::WholeNumber(*value).value_or(0);
}

bool frmDialog::LowPass() const
{
    return optNiz->isChecked();
}

bool frmDialog::sub_Raschet()
{
    const filter::DesignRequest request = Request();
    filter::DesignOutcome made = filter::MakeDesign(request);
    if (!made.design) {
        // values beyond the numbers altogether: the window says the calculation is impossible
        if (made.refusal == filter::Refusal::Unrepresentable)
            m_model.setDesign(nullptr);
        else
            m_model.setDesignRefused(made.error);
        return false;
    }
    auto current = std::make_shared<const filter::Design>(std::move(*made.design));
    // The load the response chose for itself, as the classic even Chebyshev shows it.
    if (request.loadOhms == 0 && current->loadOhms() != current->sourceOhms())
        LabelOut->setText(filter::LoadResistanceText(current->loadOhms()));
    m_model.setDesign(std::move(current));
    return true;
}

void frmDialog::CheckInput()
{
    const auto f = filter::LocaleNumber(txtFgran->text());
    const auto n = filter::LocaleNumber(txtN->text());
    const auto p = filter::LocaleNumber(txtPuls->text());
    const auto r = filter::LocaleNumber(txtR->text());
    // Beyond the plain rules: an order the calculation can hold, and a ripple for which the
    // Chebyshev prototype exists (the response switch checks again). A band has no cut-off.
    const filter::ResponseType response = ChosenResponse();
    const bool allPole =
        response == filter::ResponseType::Butterworth || response == filter::ResponseType::Chebyshev;
    const filter::FilterType type = ChosenType();
    const bool band = type == filter::FilterType::BandPass || type == filter::FilterType::BandStop;
    m_inputValid =
        (band || (f && *f > 0)) && n && p && r && *n >= 1 && *p > 0 && *r > 0 &&
        filter::IntegerPart(*n) == *n && *n <= filter::MaxOrder &&
        (!allPole || filter::PrototypeIsSound(int16_t(*n), response == filter::ResponseType::Butterworth,
                                              filter::SingleOf(*p))) &&
        ExtensionValid();
    ExplainInputs(band);
    NominalButton->setEnabled(m_inputValid);
    SetACHButton->setEnabled(m_inputValid);
    UpdateViewButton();
    m_model.setInputsValid(m_inputValid);
    ClearROut();
}

void frmDialog::ExplainInputs(bool band)
{
    using platform::NumberRule;
    const auto explain = [](QLineEdit *box, NumberRule rule) {
        platform::ShowNumberProblem(box, platform::NumberProblem(box->text(), rule));
    };
    explain(txtN, NumberRule::Order);
    explain(txtPuls, NumberRule::Positive);
    explain(txtR, NumberRule::Positive);
    if (band)
        platform::ShowNumberProblem(txtFgran, QString());
    else
        explain(txtFgran, NumberRule::Positive);
    ExplainExtension();
}

void frmDialog::ClearROut()
{
    LabelOut->clear();
}

void frmDialog::ShowPuls(bool visible)
{
    for (QWidget *w : std::initializer_list<QWidget *>{labPuls1, labPuls2, txtPuls, LabelOut})
        w->setVisible(visible);
    FirstElementRule();
}

void frmDialog::FirstElementRule()
{
    // A classic Chebyshev ladder starts with its series element; the core makes the others
    // either way round.
    const bool classic = ClassicChoice();
    if (optCheb->isChecked() && classic) {
        SetOptionValue(optCap, optVerh->isChecked());
        SetOptionValue(optInd, optNiz->isChecked());
    }
    const bool free = optBat->isChecked() || !classic;
    optCap->setEnabled(free);
    optInd->setEnabled(free);
}

void frmDialog::SetRangeValid(bool valid)
{
    m_rangeValid = valid;
    UpdateViewButton();
}

void frmDialog::UpdateViewButton()
{
    WievACHButton->setEnabled(m_inputValid && m_rangeValid);
}

void frmDialog::optNiz_Click()
{
    ClearROut();
    FirstElementRule();
}

void frmDialog::optVerh_Click()
{
    ClearROut();
    FirstElementRule();
}

void frmDialog::optInd_Click()
{
    ClearROut();
}

void frmDialog::optCap_Click()
{
    ClearROut();
}

void frmDialog::optBat_Click()
{
    ShowPuls(false);
    CheckInput();
}

void frmDialog::optCheb_Click()
{
    ShowPuls(true);
    CheckInput();
}

void frmDialog::txtN_LostFocus()
{
    // A number beyond 16 bits keeps its text; the input check keeps the buttons off for it.
    const auto whole = filter::WholeNumber(filter::LeadingNumber(txtN->text()));
    if (whole)
        txtN->setText(QString::number(*whole));
}

void frmDialog::comboxK_Click()
{
    // Only a pick by the user moves on; a unit set by the program leaves the focus alone.
    if (QApplication::focusWidget() == comboxK)
        txtFgran->setFocus(Qt::OtherFocusReason);
}

// Valid inputs can still give element values beyond the double range (1e300 ohms at
// 1e-300 Hz): say so instead of opening a window with nothing to show.
bool frmDialog::CalculateOrExplain()
{
    if (sub_Raschet())
        return true;
    const QString refusal = m_model.refusal();
    QMessageBox::warning(this, windowTitle(),
                         refusal.isEmpty() ? model::CalculationImpossibleText() : refusal);
    return false;
}

void frmDialog::NominalButton_Click()
{
    if (!CalculateOrExplain())
        return;
    m_model.requestValues();
}

void frmDialog::WievACHButton_Click()
{
    if (!CalculateOrExplain())
        return;
    m_model.requestPlot();
    WievACHButton->setText(QStringLiteral("Обновить График"));
}

bool frmDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtN && event->type() == QEvent::FocusOut && !isUnloading()) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // The box is left when the focus goes to another control or window of the program,
        // not when its own context menu opens or another program takes the focus.
        const bool left = reason != Qt::PopupFocusReason &&
                          !(reason == Qt::ActiveWindowFocusReason && !QApplication::activeWindow());
        if (left)
            txtN_LostFocus();
    }
    return Form::eventFilter(watched, event);
}

void frmDialog::closeEvent(QCloseEvent *event)
{
    // The close sequence runs while the dialog is still loaded, so that the other windows'
    // unload code still reaches this dialog instead of loading a new one.
    if (!isUnloading()) {
        CloseOtherWindows();
        SaveInputs();
    }
    Form::closeEvent(event);
}

void frmDialog::CloseOtherWindows()
{
    m_model.requestCloseWindows();
}
