/*
 * Computes, from the ladder's order, type and element kinds, the schematic's width, its scroll
 * limits, and which glyphs and labels fall inside the visible range. Both walks go left to right:
 * a shunt element shares its x with the series element after it, and only a series element moves x
 * on by one pitch. Each walk jumps straight over the whole pitches lying left of the view and
 * stops once past its right edge. Ladder keeps a pointer to isInd, so that array must outlive
 * every call that uses the ladder.
 */
#include "schemelayout.h"

#include <algorithm>
#include <cmath>

namespace scheme
{

Ladder MakeLadder(int16_t order, bool lowPass, const filter::IsIndArray &isInd)
{
    // isInd index 0 is unused, so a size of 6 allows 5 elements; an empty array allows none.
    const int available = isInd.empty() ? 0 : int(std::min<size_t>(isInd.size() - 1, filter::MaxOrder));
    Ladder ladder;
    ladder.n = int16_t(std::clamp<int>(order, 0, available));
    ladder.lowPass = lowPass;
    ladder.isInd = &isInd;
    return ladder;
}

namespace
{

// Counts the elements on the upper rail, each taking one pitch; with n = 5 and element 1 a shunt,
// this gives (5 - 1) / 2 = 2.
int seriesCount(const Ladder &l)
{
    if (filter::IsEven(l.n))
        return l.n / 2;
    return l.shunt(1) ? (l.n - 1) / 2 : (l.n + 1) / 2;
}

int32_t roundedToInt(float v)
{
    return int32_t(std::nearbyint(v));
}

} // namespace

float SchemeWidth(const Ladder &l)
{
    if (l.n < 1)
        return 2 * LeftMargin;
    // A port is drawn only at an end whose element is a shunt.
    const int leftPort = l.shunt(1) ? PortWidth : 0;
    const int rightPort = l.shunt(l.n) ? PortWidth : 0;
    const int32_t drawingEnd = LeftMargin + leftPort + l.pitch() * seriesCount(l) + rightPort;
    // The extra 25 at a shunt end leaves room for that element's label.
    return float(drawingEnd + LeftMargin + rightPort);
}

int16_t ScrollMax(float schemeWidth, double scaleWidth, int pitch)
{
    // nearbyint follows the current rounding mode, which by default sends halves to even.
    const float steps = (schemeWidth - float(scaleWidth)) / float(pitch) + 0.5f;
    return int16_t(std::clamp<float>(std::nearbyint(steps), -32768, 32767));
}

double ScrollLeft(int value, int16_t max, float schemeWidth, double scaleWidth, int pitch)
{
    if (value < max)
        return double(pitch) * value;
    // At the last scroll value the view's right edge meets the scheme's right edge, instead of
    // landing on a whole pitch.
    return double(schemeWidth) - std::nearbyint(scaleWidth);
}

namespace
{

GlyphKind seriesKind(const Ladder &l)
{
    return l.lowPass ? GlyphKind::SeriesL : GlyphKind::SeriesC;
}
GlyphKind shuntKind(const Ladder &l)
{
    return l.lowPass ? GlyphKind::ShuntC : GlyphKind::ShuntL;
}

} // namespace

std::vector<Glyph> VisibleGlyphs(const Ladder &l, const View &view)
{
    std::vector<Glyph> glyphs;
    if (l.n < 1)
        return glyphs;
    const int p = l.pitch();
    int32_t x = LeftMargin;
    if (l.shunt(1)) {
        glyphs.push_back({GlyphKind::Port, 0, x});
        x += PortWidth;
    }
    int32_t i = 1;
    const float left = float(view.scaleLeft);
    // Skips whole pitches while keeping at least part of one before the view: with x = 35, p = 60
    // and left = 300, b = round(265 / 60 - 1) = 3, so x becomes 215.
    if (float(x) < left - float(p)) {
        const int32_t b = roundedToInt((left - float(x)) / float(p) - 1);
        x += p * b;
        i = l.shunt(1) ? 2 * b + 2 : 2 * b + 1;
    }
    const float right = float(view.scaleLeft + view.scaleWidth);
    for (; i <= l.n; ++i) {
        if (l.shunt(i)) {
            glyphs.push_back({shuntKind(l), int(i), x});
        } else {
            glyphs.push_back({seriesKind(l), int(i), x});
            x += p;
        }
        // Stopping here means the right port is added only when every element fits.
        if (float(x) > right)
            return glyphs;
    }
    if (l.shunt(l.n))
        glyphs.push_back({GlyphKind::Port, 0, x});
    return glyphs;
}

std::vector<Label> VisibleLabels(const Ladder &l, const View &view, float fs,
                                 const std::function<QString(int16_t)> &valueText)
{
    std::vector<Label> labels;
    if (l.n < 1)
        return labels;
    const int p = l.pitch();
    const bool inductorFirst = l.inductor(1);
    int32_t xL, xC;
    int32_t yL, yC;
    if (l.lowPass) {
        xL = inductorFirst ? 25 : 50;
        xC = inductorFirst ? 78 : 43;
        yL = roundedToInt(float(view.railY) + 10 + 3 * fs);
        yC = roundedToInt(float(view.railY) - 30.5f + 1.5f * fs);
    } else {
        xL = inductorFirst ? 43 : 79;
        xC = inductorFirst ? 50 : 25;
        yL = view.railY - 15;
        yC = roundedToInt(float(view.railY) + 17 + 2 * fs);
    }
    int32_t i = 1, nL = 0, nC = 0;
    const int32_t d = l.lowPass ? xL : xC;
    const float left = float(view.scaleLeft);
    // Skipping works in whole pitches, and the skipped names are counted into nL and nC so the
    // remaining labels keep their numbers.
    if (float(d) < left - float(p)) {
        // Whole pairs, one element of each kind.
        const int32_t f = roundedToInt((left - float(d)) / float(p) - 1);
        xL += p * f;
        xC += p * f;
        i = 1 + 2 * f;
        nL = f;
        nC = f;
    }
    const float right = float(view.scaleLeft + view.scaleWidth);
    const double valueDrop = double(fs) + 6;
    for (; i <= l.n; ++i) {
        const int16_t element = int16_t(i);
        if (l.inductor(i)) {
            ++nL;
            labels.push_back({QStringLiteral("L%1").arg(nL), double(xL), double(yL), element});
            // The value line goes fs + 6 below the name line, since y grows upwards.
            labels.push_back({valueText(element), double(xL), yL - valueDrop, element});
            xL += p;
        } else {
            ++nC;
            labels.push_back({QStringLiteral("C%1").arg(nC), double(xC), double(yC), element});
            labels.push_back({valueText(element), double(xC), yC - valueDrop, element});
            xC += p;
        }
        // Only stops once both label columns have passed the right edge.
        if (float(xC) > right && float(xL) > right)
            break;
    }
    return labels;
}

} // namespace scheme
