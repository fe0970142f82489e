#pragma once
// mdl_Norm_Koef: the one design the program holds. sub_Raschet is its only writer; every
// reader takes the order and filter type from the main dialog and must bound its index by
// the arrays' real size, because the dialog may show another order than the one computed.
#include "ladder.h"

namespace mdl_Norm_Koef
{
extern filter::KoefArray Koef;
extern filter::IsIndArray IsInd;
} // namespace mdl_Norm_Koef
