#include "frmdialog.h"

#include "filter/ladder.h"
#include "filter/module.h"
#include "filter/numbers.h"
#include "graph/frmgraf.h"
#include "graph/frmpargraf.h"
#include "scheme/frmpar.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {
QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(left / 15, top / 15, width / 15, height / 15);
}
} // namespace

frmDialog::frmDialog() : Form(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                              Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
{
    setWindowTitle(QStringLiteral("Фильтр Нижних/Верхних частот"));
    setFixedSize(5265 / 15, 3000 / 15);

    auto frame = [this](const QString &caption, QRect r) {
        auto *f = new QGroupBox(caption, this);
        f->setGeometry(r);
        return f;
    };
    auto option = [](QGroupBox *f, const QString &caption, QRect r) {
        auto *o = new QRadioButton(caption, f);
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
        return b;
    };

    Frame1 = frame(QStringLiteral("Характеристика"), twipsRect(120, 2040, 1695, 855));
    Frame2 = frame(QStringLiteral("Фильтр"), twipsRect(120, 120, 1695, 855));
    Frame3 = frame(QStringLiteral("Первый Элемент"), twipsRect(120, 1080, 1695, 855));
    optNiz = option(Frame2, QStringLiteral("Нижних частот"), twipsRect(120, 240, 1455, 255));
    optVerh = option(Frame2, QStringLiteral("Верхних частот"), twipsRect(120, 480, 1455, 255));
    optInd = option(Frame3, QStringLiteral("Индуктивность"), twipsRect(120, 240, 1455, 255));
    optCap = option(Frame3, QStringLiteral("Емкость"), twipsRect(120, 480, 1095, 255));
    optBat = option(Frame1, QStringLiteral("Батерворта"), twipsRect(120, 240, 1215, 255));
    optCheb = option(Frame1, QStringLiteral("Чебышева"), twipsRect(120, 480, 1215, 255));
    optNiz->setChecked(true);
    optInd->setChecked(true);
    optBat->setChecked(true);

    txtPuls = text(QStringLiteral("1"), twipsRect(3120, 240, 495, 285));
    txtN = text(QStringLiteral("10"), twipsRect(3120, 600, 495, 285));
    txtFgran = text(QStringLiteral("50"), twipsRect(3120, 960, 1095, 285));
    comboxK = new QComboBox(this);
    comboxK->setGeometry(twipsRect(4320, 960, 735, 315));
    comboxK->addItems({QStringLiteral("МГц"), QStringLiteral("кГц"), QStringLiteral("Гц")});
    comboxK->setCurrentIndex(-1);
    txtR = text(QStringLiteral("75"), twipsRect(3120, 1320, 615, 285));

    NominalButton = button(QStringLiteral("Номиналы"), twipsRect(2040, 2520, 975, 375));
    Label1 = label(QStringLiteral("F граничная"), twipsRect(2040, 960, 975, 255));
    Label2 = label(QStringLiteral("Порядок"), twipsRect(2040, 600, 975, 255));
    Label3 = label(QStringLiteral("R входное"), twipsRect(2040, 1320, 975, 255));
    Label4 = label(QStringLiteral("Ом"), twipsRect(3840, 1320, 375, 255));
    labPuls1 = label(QStringLiteral("Пульсации"), twipsRect(2040, 240, 975, 255));
    labPuls2 = label(QStringLiteral("дБ"), twipsRect(3720, 240, 255, 255));
    LabelOut = label(QStringLiteral("R вых."), twipsRect(2040, 1680, 3015, 255));
    SetACHButton = button(QStringLiteral(">>>>"), twipsRect(4560, 2100, 615, 255));
    WievACHButton = button(QStringLiteral("Посмотреть АЧХ"), twipsRect(3240, 2520, 1935, 375));
    Label5 = label(QStringLiteral("Настройка графика"), twipsRect(3000, 2100, 1575, 255));

    for (QLineEdit *box : {txtPuls, txtN, txtFgran, txtR})
        connect(box, &QLineEdit::textChanged, this, [this] { CheckInput(); });

    connect(NominalButton, &QPushButton::clicked, this, [this] {
        sub_Raschet();
        ParRef::get()->Show();
    });
    connect(WievACHButton, &QPushButton::clicked, this, [this] {
        sub_Raschet();
        Tag = QStringLiteral("WievACH");
        GrafRef::get()->Show();
        WievACHButton->setText(QStringLiteral("Обновить График"));
    });
    connect(SetACHButton, &QPushButton::clicked, this, [] { SetACHButton_Click(); });
}

void frmDialog::Load() {}

int16_t frmDialog::Order() const
{
    const auto value = filter::LocaleNumber(txtN->text());
    if (!value)
        return 0;
    return filter::WholeNumber(*value).value_or(0);
}

bool frmDialog::LowPass() const { return optNiz->isChecked(); }

void frmDialog::sub_Raschet()
{
    filter::DesignInputs in;
    in.n = Order();
    in.lowPass = optNiz->isChecked();
    in.inductorFirst = optInd->isChecked();
    in.butterworth = optBat->isChecked();
    in.ripple = float(filter::LocaleNumber(txtPuls->text()).value_or(0));
    in.r = filter::LocaleNumber(txtR->text()).value_or(0);
    in.f = filter::LocaleNumber(txtFgran->text()).value_or(0);
    in.unit = int16_t(comboxK->currentIndex());
    filter::Calculate(in, mdl_Norm_Koef::Koef, mdl_Norm_Koef::IsInd);
    if (optCheb->isChecked() && filter::IsEven(in.n) && mdl_Norm_Koef::Koef.size() == size_t(in.n) + 2)
        LabelOut->setText(filter::LoadResistanceText(mdl_Norm_Koef::Koef[in.n + 1]));
}

void frmDialog::CheckInput()
{
    const auto f = filter::LocaleNumber(txtFgran->text());
    const auto n = filter::LocaleNumber(txtN->text());
    const auto p = filter::LocaleNumber(txtPuls->text());
    const auto r = filter::LocaleNumber(txtR->text());
    m_inputValid = f && n && p && r && *f > 0 && *n >= 1 && *p > 0 && *r > 0 &&
                   filter::IntegerPart(*n) == *n && *n <= filter::MaxOrder &&
                   filter::PrototypeIsSound(int16_t(*n), optBat->isChecked(), float(*p));
    NominalButton->setEnabled(m_inputValid);
    SetACHButton->setEnabled(m_inputValid);
    UpdateViewButton();
    if (GrafLoaded)
        GrafRef::get()->SetRefreshEnabled(m_inputValid);
    LabelOut->clear();
}

void frmDialog::SetRangeValid(bool valid)
{
    m_rangeValid = valid;
    UpdateViewButton();
}

void frmDialog::UpdateViewButton() { WievACHButton->setEnabled(m_inputValid && m_rangeValid); }

bool frmDialog::QueryUnload() { return true; }

void frmDialog::UnloadHandler()
{
    ParRef::unload();
    ParGrafRef::get()->Tag = QStringLiteral("Unload");
    GrafRef::unload();
    ParGrafRef::unload();
}
