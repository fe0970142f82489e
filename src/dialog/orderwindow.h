#pragma once
// "Подобрать порядок…": the smallest order of each response for a mask around the dialog's
// pass band, the core's recommendation marked, and the chosen row handed back to the dialog.
#include "filter/order.h"

#include <QDialog>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace dialog
{

// What the window starts from: the dialog's type and pass edge(s) in Hz (in mask), the unit
// its frequencies are shown and typed in (0 MHz, 1 kHz, 2 Hz), the losses' first texts, and
// the responses the dialog can make for this type.
struct OrderWindowStart {
    filter::Mask mask;
    int16_t unit = 0;
    QString passLossText, stopLossText;
    std::optional<filter::Mask> previous; // a mask of the same type given before
    std::vector<filter::ResponseType> accepted;
};

class OrderWindow : public QDialog
{
  public:
    OrderWindow(const OrderWindowStart &start, QWidget *parent);

    // "Применить": the chosen row and the mask it meets; the window closes after it.
    std::function<void(const filter::OrderChoice &, const filter::Mask &)> onApply;

  private:
    void CreateControls();
    void FillStopTexts();
    // The mask from the texts; nothing, with the reason shown, while a text is not a number.
    std::optional<filter::Mask> ReadMask();
    void Recompute();
    void ShowTable();
    void RowChosen();
    void Apply();
    bool Accepted(filter::ResponseType r) const;
    QString FrequencyText(double hz) const;

    OrderWindowStart m_start;
    filter::Mask m_mask;
    filter::OrderTable m_table;
    bool m_maskRead = false;
    QLabel *labPass = nullptr, *labMessage = nullptr;
    QLineEdit *txtPassLoss = nullptr, *txtStopF = nullptr, *txtStopLower = nullptr, *txtStopUpper = nullptr,
              *txtStopLoss = nullptr;
    QTableWidget *tblOrders = nullptr;
    QPushButton *ApplyButton = nullptr, *CloseButton = nullptr;
};

} // namespace dialog
