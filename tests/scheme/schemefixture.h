#pragma once
// Shared by the values-window tests and its benchmark: a design entered in the main dialog
// as a user would, calculated, and the values window opened on it.
#include "../common/wiredwindows.h"
#include "controls.h"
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
    (d.lowPass ? Ctl<QRadioButton>(dialog, "optNiz") : Ctl<QRadioButton>(dialog, "optVerh"))
        ->setChecked(true);
    (d.chebyshev ? Ctl<QRadioButton>(dialog, "optCheb") : Ctl<QRadioButton>(dialog, "optBat"))
        ->setChecked(true);
    (d.inductorFirst ? Ctl<QRadioButton>(dialog, "optInd") : Ctl<QRadioButton>(dialog, "optCap"))
        ->setChecked(true);
    Ctl<QLineEdit>(dialog, "txtPuls")->setText(QStringLiteral("1"));
    Ctl<QLineEdit>(dialog, "txtN")->setText(QString::number(d.n));
    Ctl<QLineEdit>(dialog, "txtFgran")->setText(QStringLiteral("15"));
    Ctl<QComboBox>(dialog, "comboxK")->setCurrentIndex(1);
    Ctl<QLineEdit>(dialog, "txtR")->setText(QStringLiteral("50"));
    dialog->sub_Raschet();
    frmPar *par = ParRef::get();
    if (activate)
        par->Show();
    else
        par->show();
    return par;
}

} // namespace schemetest
