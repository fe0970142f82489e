#include "module.h"

namespace mdl_Norm_Koef
{
filter::KoefArray Koef;
filter::IsIndArray IsInd;
bool LowPass = true;
} // namespace mdl_Norm_Koef
