// The dialog's side of the order window: the mask around its pass band, and the chosen order
// and response typed into its boxes as the user would type them.
#include "frmdialog.h"

#include "filter/ladder.h"
#include "filter/numbers.h"
#include "model/designmodel.h"
#include "orderwindow.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>

#include <cmath>

void frmDialog::CreateOrderButton(const std::function<QRect(int, int, int, int)> &at)
{
    OrderButton = new QPushButton(QStringLiteral("Подобрать порядок…"), Extension);
    OrderButton->setObjectName(QStringLiteral("OrderButton"));
    OrderButton->setGeometry(at(3120, 5280, 1935, 315));
    OrderButton->setAutoDefault(false);
    OrderButton->setToolTip(QStringLiteral("Наименьший порядок каждой характеристики по затуханию в полосах "
                                           "пропускания и задерживания"));
    connect(OrderButton, &QPushButton::clicked, this, &frmDialog::OpenOrderWindow);
}

void frmDialog::OpenOrderWindow()
{
    const filter::DesignRequest r = Request();
    dialog::OrderWindowStart start;
    filter::Mask &m = start.mask;
    m.type = r.type;
    const bool band = r.type == filter::FilterType::BandPass || r.type == filter::FilterType::BandStop;
    if (band) {
        filter::BandEdges(r.centerHz, r.bandwidthHz, m.passLowerHz, m.passUpperHz);
        start.unit = int16_t(std::clamp(comboxPolosa->currentIndex(), 0, 2));
    } else {
        m.passHz = filter::FreqHz(r.cutoff, r.unit);
        start.unit = r.unit;
    }
    if (band ? !(r.centerHz > 0 && r.bandwidthHz > 0 && m.passLowerHz > 0) : !(m.passHz > 0)) {
        QMessageBox::warning(this, windowTitle(),
                             band ? QStringLiteral("Задайте центр и ширину полосы числами больше 0: маска "
                                                   "строится вокруг полосы пропускания.")
                                  : QStringLiteral("Задайте частоту среза числом больше 0: маска строится от "
                                                   "границы полосы пропускания."));
        return;
    }
    start.passLossText = r.rippleDb > 0 ? filter::NumberText(r.rippleDb) : QStringLiteral("3");
    const auto stopLoss = filter::LocaleNumber(txtZat->text());
    start.stopLossText = stopLoss && *stopLoss > 0 ? txtZat->text() : QStringLiteral("40");
    if (m_model.mask() && m_model.mask()->type == m.type)
        start.previous = m_model.mask();
    start.accepted = {filter::ResponseType::Butterworth, filter::ResponseType::Chebyshev,
                      filter::ResponseType::Bessel};
    if (optEll->isEnabled())
        start.accepted.push_back(filter::ResponseType::Elliptic);
    auto *window = new dialog::OrderWindow(start, this);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setObjectName(QStringLiteral("OrderWindow"));
    window->onApply = [this](const filter::OrderChoice &c, const filter::Mask &mask) { ApplyOrder(c, mask); };
    window->open();
}

void frmDialog::ApplyOrder(const filter::OrderChoice &choice, const filter::Mask &mask)
{
    using filter::ResponseType;
    QRadioButton *const options[] = {optBat, optCheb, optBes, optEll};
    SetOptionValue(options[int(choice.response)], true);
    txtN->setText(QString::number(choice.order));
    if (choice.response == ResponseType::Chebyshev || choice.response == ResponseType::Elliptic)
        txtPuls->setText(filter::NumberText(mask.passLossDb)); // the ripple is the allowed loss
    if (choice.response == ResponseType::Elliptic)
        txtZat->setText(filter::NumberText(mask.stopLossDb));
    // Butterworth and Bessel lose 3 dB at the cut-off: it moves so that the pass edge loses
    // what the mask allows.
    const double x = filter::PrototypePassEdge(choice.response, choice.order, mask.passLossDb);
    if (x != 1 && std::fabs(mask.passLossDb - 10 * std::log10(2.0)) > 1e-12) {
        filter::DesignRequest r = Request();
        filter::MoveCutoffToPassEdge(r, x);
        const double bandUnitHz = filter::FreqHz(1, int16_t(std::clamp(comboxPolosa->currentIndex(), 0, 2)));
        if (r.type == filter::FilterType::BandPass || r.type == filter::FilterType::BandStop) {
            txtFcentr->setText(filter::NumberText(r.centerHz / bandUnitHz));
            txtShirina->setText(filter::NumberText(r.bandwidthHz / bandUnitHz));
        } else {
            txtFgran->setText(filter::NumberText(r.cutoff));
        }
    }
    m_model.setMask(mask);
}
