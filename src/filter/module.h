#pragma once
// mdl_Norm_Koef: the one design the program holds. sub_Raschet is its only writer; every
// reader takes the order and filter type from the main dialog and must bound its index by
// the arrays' real size, because the dialog may show another order than the one computed.
#include "ladder.h"

namespace mdl_Norm_Koef
{
extern filter::KoefArray Koef;
extern filter::IsIndArray IsInd;
// The filter type Koef was scaled for. The arrays give their order by their size, but not
// their type: a reader whose dialog now shows the other type must not mix the two.
extern bool LowPass;
} // namespace mdl_Norm_Koef
