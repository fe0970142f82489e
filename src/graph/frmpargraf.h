#pragma once
// The plot range and depth window beside the main dialog.
#include "platform/form.h"

#include <QString>

class frmParGraf : public Form
{
public:
    frmParGraf();
    void Load() override;
    QString Tag; // "Unload" is its only permission to unload

    void CheckAuto_Click();

protected:
    bool QueryUnload() override;
};

using ParGrafRef = FormRef<frmParGraf>;

// The main dialog's ">>>>" / "<<<<" button: shows the window beside the dialog or hides it.
void SetACHButton_Click();
