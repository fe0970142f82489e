#pragma once
// The one place where the windows meet: each is given the model when it is made, and what
// one window asks of another (through the model) is answered here.
namespace model
{
class DesignModel;
}

namespace app
{

// Before the first window is referred to; the model outlives every window.
void WireWindows(model::DesignModel &model);

} // namespace app
