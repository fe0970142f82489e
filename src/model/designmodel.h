#pragma once
// What the windows share: the current design, the chosen standard series, the graph's range
// and the requests one window makes of another. One object, made at start-up and handed to
// every window by the wiring; the windows read it and follow its signals, never each
// other's controls.
#include "filter/design.h"
#include "filter/eseries.h"
#include "filter/order.h"

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

class frmGraf;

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

// The main dialog's inputs as the other windows read them, even before a calculation: the
// order as a whole number (0 when it is not one), the filter type, and the cut-off as typed
// with its unit index (0..2). A band has its centre and width as typed, in one unit.
struct DialogInputs {
    int16_t order = 0;
    bool lowPass = true;
    QString cutoffText;
    int16_t cutoffUnit = 0;
    filter::FilterType type = filter::FilterType::LowPass;
    QString centerText;
    QString bandwidthText;
    int16_t bandUnit = 0;

    bool band() const { return type == filter::FilterType::BandPass || type == filter::FilterType::BandStop; }
};

// A window that stands by the main dialog, placed by the wiring when it asks: the graph below
// the dialog with the range window beside it, the range window beside the dialog, the values
// window below it (or only when it covers the dialog).
enum class Placement { Graph, RangeWindow, ValuesWindow, ValuesWindowOverDialog };

// The graph's plot as last drawn, and its redraw count: it outlives the graph window, and a
// reload finds it.
struct PlotState {
    bool plotted = false;
    int16_t ticks = 0;
    int16_t plotHeight = 0;
    int16_t rightX = 0;
    int16_t bottomY = 0;
    int16_t unitF = 0; // the unit the cursor's frequency is written in
};

// Shown when valid inputs still give element values beyond the double range.
const QString &CalculationImpossibleText();

class DesignModel : public QObject
{
    Q_OBJECT
  public:
    explicit DesignModel(QObject *parent = nullptr);

    // The last calculated design; null before the first calculation or after one that failed.
    filter::DesignPtr design() const { return m_design; }
    void setDesign(filter::DesignPtr d);
    // A calculation the core refused: no design, and its reason in Russian for the user.
    void setDesignRefused(const QString &reason);
    // Why the last calculation gave no design; empty after a design, and when the values
    // were only not representable (CalculationImpossibleText says that).
    QString refusal() const { return m_refusal; }

    // The standard series the user chose in the values window ("Расчётные" by default).
    filter::Series series() const { return m_series; }
    void setSeries(filter::Series s);

    // The graph's range as its window shows it (nothing while a text is not a number), and
    // whether it follows the cut-off by itself.
    std::optional<FrequencyRange> graphRange() const { return m_graphRange; }
    bool graphRangeAutomatic() const { return m_graphRangeAutomatic; }
    void setGraphRange(std::optional<FrequencyRange> range, bool automatic);
    // The graph's depth in dB as its range window shows it; nothing unless a number above 0.
    std::optional<double> graphDepth() const { return m_graphDepth; }
    void setGraphDepth(std::optional<double> depth) { m_graphDepth = depth; }

    // The mask the user chose an order for, which the graph and the analysis window draw over
    // a design of its type; nothing until one is applied.
    const std::optional<filter::Mask> &mask() const { return m_mask; }
    void setMask(std::optional<filter::Mask> mask);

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

    // The plot as the graph last drew it; only the graph writes it.
    const PlotState &plotState() const { return m_plotState; }

    // The range window's check of its range and depth, told on every check; the main
    // dialog's view button follows it.
    void setRangeValid(bool valid) { emit rangeValidChanged(valid); }
    // The range window was shown (true) or hidden beside the dialog.
    void setRangeWindowShown(bool shown) { emit rangeWindowShownChanged(shown); }

    // The main dialog's inputs, which the wiring reads from it; nothing while it is not open
    // (also once its close sequence has begun).
    using DialogInputsSource = std::function<std::optional<DialogInputs>()>;
    void setDialogInputsSource(DialogInputsSource source) { m_dialogInputs = std::move(source); }
    std::optional<DialogInputs> dialogInputs() const;
    bool dialogOpen() const { return dialogInputs().has_value(); }
    // Recalculates from the dialog's inputs (the wiring answers recalculationRequested); false
    // only when the dialog is open and the calculation gave no design.
    bool recalculate();

    void requestPlacement(Placement which) { emit placementRequested(which); }

  signals:
    void designChanged(filter::DesignPtr design);
    void seriesChanged(filter::Series series);
    void graphRangeChanged();
    void inputsValidChanged(bool valid);
    void graphOpenChanged(bool open);
    void rangeValidChanged(bool valid);
    void rangeWindowShownChanged(bool shown);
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
    // A calculation from the main dialog's inputs, into this model.
    void recalculationRequested();
    void placementRequested(model::Placement which);
    // A mask applied or taken away.
    void maskChanged();

  private:
    filter::DesignPtr m_design;
    QString m_refusal;
    filter::Series m_series = filter::Series::Calculated;
    std::optional<filter::Mask> m_mask;
    std::optional<FrequencyRange> m_graphRange;
    bool m_graphRangeAutomatic = true;
    bool m_inputsValid = true;
    bool m_plotRequested = false;
    bool m_graphOpen = false;
    std::optional<double> m_graphDepth = 40;
    // The graph keeps its plot here, so that a reload finds it; no other window writes it.
    friend class ::frmGraf;
    PlotState m_plotState;
    DialogInputsSource m_dialogInputs;
};

} // namespace model
