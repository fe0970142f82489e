#pragma once
// The main dialog, where the design is entered. sub_Raschet turns its controls into the one
// calculated design and hands it to the model, which the other windows follow; they read no
// control of this window. What it asks of other windows (the values, the graph, closing
// them) goes through the model as well.
#include "platform/form.h"

namespace model
{
class DesignModel;
struct DialogInputs;
} // namespace model

#include "filter/design.h"
#include "filter/order.h"
#include "filter/synthesis.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

class QComboBox;
class QGroupBox;
class SettingsStore;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class frmDialog : public Form
{
  public:
    explicit frmDialog(model::DesignModel &model);
    // Restores the eight inputs and brings the options into a consistent state.
    void Load() override;

    bool ExtensionOpen() const { return m_extensionOpen; }
    void SetExtensionOpen(bool open);
    // The choice as the calculation reads it; closed, the classic options alone.
    filter::FilterType ChosenType() const;
    filter::ResponseType ChosenResponse() const;
    // A design of the classic program: low- or high-pass, Butterworth or Chebyshev, no load
    // and no Q typed. It is made exactly as the classic dialog made it.
    bool ClassicChoice() const;
    // The core's request, from the boxes as they stand (the extension's only while it is open).
    filter::DesignRequest Request() const;

    // Reads the controls, makes the model's current design, writes
    // LabelOut for an even-order Chebyshev design. False, with no design held, when the element values
    // leave the double range.
    bool sub_Raschet();

    // Input checking and option coupling.
    void CheckInput();
    void ClearROut();
    void ShowPuls(bool visible);
    void FirstElementRule();

    // The view button is enabled only while both the design inputs and the plot range
    // are valid; the range window reports its half here.
    void SetRangeValid(bool valid);
    bool InputValid() const { return m_inputValid; }

    // The order as the windows read it: txtN made a whole number (0 when it is not one).
    int16_t Order() const;
    bool LowPass() const;
    // The cut-off as the dialog shows it now, which the graph's cursor and automatic range
    // follow even before a calculation: the text of txtFgran, and its unit index (0..2; no
    // unit chosen reads as MHz).
    QString CutoffText() const;
    int16_t CutoffUnit() const;
    // The four of them, as the other windows read them through the model.
    model::DialogInputs inputs() const;

    // Event handlers; the program calls some of them directly, as the user's actions would.
    void optNiz_Click();
    void optVerh_Click();
    void optInd_Click();
    void optCap_Click();
    void optBat_Click();
    void optCheb_Click();
    void txtN_LostFocus();
    void comboxK_Click();
    void NominalButton_Click();
    void WievACHButton_Click();

  protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool focusNextPrevChild(bool next) override;

  private:
    // Controls, named as the program knows them; tests find them by these names.
    QGroupBox *Frame1 = nullptr, *Frame2 = nullptr, *Frame3 = nullptr;
    QRadioButton *optNiz = nullptr, *optVerh = nullptr;
    QRadioButton *optInd = nullptr, *optCap = nullptr;
    QRadioButton *optBat = nullptr, *optCheb = nullptr;
    QLineEdit *txtPuls = nullptr, *txtN = nullptr, *txtFgran = nullptr, *txtR = nullptr;
    QComboBox *comboxK = nullptr;
    QPushButton *NominalButton = nullptr, *SetACHButton = nullptr, *WievACHButton = nullptr;
    QLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr, *Label4 = nullptr, *Label5 = nullptr;
    QLabel *labPuls1 = nullptr, *labPuls2 = nullptr, *LabelOut = nullptr;

    // The extension below the classic controls (extension.cpp): the band types, the Bessel
    // and elliptic responses, the band, the stop-band loss, the load, the parts' Q and the
    // band-pass's topology.
    // ExtButton opens and closes it; closed, the dialog is the classic one.
    QPushButton *ExtButton = nullptr;
    QWidget *Extension = nullptr;
    QGroupBox *Frame4 = nullptr, *Frame5 = nullptr;
    QRadioButton *optPolos = nullptr, *optRezh = nullptr;
    QRadioButton *optBes = nullptr, *optEll = nullptr;
    QLabel *labCentr = nullptr, *labShirina = nullptr, *labShirinaUnit = nullptr;
    QLineEdit *txtFcentr = nullptr, *txtShirina = nullptr;
    QComboBox *comboxPolosa = nullptr;
    QLabel *labZat = nullptr, *labZat2 = nullptr;
    QLineEdit *txtZat = nullptr;
    QLabel *labRnagr = nullptr, *labRnagr2 = nullptr;
    QLineEdit *txtRnagr = nullptr;
    QLabel *labQ = nullptr, *labQL = nullptr, *labQC = nullptr;
    QLineEdit *txtQL = nullptr, *txtQC = nullptr;
    QLabel *labShema = nullptr, *labLrez = nullptr, *labLrez2 = nullptr; // the band-pass's topology
    QComboBox *comboShema = nullptr;
    QLineEdit *txtLrez = nullptr;
    // Opens the order window on the dialog's pass band (orderchoice.cpp).
    QPushButton *OrderButton = nullptr;

    void CreateControls();
    // extension.cpp
    void CreateExtension();
    void ConnectExclusions();
    void ConnectExtension();
    void ExtensionChoiceChanged();
    void ApplyExtensionCoupling();
    bool ExtensionValid() const;
    bool Coupled() const; // a band-pass of coupled resonators is chosen
    void ExplainInputs(bool band);
    void ExplainExtension();
    void RestoreExtension(const SettingsStore &store);
    void SaveExtension(SettingsStore &store);
    // orderchoice.cpp
    void CreateOrderButton(const std::function<QRect(int, int, int, int)> &at);
    void OpenOrderWindow();
    void ApplyOrder(const filter::OrderChoice &choice, const filter::Mask &mask);

    void SetTabOrder();
    void SetAccessibleNames();
    void ConnectHandlers();
    void UpdateViewButton();
    bool CalculateOrExplain();

    // The close sequence: the other windows first, the settings last.
    void CloseOtherWindows();
    // dialogsettings.cpp
    void RestoreInputs();
    void SaveInputs();

    model::DesignModel &m_model;
    bool m_inputValid = true;
    bool m_unitJustChanged = false; // between a unit's change and the pick's activated()
    bool m_rangeValid = true;
    bool m_extensionOpen = false;
    // The classic options last chosen, brought back when the extension closes on another.
    QRadioButton *m_classicType = nullptr, *m_classicResponse = nullptr;
    // The extension's controls and the focus they take while it is open.
    std::vector<std::pair<QWidget *, Qt::FocusPolicy>> m_extensionFocus;
};

using DialogRef = FormRef<frmDialog>;

// The main dialog while it is open: the one way the other windows reach it. Once its close
// sequence has begun this is nullptr, so nothing loads a second dialog by referring to it.
inline frmDialog *MainDialog()
{
    return DialogRef::loaded() ? DialogRef::get() : nullptr;
}

// Sets an option button as the program does: true selects it (its Click runs when it was
// not selected), false deselects it and may leave its frame with no selected button.
void SetOptionValue(QRadioButton *option, bool value);
