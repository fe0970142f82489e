/*
 * Turns the typed pass loss, stop edge(s) and stop loss into a filter::Mask, asks
 * filter::MinimumOrders for each response's smallest order, shows the table and hands the chosen
 * row with its mask to onApply. Every box's textChanged runs Recompute, which goes ReadMask,
 * MinimumOrders, ShowTable, RowChosen in that order, so the table and the Apply button always
 * follow the texts. The mask's type and pass edges stay those of the start; the boxes fill only
 * the rest. Rows whose response the dialog cannot make are shown, but they cannot be applied.
 */
#include "orderwindow.h"

#include "filter/numbers.h"
#include "formats/designformats.h"
#include "platform/numberhint.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace dialog
{

namespace
{

bool Band(filter::FilterType t)
{
    return t == filter::FilterType::BandPass || t == filter::FilterType::BandStop;
}

// Rounds to two decimals before the text is made, so the table shows at most two.
QString LossText(double db)
{
    return filter::NumberText(filter::RoundDecimals(db, 2));
}

// Upper-cases only the first character; an empty text comes back unchanged.
QString Capitalised(QString s)
{
    if (!s.isEmpty())
        s[0] = s[0].toUpper();
    return s;
}

// Columns is the count, used as the table's column count and the size of each row's text array.
enum Column { ResponseColumn, OrderColumn, PartsColumn, PassColumn, StopColumn, Columns };

} // namespace

// CreateControls must run first, because FillStopTexts writes into its boxes. Each of those writes
// already recomputes through textChanged, sometimes with later boxes still unfilled. The explicit
// Recompute makes the table match the final texts, even when no text changed.
OrderWindow::OrderWindow(const OrderWindowStart &start, QWidget *parent)
    : QDialog(parent), m_start(start), m_mask(start.mask)
{
    setWindowTitle(QStringLiteral("Подбор порядка по маске"));
    CreateControls();
    FillStopTexts();
    Recompute();
    adjustSize();
}

// Converts from Hz to the chosen unit, for example 15000 Hz with unit 1 (kHz) shows as 15.
QString OrderWindow::FrequencyText(double hz) const
{
    return filter::NumberText(hz / filter::FreqHz(1, m_start.unit));
}

void OrderWindow::CreateControls()
{
    // value() gives an empty name for an index outside the list instead of failing.
    const QString unit = filter::UnitNames().value(m_start.unit);
    const filter::Mask &m = m_start.mask;
    const bool band = Band(m.type);
    labPass = new QLabel(this);
    const QString edges = band ? QStringLiteral("%1 … %2 %3")
                                     .arg(FrequencyText(m.passLowerHz), FrequencyText(m.passUpperHz), unit)
                               : QStringLiteral("%1 %2").arg(FrequencyText(m.passHz), unit);
    // Indexed by the type's value, so the enum must run LowPass, HighPass, BandPass, BandStop. The
    // band-pass's empty word leaves a double space, which simplified() collapses.
    const char *const kinds[] = {"до", "от", "", "ниже и выше"};
    labPass->setText(QStringLiteral("Полоса пропускания (из окна фильтра): %1 %2")
                         .arg(QString::fromUtf8(kinds[int(m.type)]), edges)
                         .simplified());

    auto *form = new QFormLayout;
    // Each box's caption is also its accessible name, which ReadMask puts in front of the box's
    // problem. Each box recomputes on every change.
    auto box = [&](const QString &caption, const QString &name) {
        auto *e = new QLineEdit(this);
        e->setAccessibleName(caption);
        e->setObjectName(name);
        form->addRow(caption, e);
        connect(e, &QLineEdit::textChanged, this, &OrderWindow::Recompute);
        return e;
    };
    txtPassLoss =
        box(QStringLiteral("Допустимое затухание в полосе пропускания, дБ"), QStringLiteral("txtPassLoss"));
    // A band type gets the two stop-edge boxes and the others one; the missing boxes stay nullptr,
    // which ReadMask skips.
    if (band) {
        txtStopLower = box(QStringLiteral("Нижняя граница полосы задерживания, ") + unit,
                           QStringLiteral("txtStopLower"));
        txtStopUpper = box(QStringLiteral("Верхняя граница полосы задерживания, ") + unit,
                           QStringLiteral("txtStopUpper"));
    } else {
        txtStopF = box(QStringLiteral("Граница полосы задерживания, ") + unit, QStringLiteral("txtStopF"));
    }
    txtStopLoss =
        box(QStringLiteral("Наименьшее затухание в полосе задерживания, дБ"), QStringLiteral("txtStopLoss"));

    tblOrders = new QTableWidget(0, Columns, this);
    tblOrders->setObjectName(QStringLiteral("tblOrders"));
    tblOrders->setAccessibleName(QStringLiteral("Порядки характеристик"));
    tblOrders->setHorizontalHeaderLabels({QStringLiteral("Характеристика"), QStringLiteral("Порядок"),
                                          QStringLiteral("Элементов"),
                                          QStringLiteral("Затухание на\nгранице пропускания, дБ"),
                                          QStringLiteral("Затухание на\nгранице задерживания, дБ")});
    tblOrders->verticalHeader()->hide();
    tblOrders->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tblOrders->setSelectionBehavior(QAbstractItemView::SelectRows);
    tblOrders->setSelectionMode(QAbstractItemView::SingleSelection);
    tblOrders->setTabKeyNavigation(false); // Tab leaves the table for the buttons
    tblOrders->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    connect(tblOrders, &QTableWidget::itemSelectionChanged, this, &OrderWindow::RowChosen);

    labMessage = new QLabel(this);
    labMessage->setObjectName(QStringLiteral("labMessage"));
    labMessage->setWordWrap(true);

    ApplyButton = new QPushButton(QStringLiteral("Применить"), this);
    ApplyButton->setObjectName(QStringLiteral("ApplyButton"));
    ApplyButton->setDefault(true); // Enter in a box applies the chosen row
    CloseButton = new QPushButton(QStringLiteral("Закрыть"), this);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    CloseButton->setAutoDefault(false);
    connect(ApplyButton, &QPushButton::clicked, this, &OrderWindow::Apply);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ApplyButton);
    buttons->addWidget(CloseButton);
    auto *all = new QVBoxLayout(this);
    all->addWidget(labPass);
    all->addLayout(form);
    all->addWidget(tblOrders);
    all->addWidget(labMessage);
    all->addLayout(buttons);
    // Tab from Close wraps back to the first box.
    setTabOrder(CloseButton, txtPassLoss); // the boxes, the table, then the buttons
}

// The mask given before, else stop edges a band's width or an octave beyond the pass band,
// which the user then changes.
void OrderWindow::FillStopTexts()
{
    const filter::Mask &m = m_start.mask;
    const auto &p = m_start.previous;
    txtPassLoss->setText(p ? filter::NumberText(p->passLossDb) : m_start.passLossText);
    txtStopLoss->setText(p ? filter::NumberText(p->stopLossDb) : m_start.stopLossText);
    if (!Band(m.type)) {
        // An octave beyond the pass edge, for example a 10 kHz low-pass stops from 20 kHz, a
        // high-pass below 5 kHz.
        const double stop = m.type == filter::FilterType::LowPass ? 2 * m.passHz : m.passHz / 2;
        txtStopF->setText(FrequencyText(p ? p->stopHz : stop));
        return;
    }
    const double width = m.passUpperHz - m.passLowerHz;
    // For pass edges 9 and 11 kHz, the width is 2. A band-pass then stops above 13 kHz, and a
    // band-stop's edge sits inside at 10.5 kHz.
    const double upper =
        m.type == filter::FilterType::BandPass ? m.passUpperHz + width : m.passUpperHz - width / 4;
    // the lower edge the same ratio below the geometric centre
    const double lower = m.passLowerHz * m.passUpperHz / upper;
    txtStopLower->setText(FrequencyText(p ? p->stopLowerHz : lower));
    txtStopUpper->setText(FrequencyText(p ? p->stopUpperHz : upper));
}

std::optional<filter::Mask> OrderWindow::ReadMask()
{
    // Starts from the start mask, so the type and pass edges are never taken from the boxes.
    filter::Mask m = m_start.mask;
    const double unitHz = filter::FreqHz(1, m_start.unit);
    const std::pair<QLineEdit *, double *> boxes[] = {{txtPassLoss, &m.passLossDb},
                                                      {txtStopF, &m.stopHz},
                                                      {txtStopLower, &m.stopLowerHz},
                                                      {txtStopUpper, &m.stopUpperHz},
                                                      {txtStopLoss, &m.stopLossDb}};
    QString problem;
    // Every box is checked and marks its own problem, but only the first problem reaches
    // labMessage. A valid box is still written while another fails, and the result is then
    // discarded.
    for (const auto &[box, to] : boxes) {
        if (!box)
            continue;
        const QString wrong = platform::NumberProblem(box->text(), platform::NumberRule::Positive);
        platform::ShowNumberProblem(box, wrong);
        if (!wrong.isEmpty() && problem.isEmpty())
            problem = box->accessibleName() + QStringLiteral(": ") + wrong;
        if (wrong.isEmpty())
            *to = *filter::LocaleNumber(box->text()) *
                  (to == &m.passLossDb || to == &m.stopLossDb ? 1 : unitHz);
    }
    if (!problem.isEmpty()) {
        labMessage->setText(problem);
        return std::nullopt;
    }
    return m;
}

void OrderWindow::Recompute()
{
    const auto mask = ReadMask();
    // While the mask does not read, the table is emptied. m_mask keeps the last mask that did
    // read.
    m_maskRead = mask.has_value();
    m_table = mask ? filter::MinimumOrders(*mask) : filter::OrderTable{};
    if (mask)
        m_mask = *mask;
    ShowTable();
    if (mask && !m_table.error.isEmpty())
        labMessage->setText(m_table.error); // a mask no filter meets: why, and nothing to apply
    RowChosen();
}

void OrderWindow::ShowTable()
{
    // The row count is set before the items are placed. Rows beyond the new count are dropped.
    tblOrders->setRowCount(int(m_table.choices.size()));
    for (int row = 0; row < int(m_table.choices.size()); ++row) {
        const filter::OrderChoice &c = m_table.choices[size_t(row)];
        // An order of 0 marks a response with no order for this mask; its cells show dashes, and
        // its tooltip gives the reason.
        const bool has = c.order > 0;
        const QString dash = QStringLiteral("—");
        QString name = Capitalised(formats::ResponseName(c.response));
        if (row == m_table.recommended)
            name += QStringLiteral(" — рекомендуется");
        const QString texts[Columns] = {
            name, has ? QString::number(c.order) : dash, has ? QString::number(c.parts) : dash,
            has ? LossText(c.passLossDb) : dash, has ? LossText(c.stopLossDb) : dash};
        for (int col = 0; col < Columns; ++col) {
            auto *item = new QTableWidgetItem(texts[col]);
            item->setTextAlignment(col == ResponseColumn ? Qt::AlignLeft | Qt::AlignVCenter
                                                         : Qt::AlignCenter);
            QFont f = item->font();
            f.setBold(row == m_table.recommended);
            item->setFont(f);
            if (!has)
                item->setToolTip(c.error);
            else if (!Accepted(c.response))
                item->setToolTip(
                    QStringLiteral("Окно фильтра не рассчитывает эту характеристику для такого типа"));
            tblOrders->setItem(row, col, item);
        }
    }
    // the whole table in view: the window grows with it, never a scroll bar
    const QHeaderView *across = tblOrders->horizontalHeader();
    const int frame = 2 * tblOrders->frameWidth();
    // Sized from the header's full length and the rows' full height, plus both frames.
    tblOrders->setMinimumSize(across->length() + frame,
                              across->height() + tblOrders->verticalHeader()->length() + frame);
    // the recommendation chosen, or the first row the dialog can take
    int chosen = -1;
    for (int row = 0; row < int(m_table.choices.size()); ++row) {
        const filter::OrderChoice &c = m_table.choices[size_t(row)];
        // The first applicable row is kept until the recommended row, if it is applicable too,
        // replaces it. For example, with Butterworth 5 and a recommended Chebyshev 3, row 0 is
        // taken first and then row 1.
        if (c.order > 0 && Accepted(c.response) && (chosen < 0 || row == m_table.recommended))
            chosen = row;
    }
    // With no applicable row, the current cell is cleared (-1) and the selection as well, so
    // RowChosen finds nothing chosen.
    tblOrders->setCurrentCell(chosen, 0);
    if (chosen < 0)
        tblOrders->clearSelection();
}

void OrderWindow::RowChosen()
{
    const int row = tblOrders->currentRow();
    // A current row alone is not enough: it can remain after clearSelection, so a selected item is
    // required too.
    const bool some = row >= 0 && row < int(m_table.choices.size()) && !tblOrders->selectedItems().isEmpty();
    const filter::OrderChoice *c = some ? &m_table.choices[size_t(row)] : nullptr;
    const bool can = c && c->order > 0 && Accepted(c->response);
    // The button's state is set before the early return, so an unread mask or a table error also
    // updates it.
    ApplyButton->setEnabled(can);
    if (!m_maskRead || !m_table.error.isEmpty())
        return; // the message says what is wrong with the mask
    // A row with no order shows why; an applicable row with another response shows the tooltip of
    // its first cell; otherwise the message is cleared.
    if (c && c->order == 0)
        labMessage->setText(c->error);
    else if (c && !can)
        labMessage->setText(tblOrders->item(row, 0)->toolTip());
    else
        labMessage->clear();
}

bool OrderWindow::Accepted(filter::ResponseType r) const
{
    // A linear search over the few responses the dialog can make.
    return std::find(m_start.accepted.begin(), m_start.accepted.end(), r) != m_start.accepted.end();
}

void OrderWindow::Apply()
{
    const int row = tblOrders->currentRow();
    // Checks the button's state and the row again, so Apply does nothing without an applicable
    // row.
    if (!ApplyButton->isEnabled() || row < 0 || row >= int(m_table.choices.size()))
        return;
    // The callback runs before accept() closes the window, with the mask that produced the table.
    if (onApply)
        onApply(m_table.choices[size_t(row)], m_mask);
    accept();
}

} // namespace dialog
