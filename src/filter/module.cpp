#include "module.h"

namespace mdl_Norm_Koef
{
filter::KoefArray Koef;
filter::IsIndArray IsInd;
bool LowPass = true;

namespace
{
filter::DesignPtr s_current;
filter::Series s_series = filter::Series::Calculated;
} // namespace

filter::DesignPtr Current()
{
    return s_current;
}

void SetCurrent(filter::DesignPtr d)
{
    s_current = std::move(d);
    Koef = s_current ? s_current->koef() : filter::KoefArray{};
    IsInd = s_current ? s_current->isInd() : filter::IsIndArray{};
    if (s_current)
        LowPass = s_current->lowPass();
}

filter::Series ChosenSeries()
{
    return s_series;
}

void SetChosenSeries(filter::Series s)
{
    s_series = s;
}
} // namespace mdl_Norm_Koef
