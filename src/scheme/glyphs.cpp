#include "glyphs.h"

#include "platform/canvas.h"

#include <initializer_list>
#include <utility>

namespace scheme
{

namespace
{

// The angles as single-precision values: 3pi/2, 0.55pi, 1.05pi.
constexpr float Bottom = 4.712389f;
constexpr float PastTop = 1.727876f;
constexpr float PastLeft = 3.298672f;

void dots(Canvas &c, std::initializer_list<std::pair<int32_t, int32_t>> points)
{
    c.setDrawWidth(3);
    for (const auto &[x, y] : points)
        c.point(x, y);
    c.setDrawWidth(1);
}

} // namespace

void DrawPort(Canvas &c, int32_t x, int32_t y, bool lowPass)
{
    const int h = lowPass ? 61 : 60;
    dots(c, {{x, y}, {x, y - h}, {x + 25, y}, {x + 25, y - h}});
    c.line(x, y, x + 25, y);
    c.line(x, y - h, x + 25, y - h);
}

void DrawShuntC(Canvas &c, int32_t x, int32_t y)
{
    dots(c, {{x, y}, {x, y - 61}});
    c.line(x, y, x, y - 29);
    c.line(x - 5, y - 29, x + 6, y - 29);
    c.line(x - 5, y - 32, x + 6, y - 32);
    c.line(x, y - 32, x, y - 61);
}

void DrawShuntL(Canvas &c, int32_t x, int32_t y)
{
    dots(c, {{x, y}, {x, y - 60}});
    c.line(x, y, x, y - 16);
    for (int centre : {20, 30, 40})
        c.arc(x, y - centre, ArcRadius, Bottom, PastTop);
    c.line(x, y - 45, x, y - 60);
}

void DrawSeriesC(Canvas &c, int32_t x, int32_t y)
{
    dots(c, {{x, y}, {x + 61, y}, {x, y - 60}, {x + 61, y - 60}});
    c.line(x, y - 60, x + 61, y - 60);
    c.line(x, y, x + 29, y);
    c.line(x + 29, y - 5, x + 29, y + 5);
    c.line(x + 32, y - 5, x + 32, y + 5);
    c.line(x + 32, y, x + 61, y);
}

void DrawSeriesL(Canvas &c, int32_t x, int32_t y)
{
    dots(c, {{x, y}, {x + 60, y}, {x, y - 61}, {x + 60, y - 61}});
    c.line(x, y - 61, x + 60, y - 61);
    c.line(x, y, x + 15, y);
    for (int centre : {20, 30, 40})
        c.arc(x + centre, y, ArcRadius, 0, PastLeft);
    c.line(x + 45, y, x + 60, y);
}

} // namespace scheme
