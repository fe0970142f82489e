#pragma once
// Where every piece of the drawn ladder goes: window width, scroll limits, the glyphs of
// the visible part and the element labels. Pure functions of the design and the view; the
// window turns the results into drawing (glyphs.h) and text on its Canvas.
//
// Positions are 32-bit: a long ladder scrolled far to the right lies beyond the 16-bit range.
#include "filter/ladder.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

namespace scheme
{

// The ladder as the window draws it: the design's order, bounded by its arrays.
struct Ladder {
    int16_t n = 0;
    bool lowPass = true;
    const filter::IsIndArray *isInd = nullptr;

    bool inductor(int i) const { return (*isInd)[size_t(i)]; }
    // A shunt element stands across the rails; a series one lies on the upper rail.
    bool shunt(int i) const { return lowPass != inductor(i); }
    int pitch() const { return lowPass ? 60 : 61; }
    int railHeight() const { return lowPass ? 61 : 60; }
};

// n bounded by the size of isInd (index 0 unused) and never below 0.
Ladder MakeLadder(int16_t order, bool lowPass, const filter::IsIndArray &isInd);

// The visible range in user units: ScaleLeft to ScaleLeft + ScaleWidth.
struct View {
    double scaleLeft = 0;
    double scaleWidth = 0;
    int16_t railY = 70;
};

constexpr int16_t RailYPlain = 70;
constexpr int PortWidth = 25;
constexpr int LeftMargin = 10;

// Full width of the schematic with its margins, in pixels (a whole number).
float SchemeWidth(const Ladder &ladder);
// The scroll bar's Max: (SchemeWidth - ScaleWidth) / p + 0.5, halves to even.
int16_t ScrollMax(float schemeWidth, double scaleWidth, int pitch);
// ScaleLeft for a scroll value: whole pitches, the last step showing the right end exactly.
double ScrollLeft(int value, int16_t max, float schemeWidth, double scaleWidth, int pitch);

enum class GlyphKind { Port, SeriesL, SeriesC, ShuntL, ShuntC };
struct Glyph {
    GlyphKind kind;
    int element; // 0 for a port
    int32_t x;   // upper-left junction on the upper rail
};

// The walk of DrawLowPass / DrawHighPass: what is drawn, left to right, skipping what lies
// left of the view and stopping past its right edge.
std::vector<Glyph> VisibleGlyphs(const Ladder &ladder, const View &view);

struct Label {
    QString text;
    double x; // left edge
    double y; // top of the line (y grows upwards)
    int element;
};

// Name and value lines of DrawLabels, in printing order. fontSize is the window's font size
// in points; valueText gives the value line of element i.
std::vector<Label> VisibleLabels(const Ladder &ladder, const View &view, float fontSize,
                                 const std::function<QString(int16_t)> &valueText);

} // namespace scheme
