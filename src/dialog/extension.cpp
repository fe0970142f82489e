// The main dialog's extension: the designs beyond the classic program. It grows the dialog
// downwards and leaves every classic control where it is; closed, the dialog and every
// design it makes are the classic ones.
#include "frmdialog.h"

#include "filter/ladder.h"
#include "filter/numbers.h"
#include "model/designmodel.h"
#include "platform/numberhint.h"
#include "platform/twips.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

using twips::RectToPixels;

namespace
{

// Dialog heights in twips: closed, and open with the extension's rows.
constexpr int ClassicHeight = 3000;  // twips
constexpr int ExtendedHeight = 5685; // the extension's rows end with the order button's
// The Extension widget starts here. Its children are given in dialog twips and shifted up by this
// amount, so a row at 3120 lands 195 twips into the widget.
constexpr int ExtensionTop = 2925;   // below the classic controls' last row

// The ampersand gives the button its Alt mnemonic; the arrow shows whether the extension is open.
const QString OpenCaption = QStringLiteral("&Ещё ◂");
const QString ClosedCaption = QStringLiteral("&Ещё ▸");

bool Blank(const QLineEdit *box)
{
    // Text of only spaces counts as blank.
    return box->text().trimmed().isEmpty();
}

// A box that may stay empty (the load, a Q): empty, or a number above 0.
bool EmptyOrPositive(const QLineEdit *box)
{
    // Used for the optional boxes. Blank passes; otherwise the locale-aware number must be above
    // 0, so "0", "-5" and unreadable text fail.
    if (Blank(box))
        return true;
    const auto x = filter::LocaleNumber(box->text());
    return x && *x > 0;
}

bool Positive(const QLineEdit *box)
{
    // Used for the required boxes: the text must read as a number above 0.
    const auto x = filter::LocaleNumber(box->text());
    return x && *x > 0;
}

double NumberOr0(const QLineEdit *box)
{
    // Unreadable text becomes 0. Request passes that on, so the boxes' validity is judged by
    // ExtensionValid, not here.
    return filter::LocaleNumber(box->text()).value_or(0);
}

} // namespace

void frmDialog::CreateExtension()
{
    // Positions in the dialog's twips, the same columns as the classic rows, made relative to
    // the extension.
    auto at = [](int left, int top, int width, int height) {
        // Turns a dialog-twips rectangle into the extension's pixels by subtracting ExtensionTop
        // from its top.
        return RectToPixels(left, top - ExtensionTop, width, height);
    };
    ExtButton = new QPushButton(ClosedCaption, this);
    // The button belongs to the dialog, not to Extension, so it stays visible while the extension
    // is hidden.
    ExtButton->setGeometry(RectToPixels(4320, 585, 735, 315));
    // Without auto-default, a focused push button does not become the dialog's default, so Enter
    // keeps its classic meaning.
    ExtButton->setAutoDefault(false);
    // Not a Tab stop by its policy, so that the classic Tab order is the one it always was;
    // Tab from the view button still reaches it (focusNextPrevChild).
    ExtButton->setFocusPolicy(Qt::ClickFocus);
    ExtButton->setAccessibleName(QStringLiteral("Расширенные параметры"));
    ExtButton->setToolTip(QStringLiteral("Полосовые и режекторные фильтры, характеристики Бесселя и "
                                         "эллиптическая, нагрузка и добротность элементов"));

    Extension = new QWidget(this);
    // Its height is what opening adds: 5685 − 2925 = 2760 twips.
    Extension->setGeometry(RectToPixels(0, ExtensionTop, 5265, ExtendedHeight - ExtensionTop));
    Extension->hide();
    auto frame = [this, &at](const QString &caption, int top) {
        auto *f = new QGroupBox(caption, Extension);
        // Every group sits in the left column, 1695 × 855 twips, at the given dialog top.
        f->setGeometry(at(120, top, 1695, 855));
        return f;
    };
    // The same look as the classic options: they continue those groups.
    QStyle *optionStyle = optNiz->style();
    // Option positions are relative to their group box, not the extension, so they skip `at`.
    auto option = [optionStyle](QGroupBox *f, const QString &caption, int top, int width) {
        auto *o = new QRadioButton(caption, f);
        // The classic option's style is applied so the new options look like those groups' own.
        o->setStyle(optionStyle);
        o->setGeometry(RectToPixels(120, top, width, 255));
        return o;
    };
    auto label = [this, &at](const QString &caption, QRect r) {
        auto *l = new QLabel(caption, Extension);
        l->setGeometry(at(r.x(), r.y(), r.width(), r.height()));
        return l;
    };
    // Each box is made the caption's buddy, so the label's mnemonic moves focus into the box.
    auto text = [this, &at](QLabel *caption, int left, int top, int width, const QString &name) {
        auto *e = new QLineEdit(Extension);
        e->setGeometry(at(left, top, width, 285));
        e->setAccessibleName(name);
        caption->setBuddy(e);
        return e;
    };

    // Frame4 continues the type options and Frame5 the response options, one row apart.
    Frame4 = frame(QStringLiteral("Полоса"), 3000);
    optPolos = option(Frame4, QStringLiteral("Полосовой"), 240, 1455);
    optRezh = option(Frame4, QStringLiteral("Режекторный"), 480, 1455);
    Frame5 = frame(QStringLiteral("Характеристика"), 3960);
    optBes = option(Frame5, QStringLiteral("Бесселя"), 240, 1455);
    optEll = option(Frame5, QStringLiteral("Эллиптический"), 480, 1455);

    labCentr = label(QStringLiteral("F центра"), {2040, 3120, 975, 255});
    txtFcentr = text(labCentr, 3120, 3120, 1095, QStringLiteral("F центра полосы"));
    comboxPolosa = new QComboBox(Extension);
    comboxPolosa->setGeometry(at(4320, 3120, 735, 315));
    // The same unit names as the cutoff's list; Request clamps the index to 0–2.
    comboxPolosa->addItems(filter::UnitNames());
    comboxPolosa->setAccessibleName(QStringLiteral("Единицы частоты полосы"));
    labShirina = label(QStringLiteral("Ширина"), {2040, 3480, 975, 255});
    txtShirina = text(labShirina, 3120, 3480, 1095, QStringLiteral("Ширина полосы"));
    // Starts with the list's current unit; the list's change handler in ConnectExtension keeps it
    // in step.
    labShirinaUnit = label(comboxPolosa->currentText(), {4320, 3480, 735, 255}); // follows the list
    labZat = label(QStringLiteral("Затухание"), {2040, 3840, 975, 255});
    txtZat = text(labZat, 3120, 3840, 495, QStringLiteral("Затухание в полосе задерживания, дБ"));
    labZat2 = label(QStringLiteral("дБ"), {3720, 3840, 255, 255});
    labRnagr = label(QStringLiteral("R нагрузки"), {2040, 4200, 975, 255});
    txtRnagr = text(labRnagr, 3120, 4200, 615, QStringLiteral("R нагрузки, пусто — своя"));
    labRnagr2 = label(QStringLiteral("Ом"), {3840, 4200, 375, 255});
    labQ = label(QStringLiteral("Добротность"), {2040, 4560, 975, 255});
    labQL = label(QStringLiteral("L"), {3120, 4560, 135, 255});
    txtQL = text(labQL, 3270, 4560, 615, QStringLiteral("Добротность катушек, пусто — идеальные"));
    labQC = label(QStringLiteral("C"), {4005, 4560, 135, 255});
    txtQC = text(labQC, 4155, 4560, 615, QStringLiteral("Добротность конденсаторов, пусто — идеальные"));
    txtZat->setToolTip(QStringLiteral("Наименьшее затухание в полосе задерживания эллиптического фильтра"));
    txtRnagr->setToolTip(QStringLiteral("Пусто — нагрузка, которую даёт характеристика"));
    txtQL->setToolTip(QStringLiteral("Добротность катушек на частоте среза или в центре полосы; пусто — "
                                     "идеальные"));
    txtQC->setToolTip(QStringLiteral("Добротность конденсаторов на частоте среза или в центре полосы; "
                                     "пусто — идеальные"));

    // The band-pass as the band transform's ladder or as coupled resonators of one inductance,
    // in µH (empty: the program's choice).
    labShema = label(QStringLiteral("Схема"), {120, 4935, 615, 255});
    // Item 0 is the ladder and item 1 the coupled resonators; Coupled() tests for index 1.
    comboShema = new QComboBox(Extension);
    comboShema->setGeometry(at(840, 4920, 2280, 315));
    comboShema->addItems({QStringLiteral("Лестница"), QStringLiteral("Связанные резонаторы")});
    comboShema->setAccessibleName(QStringLiteral("Схема полосового фильтра"));
    labShema->setBuddy(comboShema);
    labLrez = label(QStringLiteral("L"), {3240, 4935, 135, 255});
    txtLrez = text(labLrez, 3390, 4920, 735, QStringLiteral("Индуктивность резонаторов, мкГн, пусто — своя"));
    labLrez2 = label(QStringLiteral("мкГн"), {4230, 4935, 495, 255});
    comboShema->setToolTip(QStringLiteral("Связанные резонаторы с равными индуктивностями можно собрать и "
                                          "при узкой полосе"));
    txtLrez->setToolTip(QStringLiteral("Индуктивность каждого резонатора в микрогенри; пусто — ближайшая "
                                       "из ряда E12 к R/ω0"));

    // OrderButton is created here and must exist before the focus loop below, which stores its
    // policy.
    CreateOrderButton(at);

    // Each control's own focus policy is kept, then focus is switched off, so Tab never lands on a
    // hidden control; SetExtensionOpen puts the kept policies back while open.
    for (QWidget *control :
         std::initializer_list<QWidget *>{optPolos, optRezh, optBes, optEll, txtFcentr, comboxPolosa,
                                          txtShirina, txtZat, txtRnagr, txtQL, txtQC, comboShema, txtLrez, OrderButton}) {
        m_extensionFocus.emplace_back(control, control->focusPolicy());
        control->setFocusPolicy(Qt::NoFocus);
    }
    // The classic choices restored on closing, until the user picks another classic option.
    m_classicType = optNiz;
    m_classicResponse = optBat;
}

void frmDialog::ConnectExclusions()
{
    // Each new option is exclusive with the classic pair it stands beside; the classic
    // option last chosen comes back when the extension closes.
    auto exclusive = [this](QRadioButton *chosen, std::vector<QRadioButton *> others,
                            QRadioButton **classicMemory) {
        // Only a selection acts; the clearing below raises toggled(false) on the others, which
        // returns at once, so the handlers do not chain.
        connect(chosen, &QRadioButton::toggled, this, [=](bool selected) {
            if (!selected)
                return;
            // Classic options record themselves as the one to restore; the new ones pass no memory
            // and leave the last classic choice in place.
            if (classicMemory)
                *classicMemory = chosen;
            for (QRadioButton *other : others)
                SetOptionValue(other, false);
        });
    };
    exclusive(optNiz, {optPolos, optRezh}, &m_classicType);
    exclusive(optVerh, {optPolos, optRezh}, &m_classicType);
    // Choosing a band clears both classic type options; the classic memory keeps which one to
    // bring back.
    exclusive(optPolos, {optNiz, optVerh}, nullptr);
    exclusive(optRezh, {optNiz, optVerh}, nullptr);
    exclusive(optBat, {optBes, optEll}, &m_classicResponse);
    exclusive(optCheb, {optBes, optEll}, &m_classicResponse);
    exclusive(optBes, {optBat, optCheb}, nullptr);
    exclusive(optEll, {optBat, optCheb}, nullptr);
}

void frmDialog::ConnectExtension()
{
    // After the classic Click handlers: the coupling sees their outcome.
    for (QRadioButton *option : {optNiz, optVerh, optBat, optCheb})
        connect(option, &QRadioButton::toggled, this, [this](bool selected) {
            // ExtensionChoiceChanged does nothing while closed, so the classic options' behaviour
            // there is unchanged.
            if (selected)
                ExtensionChoiceChanged();
        });
    for (QRadioButton *option : {optPolos, optRezh, optBes, optEll})
        connect(option, &QRadioButton::toggled, this, [this](bool selected) {
            if (!selected)
                return;
            // The ripple box applies to Chebyshev and elliptic responses alone.
            ShowPuls(optCheb->isChecked() || optEll->isChecked());
            ExtensionChoiceChanged();
        });

    connect(ExtButton, &QPushButton::clicked, this, [this] { SetExtensionOpen(!m_extensionOpen); });
    // The topology decides whether the resonator inductance is read.
    connect(comboShema, &QComboBox::currentIndexChanged, this, &frmDialog::ExtensionChoiceChanged);
    for (QLineEdit *box : {txtFcentr, txtShirina, txtZat, txtRnagr, txtQL, txtQC, txtLrez})
        connect(box, &QLineEdit::textChanged, this, [this] {
            // Only while open: closed, the classic dialog has nothing more to check.
            if (!m_extensionOpen)
                return;
            FirstElementRule(); // a load or a Q frees the Chebyshev ladder's first element
            CheckInput();
        });
    // A new band unit relabels the width row, which shares that unit.
    connect(comboxPolosa, &QComboBox::currentIndexChanged, this, [this] {
        labShirinaUnit->setText(comboxPolosa->currentText());
        // After a choice made with the list focused, focus moves on to the centre box.
        if (QApplication::focusWidget() == comboxPolosa)
            txtFcentr->setFocus(Qt::OtherFocusReason);
    });
}

void frmDialog::ExtensionChoiceChanged()
{
    if (!m_extensionOpen)
        return;
    // Clears the shown results, re-enables the rows for the new choice, then rechecks the inputs,
    // in that order.
    ClearROut();
    ApplyExtensionCoupling();
    CheckInput();
}

void frmDialog::SetExtensionOpen(bool open)
{
    // Closing puts the remembered classic option back on wherever a band or newer response was on,
    // so the radio buttons show what will be made.
    if (!open) {
        // Closed, the classic options alone say what is made.
        if (optPolos->isChecked() || optRezh->isChecked())
            SetOptionValue(m_classicType, true);
        if (optBes->isChecked() || optEll->isChecked())
            SetOptionValue(m_classicResponse, true);
    }
    // Set before the coupling and check below, since ChosenType and ChosenResponse read it.
    m_extensionOpen = open;
    for (const auto &[control, policy] : m_extensionFocus)
        control->setFocusPolicy(open ? policy : Qt::NoFocus);
    Extension->setVisible(open);
    // The width stays 5265 twips either way; only the height changes.
    setFixedSize(twips::ToPixels(5265), twips::ToPixels(open ? ExtendedHeight : ClassicHeight));
    ExtButton->setText(open ? OpenCaption : ClosedCaption);
    ApplyExtensionCoupling();
    CheckInput();
}

void frmDialog::ApplyExtensionCoupling()
{
    const filter::FilterType type = ChosenType();
    const filter::ResponseType response = ChosenResponse();
    // For example, band-stop elliptic disables the cutoff row, enables the band rows and the stop
    // loss, and disables the topology, which is for band-pass only.
    const bool band = type == filter::FilterType::BandPass || type == filter::FilterType::BandStop;
    const bool elliptic = response == filter::ResponseType::Elliptic;
    for (QWidget *w : std::initializer_list<QWidget *>{Label1, txtFgran, comboxK})
        w->setEnabled(!band);
    for (QWidget *w : std::initializer_list<QWidget *>{labCentr, txtFcentr, comboxPolosa, labShirina,
                                                       txtShirina, labShirinaUnit})
        w->setEnabled(band);
    for (QWidget *w : std::initializer_list<QWidget *>{labZat, txtZat, labZat2})
        w->setEnabled(elliptic);
    // The topology applies to band-pass with any response but elliptic, as in Coupled().
    for (QWidget *w : std::initializer_list<QWidget *>{labShema, comboShema})
        w->setEnabled(type == filter::FilterType::BandPass && !elliptic);
    // The resonator inductance is read only for coupled resonators.
    for (QWidget *w : std::initializer_list<QWidget *>{labLrez, txtLrez, labLrez2})
        w->setEnabled(Coupled());
    FirstElementRule();
}

filter::FilterType frmDialog::ChosenType() const
{
    // The new options count only while open, even when their buttons are still checked.
    if (m_extensionOpen && optPolos->isChecked())
        return filter::FilterType::BandPass;
    if (m_extensionOpen && optRezh->isChecked())
        return filter::FilterType::BandStop;
    // Any other case counts as high-pass.
    return optNiz->isChecked() ? filter::FilterType::LowPass : filter::FilterType::HighPass;
}

filter::ResponseType frmDialog::ChosenResponse() const
{
    if (m_extensionOpen && optBes->isChecked())
        return filter::ResponseType::Bessel;
    if (m_extensionOpen && optEll->isChecked())
        return filter::ResponseType::Elliptic;
    return optBat->isChecked() ? filter::ResponseType::Butterworth : filter::ResponseType::Chebyshev;
}

bool frmDialog::Coupled() const
{
    // Coupled needs all three conditions, so an elliptic band-pass is always a ladder whatever the
    // list shows.
    return ChosenType() == filter::FilterType::BandPass &&
           ChosenResponse() != filter::ResponseType::Elliptic && comboShema->currentIndex() == 1;
}

bool frmDialog::ClassicChoice() const
{
    // Closed, every design is a classic one.
    if (!m_extensionOpen)
        return true;
    const filter::FilterType type = ChosenType();
    const filter::ResponseType response = ChosenResponse();
    // Open, the choice is classic only with a classic type and response and all of load, Q_L and
    // Q_C blank; the band, stop and inductance boxes do not matter here.
    return (type == filter::FilterType::LowPass || type == filter::FilterType::HighPass) &&
           (response == filter::ResponseType::Butterworth || response == filter::ResponseType::Chebyshev) &&
           Blank(txtRnagr) && Blank(txtQL) && Blank(txtQC);
}

// The boxes that apply to the choice: the band's for a band, the stop band's for elliptic,
// the load where the response takes one; the Q boxes always. Closed, none.
bool frmDialog::ExtensionValid() const
{
    if (!m_extensionOpen)
        return true;
    const filter::FilterType type = ChosenType();
    const filter::ResponseType response = ChosenResponse();
    const bool band = type == filter::FilterType::BandPass || type == filter::FilterType::BandStop;
    const bool elliptic = response == filter::ResponseType::Elliptic;
    // For example, an open band-pass Butterworth needs a positive centre and width, while a blank
    // load and blank Q boxes pass.
    return (!band || (Positive(txtFcentr) && Positive(txtShirina))) && (!elliptic || Positive(txtZat)) &&
           EmptyOrPositive(txtRnagr) && EmptyOrPositive(txtQL) && EmptyOrPositive(txtQC) &&
           (!Coupled() || EmptyOrPositive(txtLrez));
}

void frmDialog::ExplainExtension()
{
    using platform::NumberRule;
    const filter::FilterType type = ChosenType();
    const filter::ResponseType response = ChosenResponse();
    const bool band = type == filter::FilterType::BandPass || type == filter::FilterType::BandStop;
    const bool elliptic = response == filter::ResponseType::Elliptic;
    // A box the choice does not read has nothing wrong with it.
    const std::pair<QLineEdit *, bool> boxes[] = {{txtFcentr, band},   {txtShirina, band}, {txtZat, elliptic},
                                                  {txtRnagr, true},    {txtQL, true},      {txtQC, true},
                                                  {txtLrez, Coupled()}};
    for (const auto &[box, read] : boxes) {
        // Centre, width and stop loss must be positive; the load, the Q boxes and the inductance
        // may also be empty.
        const NumberRule rule = box == txtFcentr || box == txtShirina || box == txtZat
                                    ? NumberRule::Positive
                                    : NumberRule::PositiveOrEmpty;
        // Closed, or for a box not read, an empty problem text is passed.
        platform::ShowNumberProblem(box, m_extensionOpen && read ? platform::NumberProblem(box->text(), rule)
                                                                 : QString());
    }
}

filter::DesignRequest frmDialog::Request() const
{
    filter::DesignRequest r;
    r.type = ChosenType();
    r.response = ChosenResponse();
    r.n = Order();
    // An unreadable cutoff, ripple or source resistance becomes 0 here; see NumberOr0.
    r.cutoff = NumberOr0(txtFgran);
    // Clamped to 0–2 in case the list's index falls outside those units.
    r.unit = int16_t(std::clamp(comboxK->currentIndex(), 0, 2));
    r.rippleDb = NumberOr0(txtPuls);
    r.sourceOhms = NumberOr0(txtR);
    r.inductorFirst = optInd->isChecked();
    // The four classic boxes' raw texts travel with the request beside the parsed numbers.
    r.texts = {txtPuls->text(), txtN->text(), txtFgran->text(), txtR->text()};
    if (!m_extensionOpen) // closed, its boxes are not read
        return r;
    const int16_t bandUnit = int16_t(std::clamp(comboxPolosa->currentIndex(), 0, 2));
    if (r.type == filter::FilterType::BandPass || r.type == filter::FilterType::BandStop) {
        // Centre and width are converted to hertz with the band's own unit, not the cutoff's.
        r.centerHz = filter::FreqHz(NumberOr0(txtFcentr), bandUnit);
        r.bandwidthHz = filter::FreqHz(NumberOr0(txtShirina), bandUnit);
    }
    if (r.response == filter::ResponseType::Elliptic)
        r.stopbandDb = NumberOr0(txtZat);
    // Blank load and Q boxes give 0 here.
    r.loadOhms = NumberOr0(txtRnagr);
    r.qInductor = NumberOr0(txtQL);
    r.qCapacitor = NumberOr0(txtQC);
    if (Coupled()) {
        r.topology = filter::Topology::Coupled;
        // The box is in µH, so 10 becomes 1e-5 H; a blank box gives 0.
        r.resonatorInductance = NumberOr0(txtLrez) * 1e-6;
    }
    return r;
}

bool frmDialog::focusNextPrevChild(bool next)
{
    // The extension's button comes after the view button (its mnemonic reaches it as well).
    if (next && QApplication::focusWidget() == WievACHButton) {
        ExtButton->setFocus(Qt::TabFocusReason);
        return true;
    }
    // Shift+Tab from the extension button goes back to the view button.
    if (!next && QApplication::focusWidget() == ExtButton) {
        WievACHButton->setFocus(Qt::BacktabFocusReason);
        return true;
    }
    // Every other move follows the form's own Tab order.
    return Form::focusNextPrevChild(next);
}
