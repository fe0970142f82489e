#include "branchlayout.h"

#include "filter/numbers.h"
#include "scheme/schemelayout.h"

#include <QByteArray>
#include <algorithm>
#include <cmath>

namespace scheme
{

namespace
{

constexpr int SeriesLabelOffset = 15; // as the classic series labels
constexpr int ShuntLabelGap = 8;
constexpr int ShuntLabelDrop = 15;

// A capacitor bridged by its loss resistor: a lone capacitor or a series LC with losses.
bool bypassed(const filter::Branch &b)
{
    return b.gC > 0 && b.part != filter::Part::ParallelLC;
}

bool isSeries(const filter::Branch &b)
{
    return b.arm == filter::Arm::Series;
}

// How far above the upper rail a series branch draws.
int seriesGlyphTop(const filter::Branch &b)
{
    const int paths = SidePaths(b);
    if (paths == 2)
        return 2 * piece::PathStep + piece::ResistorHalf;
    if (paths == 1)
        return piece::PathStep + 5;
    return bypassed(b) ? piece::Bypass + piece::ResistorHalf : 5;
}

int seriesWidth(const filter::Branch &b, int labelWidth)
{
    const int lead = SidePaths(b) > 0 ? piece::WideLead : piece::Lead;
    // a lone capacitor is as wide as the classic one
    const int least = b.part == filter::Part::C && !b.lossy() ? 61 : 60;
    return std::max({RowLength(MainPath(b)) + 2 * lead, least, labelWidth + SeriesLabelOffset + 4});
}

// How far right of its line a shunt branch draws.
int shuntExtent(const filter::Branch &b)
{
    if (const int paths = SidePaths(b))
        return paths * piece::PathStep + 6;
    // clear of the turns and the plates, which the classic labels need not be
    return bypassed(b) ? piece::Bypass + piece::ResistorHalf : 6;
}

// A shunt branch's pieces in a column with a lead of at least 8 at each end.
int shuntHeight(const filter::Branch &b)
{
    return RowLength(MainPath(b)) + 2 * 8;
}

} // namespace

std::vector<PieceKind> MainPath(const filter::Branch &b)
{
    std::vector<PieceKind> pieces;
    if (b.hasL()) {
        pieces.push_back(PieceKind::Coil);
        if (b.rL > 0)
            pieces.push_back(PieceKind::Resistor);
    }
    if (b.part == filter::Part::C || b.part == filter::Part::SeriesLC)
        pieces.push_back(bypassed(b) ? PieceKind::Bypassed : PieceKind::Plates);
    return pieces;
}

int RowLength(const std::vector<PieceKind> &pieces)
{
    int length = 0;
    for (PieceKind p : pieces)
        length += PieceLength(p);
    return length + piece::Gap * std::max<int>(int(pieces.size()) - 1, 0);
}

int PieceLength(PieceKind p)
{
    switch (p) {
    case PieceKind::Coil:
        return piece::Coil;
    case PieceKind::Plates:
        return piece::Plates;
    case PieceKind::Resistor:
        return piece::Resistor;
    case PieceKind::Bypassed:
        return piece::Bypassed;
    }
    return 0;
}

int SidePaths(const filter::Branch &b)
{
    if (b.part != filter::Part::ParallelLC)
        return 0;
    return b.gC > 0 ? 2 : 1;
}

BranchLadder LayBranches(const filter::Branches &branches, const std::function<int(int)> &labelLines,
                         int labelWidth, float fontSize)
{
    BranchLadder ladder;
    ladder.lineStep = double(fontSize) + 6;
    if (branches.empty()) {
        ladder.end = LeftMargin;
        return ladder;
    }
    int32_t x = LeftMargin;
    if (!isSeries(branches.front())) {
        ladder.leftPort = true;
        x += piece::Port;
    }
    double above = 0;
    int rail = piece::MinRail;
    int32_t end = x;
    for (size_t k = 0; k < branches.size(); ++k) {
        const filter::Branch &b = branches[k];
        const int lines = labelLines(int(k));
        BranchCell cell;
        cell.branch = int(k);
        cell.x = x;
        if (isSeries(b)) {
            cell.width = seriesWidth(b, labelWidth);
            cell.advance = cell.width;
            cell.labelX = x + SeriesLabelOffset;
            cell.labelTop = std::ceil(seriesGlyphTop(b) + 2 + lines * ladder.lineStep);
            above = std::max(above, cell.labelTop);
            cell.reach = std::max(cell.width, SeriesLabelOffset + labelWidth);
        } else {
            const int extra = SidePaths(b) * piece::PathStep;
            const int labelRight = shuntExtent(b) + ShuntLabelGap + labelWidth;
            cell.labelX = x + shuntExtent(b) + ShuntLabelGap;
            cell.labelTop = -ShuntLabelDrop;
            rail = std::max(
                {rail, int(std::ceil(ShuntLabelDrop + lines * ladder.lineStep + 4)), shuntHeight(b)});
            const bool last = k + 1 == branches.size();
            const bool seriesNext = !last && isSeries(branches[k + 1]);
            if (last || (seriesNext && seriesWidth(branches[k + 1], labelWidth) + extra >= labelRight + 4))
                cell.advance = extra;
            else
                cell.advance = labelRight + 6;
            cell.reach = std::max(cell.advance, labelRight);
        }
        end = std::max(end, x + cell.reach);
        ladder.maxReach = std::max(ladder.maxReach, cell.reach);
        ladder.cells.push_back(cell);
        x += cell.advance;
    }
    if (!isSeries(branches.back())) {
        ladder.rightPortX = x;
        x += piece::Port;
    }
    ladder.end = std::max(end, x);
    ladder.railHeight = rail;
    ladder.aboveRail = int(above) + 2;
    return ladder;
}

float BranchSchemeWidth(const BranchLadder &ladder, int noteWidth)
{
    return float(std::max(ladder.end + LeftMargin, noteWidth + 2 * LeftMargin));
}

std::pair<size_t, size_t> VisibleCells(const BranchLadder &ladder, double left, double right)
{
    const auto &cells = ladder.cells;
    const auto before = [](const BranchCell &c, double x) { return double(c.x) < x; };
    const auto first = std::lower_bound(cells.begin(), cells.end(), left - ladder.maxReach, before);
    const auto last = std::upper_bound(cells.begin(), cells.end(), right,
                                       [](double x, const BranchCell &c) { return x < double(c.x); });
    return {size_t(first - cells.begin()), size_t(std::max(first, last) - cells.begin())};
}

std::vector<BranchLabelLine> BranchLabelLines(const filter::Branch &b, const QString &inductorName,
                                              const QString &capacitorName, int firstPart,
                                              const std::function<QString(int16_t)> &valueText)
{
    std::vector<BranchLabelLine> lines;
    int part = firstPart;
    if (b.hasL()) {
        lines.push_back({inductorName, part});
        lines.push_back({valueText(int16_t(part)), part});
        if (b.rL > 0)
            lines.push_back({QStringLiteral("r=") + OhmsText(b.rL), part});
        ++part;
    }
    if (b.hasC()) {
        lines.push_back({capacitorName, part});
        lines.push_back({valueText(int16_t(part)), part});
        if (b.gC > 0)
            lines.push_back({QStringLiteral("R=") + OhmsText(1 / b.gC), part});
    }
    return lines;
}

QString OhmsText(double ohms)
{
    const char *const prefixes[] = {"м", "", "к", "М", "Г"};
    int k = 1;
    double x = ohms;
    if (std::isfinite(x) && x > 0) {
        while (x >= 1000 && k < 4) {
            x /= 1000;
            ++k;
        }
        while (x < 1 && k > 0) {
            x *= 1000;
            --k;
        }
    }
    return filter::NumberText(QByteArray::number(x, 'g', 4).toDouble()) + u' ' +
           QString::fromUtf8(prefixes[k]) + QStringLiteral("Ом");
}

} // namespace scheme
