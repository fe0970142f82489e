#pragma once
// Where the pieces of a design that is not classic go: resonators, loss resistors and any
// arrangement of arms. Every branch gets a cell along the rails, series branches on the upper
// rail, shunt branches across the rails; labels stack above a series branch and to the right
// of a shunt one. Pure functions of the branches and the text sizes, like schemelayout.h; the
// classic ladders keep their own walk there.
#include "filter/branch.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

namespace scheme
{

// Sizes of the pieces, in units, shared by the layout and the drawing.
namespace piece
{
constexpr int Coil = 30;     // three turns of radius 5
constexpr int Plates = 3;    // the gap between a capacitor's plates
constexpr int Resistor = 16; // the long side of a resistor's box
constexpr int ResistorHalf = 3;
constexpr int Gap = 8;       // wire between two pieces in a row
constexpr int Lead = 15;     // wire from a junction to the first piece
constexpr int WideLead = 22; // the same where a parallel path needs room
constexpr int PathStep = 16; // from one parallel path to the next
constexpr int Bypass = 12;   // the resistor across a capacitor: its distance from the wire
constexpr int Bypassed = 27; // a capacitor with its resistor beside it, wire to wire
constexpr int MinRail = 61;  // the rail height of a low-pass ladder
constexpr int Port = 25;
} // namespace piece

// Bypassed: a capacitor bridged by its loss resistor, drawn as one piece.
enum class PieceKind { Coil, Plates, Resistor, Bypassed };

// The pieces of the main path of a branch, from its upper (or left) junction.
std::vector<PieceKind> MainPath(const filter::Branch &b);
// Length of a row of pieces with the gaps between them.
int RowLength(const std::vector<PieceKind> &pieces);
int PieceLength(PieceKind p);
// Paths beside the main one: the tank's capacitor, and its loss resistor.
int SidePaths(const filter::Branch &b);

struct BranchLabelLine {
    QString text;
    int part; // the part it names (1..P), for the tool tips
};

struct BranchCell {
    int branch = 0;      // index into the branches
    int32_t x = 0;       // left junction on the upper rail
    int32_t advance = 0; // room taken along the rails; the cell draws the rails over it
    int32_t width = 0;   // a series branch: from x to x + width
    int32_t labelX = 0;  // left edge of the labels
    double labelTop = 0; // top of the first label line, relative to the upper rail
    int32_t reach = 0;   // from x to the right end of what the cell draws, labels included
};

struct BranchLadder {
    std::vector<BranchCell> cells;
    bool leftPort = false;
    int32_t rightPortX = -1; // -1: none
    int railHeight = piece::MinRail;
    int aboveRail = 0;    // room the glyphs and labels take above the upper rail
    int32_t end = 0;      // right end of the drawing, labels included
    double lineStep = 0;  // from one label line to the next
    int32_t maxReach = 0; // the largest reach of a cell
};

// labelLines(b): the number of label lines of branch b; labelWidth: the widest label in
// units; fontSize: the window's font size in points.
BranchLadder LayBranches(const filter::Branches &branches, const std::function<int(int)> &labelLines,
                         int labelWidth, float fontSize);

// Full width of the schematic with its margins, and with room for the widest note line.
float BranchSchemeWidth(const BranchLadder &ladder, int noteWidth);

// The cells that the view from left to right shows, as a range of indexes [first, last).
// Found by bisection: a scroll step costs the same whatever the order.
std::pair<size_t, size_t> VisibleCells(const BranchLadder &ladder, double left, double right);

// The label lines of one branch, in order: for each of its parts the name, the value and,
// when it loses, its loss resistor. firstPart: the part index (1..P) of its first part.
std::vector<BranchLabelLine> BranchLabelLines(const filter::Branch &b, const QString &inductorName,
                                              const QString &capacitorName, int firstPart,
                                              const std::function<QString(int16_t)> &valueText);

// "12,34 Ом", "1,5 кОм": four significant digits and an SI prefix.
QString OhmsText(double ohms);

} // namespace scheme
