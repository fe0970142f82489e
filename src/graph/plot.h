#pragma once
// The response plot, drawn into a window's persistent image in pixels, y downward: the dB
// scale from 0 dB at the top to the depth at the bottom line, and the attenuation curve,
// one pixel column at a time. frmGraf reads the windows and passes the values in.
#include "platform/canvas.h"

#include <QColor>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace filter
{
struct MaskBox;
}

namespace graph
{

constexpr int16_t TopY = 25;  // row of 0 dB; the controls sit above it
constexpr int16_t AxisX = 30; // the vertical axis and the first plotted column
constexpr int16_t TickX = 25; // ticks run from here to the axis

inline int16_t DivisionStep(int16_t fontSize)
{
    return int16_t(fontSize + 8);
}

// Divisions of the scale that fit above the last row bottomY; 0 when not even one does.
int16_t DivisionCount(int16_t bottomY, int16_t fontSize);

// The label of division i of n: depth × i / n with 2 decimals from 0.1 to below 10, one
// more per decade below, one fewer per decade above, never fewer than none.
double LabelValue(double depth, int i, int n);

// Draws the scale for the last column rightX and the last row bottomY and returns the plot
// height (step × divisions). When no division fits, the image is cleared and nothing drawn.
std::optional<int16_t> DrawAxes(Canvas &canvas, int16_t rightX, int16_t bottomY, int16_t fontSize,
                                double depth);

// The row of an attenuation, halves to even. +infinity stays +infinity (below the plot).
double ColumnRow(double attenDb, int16_t plotHeight, double depth);

struct CurveSpan {
    bool lowPass = true;
    bool band = false;      // the loss may come back within the depth: lowPass is not read
    int16_t rightX = 0;     // last plotted column
    int16_t plotHeight = 0; // the bottom line is plotHeight + TopY and stands for the depth
    double depth = 40;      // dB
    double wFrom = 0;       // rad/s at the first column
    double dw = 0;          // added per column
};

// The attenuation at one angular frequency.
using Attenuation = std::function<double(double w)>;
// The attenuation at w[0..count) into db[0..count): a block of columns at once, which the
// whole-curve kernel computes many times faster than column by column.
using AttenuationBlock = std::function<void(const double *w, double *db, int count)>;

const QColor CurveRed(255, 0, 0);
const QColor StandardCurveColour(0, 128, 0); // the standard-value ladder's curve
constexpr int CurveBlock = 64;               // columns per kernel call; at most MaxCurveBlock
constexpr int MaxCurveBlock = 256;

const QColor MaskColour(160, 0, 200);

// The mask's boxes as dashed edges over the span's columns and rows, cut to the plot: only
// their finite edges, so that an open end leaves the axes as they are. Drawn before the
// curves, which stay whole over it.
void DrawMask(Canvas &canvas, const CurveSpan &span, const std::vector<filter::MaskBox> &boxes);

// A curve in the given colour. Low-pass: from the first column until it reaches the bottom
// line, where it ends; the columns are computed a block at a time, so the computing stops at
// the end of that block. High-pass: from the first column within the depth, which starts on
// the bottom line, to the last column; columns below the bottom line are left out. An
// attenuation that is not a number ends the curve. Returns how many columns were computed.
// Band: the two rules wherever they apply: the curve ends on the bottom line where it goes
// beyond the depth and begins on it where it comes back, and the first column, when within
// the depth, starts it at its value; every column is computed.
// The standard-value ladder's curve is the same walk in dark green, drawn first so the red
// one stays whole.
int DrawCurveColumns(Canvas &canvas, const CurveSpan &span, const AttenuationBlock &attenDb,
                     const QColor &colour = CurveRed, int block = CurveBlock);
// The same, one column per call.
int DrawCurveColumns(Canvas &canvas, const CurveSpan &span, const Attenuation &attenDb,
                     const QColor &colour = CurveRed);

} // namespace graph
