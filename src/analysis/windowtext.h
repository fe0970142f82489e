#pragma once
// The analysis window's words and units: the tabs' names, the design in a sentence, values
// with their units, and frequencies as a user would type them.
#include "filter/design.h"
#include "views.h"

#include <QString>

#include <cstdint>

class QComboBox;

namespace analysis
{

// "Затухание", "Согласование", "Фаза и задержка", "Допуски".
QString TabName(int view);
// The unit index of a unit list (0 MHz, 1 kHz, 2 Hz); an empty list reads as MHz.
int16_t UnitIndex(const QComboBox *list);
// The designs of the classic program in their own words; the others by type, response and band.
QString DesignText(const filter::Design &d);
// A curve's value as the marker table and the readout show it, with its unit.
QString ValueText(const ViewData &v, const Curve &c, double y);
// The unit a band's frequencies read best in: MHz, kHz or Hz.
int16_t UnitFor(double hz);
bool IsBand(const filter::Design &d);
// A frequency as a user would type it in its unit: six significant digits.
QString Typed(double hz, int16_t unit);

} // namespace analysis
