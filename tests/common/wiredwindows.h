#pragma once
// The program's wiring around one model, made before the test's first window: every window
// test reaches the shared state through TestModel().
#include "app/wiring.h"
#include "model/designmodel.h"

inline model::DesignModel &TestModel()
{
    static model::DesignModel model;
    static const bool wired = (app::WireWindows(model), true);
    (void)wired;
    return model;
}

inline const bool windowsWired = (TestModel(), true);
