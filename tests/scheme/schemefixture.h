#pragma once
// Shared by the values-window tests and its benchmark: a design entered in the main dialog
// as a user would, calculated, and the values window opened on it.
#include "../common/wiredwindows.h"
#include "dialog/frmdialog.h"
#include "scheme/frmpar.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QString>

namespace schemetest
{

struct Design {
    bool lowPass = true;
    bool inductorFirst = true;
    int n = 3;
    bool chebyshev = false;
};

// 15 kHz, 50 ohms, a 1 dB ripple. Shown and activated unless asked otherwise.
inline frmPar *OpenValuesWindow(const Design &d, bool activate = true)
{
    frmDialog *dialog = DialogRef::get();
    (d.lowPass ? dialog->optNiz : dialog->optVerh)->setChecked(true);
    (d.chebyshev ? dialog->optCheb : dialog->optBat)->setChecked(true);
    (d.inductorFirst ? dialog->optInd : dialog->optCap)->setChecked(true);
    dialog->txtPuls->setText(QStringLiteral("1"));
    dialog->txtN->setText(QString::number(d.n));
    dialog->txtFgran->setText(QStringLiteral("15"));
    dialog->comboxK->setCurrentIndex(1);
    dialog->txtR->setText(QStringLiteral("50"));
    dialog->sub_Raschet();
    frmPar *par = ParRef::get();
    if (activate)
        par->Show();
    else
        par->show();
    return par;
}

} // namespace schemetest
