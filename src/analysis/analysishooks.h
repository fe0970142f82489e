#pragma once
// How the other windows reach the analysis window without linking it: its module fills these
// in when the program (or a test) links it; a window whose hook is empty offers no item.
namespace analysis
{

// Opens the window for the current design, over the graph's range.
inline void (*OpenWindow)() = nullptr;
// Unloads it when it is open; true when it is gone afterwards.
inline bool (*CloseWindow)() = nullptr;

} // namespace analysis
