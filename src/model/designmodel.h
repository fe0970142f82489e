#pragma once
// What the windows share: the current design, the chosen standard series, the graph's range
// and the requests one window makes of another. One object, made at start-up and handed to
// every window by the wiring; the windows read it and follow its signals, never each
// other's controls.
#include "filter/design.h"
#include "filter/eseries.h"

#include <QObject>
#include <cstdint>
#include <optional>

namespace model
{

// A frequency range as the range window holds it: numbers in their units (0 MHz, 1 kHz, 2 Hz).
struct FrequencyRange {
    double from = 0;
    int16_t fromUnit = 0;
    double to = 0;
    int16_t toUnit = 0;
    bool operator==(const FrequencyRange &o) const
    {
        return from == o.from && fromUnit == o.fromUnit && to == o.to && toUnit == o.toUnit;
    }
};

class DesignModel : public QObject
{
    Q_OBJECT
  public:
    explicit DesignModel(QObject *parent = nullptr);

    // The last calculated design; null before the first calculation or after one that failed.
    filter::DesignPtr design() const { return m_design; }
    void setDesign(filter::DesignPtr d);

    // The standard series the user chose in the values window ("Расчётные" by default).
    filter::Series series() const { return m_series; }
    void setSeries(filter::Series s);

    // The graph's range as its window shows it (nothing while a text is not a number), and
    // whether it follows the cut-off by itself.
    std::optional<FrequencyRange> graphRange() const { return m_graphRange; }
    bool graphRangeAutomatic() const { return m_graphRangeAutomatic; }
    void setGraphRange(std::optional<FrequencyRange> range, bool automatic);

    // The design inputs allow a calculation: the main dialog's check, told on every check.
    bool inputsValid() const { return m_inputsValid; }
    void setInputsValid(bool valid);

    // The view button asks the graph for one plot; the graph takes the request when it comes
    // up, and a plain activation by the user finds none.
    void requestPlot();
    bool takePlotRequest();
    bool plotPending() const { return m_plotRequested; }

    // What one window asks of another; the start-up wiring answers.
    void requestValues() { emit valuesRequested(); }
    void requestRangeWindow() { emit rangeWindowRequested(); }
    void requestAnalysis() { emit analysisRequested(); }
    void requestCloseWindows() { emit closeWindowsRequested(); }

    // The graph window is loaded: from the start of its Load until the end of its Unload.
    bool graphOpen() const { return m_graphOpen; }
    void setGraphOpen(bool open);

  signals:
    void designChanged(filter::DesignPtr design);
    void seriesChanged(filter::Series series);
    void graphRangeChanged();
    void inputsValidChanged(bool valid);
    void graphOpenChanged(bool open);
    // The values window, shown and active.
    void valuesRequested();
    // The graph, shown; it plots the request.
    void plotRequested();
    // The range window shown beside the dialog, or hidden when it is shown.
    void rangeWindowRequested();
    // The analysis window over the current design.
    void analysisRequested();
    // Every window but the main dialog, in the close sequence's order.
    void closeWindowsRequested();

  private:
    filter::DesignPtr m_design;
    filter::Series m_series = filter::Series::Calculated;
    std::optional<FrequencyRange> m_graphRange;
    bool m_graphRangeAutomatic = true;
    bool m_inputsValid = true;
    bool m_plotRequested = false;
    bool m_graphOpen = false;
};

} // namespace model
