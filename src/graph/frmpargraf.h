#pragma once
// The plot range and depth window beside the main dialog. It keeps no variables of its
// own: the model learns the range and the depth whenever they change, and the graph reads
// them there. The wiring places it beside the dialog when it asks.
#include "platform/form.h"

#include <QString>
#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;

namespace model
{
class DesignModel;
struct DialogInputs;
} // namespace model

class frmParGraf : public Form
{
  public:
    explicit frmParGraf(model::DesignModel &model);
    void Load() override;
    QString Tag; // "Unload" is its only permission to unload

    // Automatic range from the main dialog's cut-off, or the user's range made editable.
    void CheckAuto_Click();
    // Tells the main dialog whether the range (and the depth) allow a plot.
    void CheckRange();

    // The range as the plot reads it; nothing when a text is not a number.
    struct Range {
        double from;
        int16_t fromUnit;
        double to;
        int16_t toUnit;
    };
    std::optional<Range> PlotRange() const;
    // The depth in dB; nothing unless it is a number above 0.
    std::optional<double> Depth() const;

    // Shown beside the main dialog, or hidden when it is shown; the dialog's button says which.
    void ToggleBesideDialog();

  protected:
    bool QueryUnload() override;
    void UnloadHandler() override;
    void Framed() override;

  private:
    // Controls, named as the program knows them; tests find them by these names.
    QGroupBox *Frame1 = nullptr, *Frame2 = nullptr;
    QLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr, *Label4 = nullptr;
    QLineEdit *txtOt = nullptr, *txtDo = nullptr, *txtGlub = nullptr;
    QComboBox *ComboOt = nullptr, *ComboDo = nullptr;
    QCheckBox *CheckAuto = nullptr;

    void PublishRange();
    void FollowDesign();
    void ShowAutomaticRange();
    void SetBandRange(const model::DialogInputs &shown);

    void ComboOt_Click();
    void ComboDo_Click();

    model::DesignModel &m_model;
};

using ParGrafRef = FormRef<frmParGraf>;

// The main dialog's ">>>>" / "<<<<" button: shows the window beside the dialog or hides it.
void SetACHButton_Click();
