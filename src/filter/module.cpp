#include "module.h"

namespace mdl_Norm_Koef
{
filter::KoefArray Koef;
filter::IsIndArray IsInd;
} // namespace mdl_Norm_Koef
