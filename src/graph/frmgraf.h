#pragma once
// The attenuation graph. Opened only by the main dialog's view button.
#include "platform/form.h"

class frmGraf : public Form
{
public:
    frmGraf();
    void Load() override;
    // Enabled state of the pop-up item "Обновить" (the main dialog's input check sets it).
    void SetRefreshEnabled(bool enabled);

protected:
    void UnloadHandler() override;
};

using GrafRef = FormRef<frmGraf>;

// True from the start of the graph window's Load until the end of its Unload.
extern bool GrafLoaded;
