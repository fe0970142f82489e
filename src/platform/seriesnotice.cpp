#include "seriesnotice.h"

#include "filter/module.h"

namespace platform
{

SeriesNotice &SeriesNotice::instance()
{
    static SeriesNotice notice;
    return notice;
}

void ChooseSeries(filter::Series s)
{
    if (mdl_Norm_Koef::ChosenSeries() == s)
        return;
    mdl_Norm_Koef::SetChosenSeries(s);
    emit SeriesNotice::instance().chosen(s);
}

} // namespace platform
