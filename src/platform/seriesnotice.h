#pragma once
// The way to choose the standard series at run time: the choice lives in mdl_Norm_Koef,
// and the open windows that show standard values follow it through the signal.
#include "filter/eseries.h"

#include <QObject>

namespace platform
{

class SeriesNotice : public QObject
{
    Q_OBJECT
  public:
    static SeriesNotice &instance();

  signals:
    // After mdl_Norm_Koef::ChosenSeries() has become s.
    void chosen(filter::Series s);
};

// Sets the chosen series and tells the windows when it really changed.
void ChooseSeries(filter::Series s);

} // namespace platform
