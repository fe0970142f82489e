#pragma once
// mdl_Norm_Koef: the one design the program holds. sub_Raschet is its only writer. Koef,
// IsInd and LowPass are a view of Current kept for the code that names them; new readers
// take Current (or a design handed to them) instead.
#include "design.h"
#include "eseries.h"

namespace mdl_Norm_Koef
{
extern filter::KoefArray Koef;
extern filter::IsIndArray IsInd;
// The filter type Koef was scaled for. The arrays give their order by their size, but not
// their type: a reader whose dialog now shows the other type must not mix the two.
extern bool LowPass;

// The last calculated design; null before the first calculation or after one that failed.
filter::DesignPtr Current();
// Makes d the current design and the arrays its view; null clears both.
void SetCurrent(filter::DesignPtr d);

// The standard series the user chose in the values window ("Расчётные" by default); the
// windows that show standard values read it here.
filter::Series ChosenSeries();
void SetChosenSeries(filter::Series s);
} // namespace mdl_Norm_Koef
