#include "glyphs.h"

#include "platform/canvas.h"
#include "scheme/branchlayout.h"

#include <cstdlib>
#include <initializer_list>
#include <utility>
#include <vector>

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
    DrawPortOfHeight(c, x, y, lowPass ? 61 : 60);
}

void DrawPortOfHeight(Canvas &c, int32_t x, int32_t y, int h)
{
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

namespace
{

// The pieces of a branch along a wire: across (left to right on the rail) or down (from the
// upper rail towards the lower one). A piece starts at pos and takes its length.
struct Wire {
    Canvas &c;
    bool across;
    int32_t at; // y of a wire across, x of a wire down

    void line(int32_t from, int32_t to) const
    {
        if (across)
            c.line(from, at, to, at);
        else
            c.line(at, from, at, to);
    }
    // A line beside the wire, offset towards the top (across) or the right (down).
    void sideLine(int32_t offset, int32_t from, int32_t to) const
    {
        if (across)
            c.line(from, at + offset, to, at + offset);
        else
            c.line(at + offset, from, at + offset, to);
    }
    // From the wire out to offset at position pos.
    void stub(int32_t pos, int32_t offset) const
    {
        if (across)
            c.line(pos, at, pos, at + offset);
        else
            c.line(at, pos, at + offset, pos);
    }
    int32_t step(int32_t pos, int32_t by) const { return across ? pos + by : pos - by; }

    void coil(int32_t pos) const
    {
        for (int centre : {5, 15, 25}) {
            if (across)
                c.arc(pos + centre, at, ArcRadius, 0, PastLeft);
            else
                c.arc(at, pos - centre, ArcRadius, Bottom, PastTop);
        }
    }
    void plates(int32_t pos) const
    {
        for (int32_t p : {pos, step(pos, piece::Plates)}) {
            if (across)
                c.line(p, at - 5, p, at + 5);
            else
                c.line(at - 5, p, at + 6, p);
        }
    }
    // A box centred on a wire at offset from this one.
    void resistor(int32_t pos, int32_t offset = 0) const
    {
        const int32_t end = step(pos, piece::Resistor);
        const int32_t lo = offset - piece::ResistorHalf, hi = offset + piece::ResistorHalf;
        sideLine(lo, pos, end);
        sideLine(hi, pos, end);
        for (int32_t p : {pos, end}) {
            if (across)
                c.line(p, at + lo, p, at + hi);
            else
                c.line(at + lo, p, at + hi, p);
        }
    }
    void bypassed(int32_t pos) const
    {
        const int32_t plateAt = step(pos, (piece::Bypassed - piece::Plates) / 2);
        const int32_t end = step(pos, piece::Bypassed);
        line(pos, plateAt);
        plates(plateAt);
        line(step(plateAt, piece::Plates), end);
        // the resistor on a wire beside the capacitor, joined at both ends
        stub(pos, piece::Bypass);
        stub(end, piece::Bypass);
        const int32_t box = step(pos, (piece::Bypassed - piece::Resistor) / 2);
        sideLine(piece::Bypass, pos, box);
        resistor(box, piece::Bypass);
        sideLine(piece::Bypass, step(box, piece::Resistor), end);
        c.setDrawWidth(3);
        if (across) {
            c.point(pos, at);
            c.point(end, at);
        } else {
            c.point(at, pos);
            c.point(at, end);
        }
        c.setDrawWidth(1);
    }

    // The pieces centred between from and to, joined by wires.
    void row(const std::vector<PieceKind> &pieces, int32_t from, int32_t to) const
    {
        const int32_t length = RowLength(pieces);
        int32_t pos = step(from, (std::abs(to - from) - length) / 2);
        // a coil down begins one unit into its first turn, as the classic shunt inductor
        const bool coilFirst = !across && !pieces.empty() && pieces.front() == PieceKind::Coil;
        line(from, coilFirst ? step(pos, 1) : pos);
        for (size_t k = 0; k < pieces.size(); ++k) {
            switch (pieces[k]) {
            case PieceKind::Coil:
                coil(pos);
                break;
            case PieceKind::Plates:
                plates(pos);
                break;
            case PieceKind::Resistor:
                resistor(pos);
                break;
            case PieceKind::Bypassed:
                bypassed(pos);
                break;
            }
            pos = step(pos, PieceLength(pieces[k]));
            if (k + 1 < pieces.size()) {
                line(pos, step(pos, piece::Gap));
                pos = step(pos, piece::Gap);
            }
        }
        line(pos, to);
    }
};

// The paths beside a parallel LC's coil: its capacitor, then its loss resistor.
std::vector<std::vector<PieceKind>> sidePaths(const filter::Branch &b)
{
    std::vector<std::vector<PieceKind>> paths;
    if (SidePaths(b) >= 1)
        paths.push_back({PieceKind::Plates});
    if (SidePaths(b) >= 2)
        paths.push_back({PieceKind::Resistor});
    return paths;
}

} // namespace

void DrawBranch(Canvas &c, const filter::Branch &b, const BranchCell &cell, int32_t y, int h)
{
    const int32_t x = cell.x;
    const int32_t right = x + cell.advance;
    if (cell.advance > 0) {
        dots(c, {{x, y}, {right, y}, {x, y - h}, {right, y - h}});
        c.line(x, y - h, right, y - h);
    }
    const auto paths = sidePaths(b);
    if (b.arm == filter::Arm::Series) {
        const Wire rail{c, true, y};
        rail.row(MainPath(b), x, right);
        if (paths.empty())
            return;
        // the tank: its other paths above the coil, between two junctions
        const int32_t a = x + 8, z = right - 8;
        dots(c, {{a, y}, {z, y}});
        const int32_t top = y + piece::PathStep * int32_t(paths.size());
        c.line(a, y, a, top);
        c.line(z, y, z, top);
        for (size_t k = 0; k < paths.size(); ++k)
            Wire{c, true, y + piece::PathStep * int32_t(k + 1)}.row(paths[k], a, z);
        return;
    }
    // shunt: down from the upper rail to the lower one; a tank's other paths to the right
    if (cell.advance == 0)
        dots(c, {{x, y}, {x, y - h}});
    else
        c.line(x, y, right, y);
    Wire{c, false, x}.row(MainPath(b), y, y - h);
    for (size_t k = 0; k < paths.size(); ++k) {
        const int32_t at = x + piece::PathStep * int32_t(k + 1);
        dots(c, {{at, y}, {at, y - h}}); // the rails over the cell join the paths
        Wire{c, false, at}.row(paths[k], y, y - h);
    }
}

} // namespace scheme
