#pragma once
// The component values window: the drawn ladder with names and values, and the exports.
#include "platform/form.h"

class frmPar : public Form
{
public:
    frmPar();
    void Load() override;
};

using ParRef = FormRef<frmPar>;
