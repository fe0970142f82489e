#pragma once
// The five pieces of the drawn ladder, in the window's y-up user units. (x, y) is the
// glyph's upper-left junction on the upper rail; every glyph draws its junction dots
// 3 pixels wide first and leaves the line width at 1.
#include "filter/branch.h"

#include <cstdint>

class Canvas;

namespace scheme
{

constexpr double ArcRadius = 5;

void DrawPort(Canvas &c, int32_t x, int32_t y, bool lowPass);
void DrawShuntC(Canvas &c, int32_t x, int32_t y);
void DrawShuntL(Canvas &c, int32_t x, int32_t y);
void DrawSeriesC(Canvas &c, int32_t x, int32_t y);
void DrawSeriesL(Canvas &c, int32_t x, int32_t y);

struct BranchCell;
// A port whose rails lie h apart.
void DrawPortOfHeight(Canvas &c, int32_t x, int32_t y, int h);
// A branch of a design that is not classic in its cell (branchlayout.h), with the rails
// under the cell; the lower rail lies h below y.
void DrawBranch(Canvas &c, const filter::Branch &b, const BranchCell &cell, int32_t y, int h);

} // namespace scheme
