#include "curvestyle.h"

namespace analysis
{

namespace
{

QColor hueOf(Quantity quantity)
{
    switch (quantity) {
    case Quantity::Loss:
        return QColor(Qt::red); // the graph window's colour
    case Quantity::ReturnLoss:
        return QColor(0, 90, 220);
    case Quantity::Vswr:
        return QColor(150, 40, 180);
    case Quantity::Phase:
        return QColor(0, 150, 140);
    case Quantity::Delay:
        return QColor(235, 120, 0);
    }
    return QColor(Qt::black);
}

} // namespace

CurveStyle StyleOf(Quantity quantity, Variant variant)
{
    const QColor hue = hueOf(quantity);
    switch (variant) {
    case Variant::Calculated:
        return {hue, Qt::SolidLine};
    case Variant::Standard:
        return {hue.darker(170), Qt::DashLine};
    case Variant::Lossy:
        return {hue, Qt::DotLine};
    }
    return {hue, Qt::SolidLine};
}

} // namespace analysis
