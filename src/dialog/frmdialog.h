#pragma once
// The main dialog. Its controls are the one home of the design: every calculation,
// drawing and export reads them at the moment it runs; sub_Raschet is the one writer of
// the design arrays in mdl_Norm_Koef.
#include "platform/form.h"

#include <QString>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class frmDialog : public Form
{
public:
    frmDialog();
    void Load() override;

    // Controls, named as the program knows them.
    QGroupBox *Frame1 = nullptr, *Frame2 = nullptr, *Frame3 = nullptr;
    QRadioButton *optNiz = nullptr, *optVerh = nullptr;
    QRadioButton *optInd = nullptr, *optCap = nullptr;
    QRadioButton *optBat = nullptr, *optCheb = nullptr;
    QLineEdit *txtPuls = nullptr, *txtN = nullptr, *txtFgran = nullptr, *txtR = nullptr;
    QComboBox *comboxK = nullptr;
    QPushButton *NominalButton = nullptr, *SetACHButton = nullptr, *WievACHButton = nullptr;
    QLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr, *Label4 = nullptr, *Label5 = nullptr;
    QLabel *labPuls1 = nullptr, *labPuls2 = nullptr, *LabelOut = nullptr;

    QString Tag;

    // Reads the controls, re-creates and fills Koef and IsInd, writes LabelOut for an
    // even-order Chebyshev design.
    void sub_Raschet();
    void CheckInput();

    // The view button is enabled only while both the design inputs and the plot range
    // are valid; the range window reports its half here.
    void SetRangeValid(bool valid);
    bool InputValid() const { return m_inputValid; }

    // The order as the windows read it: txtN made a whole number (0 when it is not one).
    int16_t Order() const;
    bool LowPass() const;

protected:
    bool QueryUnload() override;
    void UnloadHandler() override;

private:
    void UpdateViewButton();
    bool m_inputValid = true;
    bool m_rangeValid = true;
};

using DialogRef = FormRef<frmDialog>;
