#pragma once
// How a curve looks: its hue says what it shows, the same on every tab; its line says which
// design it belongs to.
#include <QColor>

namespace analysis
{

enum class Quantity { Loss, ReturnLoss, Vswr, Phase, Delay };
enum class Variant { Calculated, Standard, Lossy };

struct CurveStyle {
    QColor colour;
    Qt::PenStyle line;
};

CurveStyle StyleOf(Quantity quantity, Variant variant);

} // namespace analysis
