#pragma once
// The window "Анализ": the current design (and beside it the standard-value design when a
// series is chosen) in four views: attenuation, match, phase and delay, tolerance. The
// numbers come from the core; the charts only draw them. The window follows the model: a new
// design or series shows at once, and its automatic range is derived from the design.
#include "chartview.h"
#include "filter/design.h"
#include "platform/form.h"
#include "views.h"

#include <QElapsedTimer>
#include <QTimer>

#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>

class QChartView;
class QCheckBox;
class QImage;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace model
{
class DesignModel;
}

class frmAnalysis : public Form
{
  public:
    enum View { Attenuation, Match, Phase, Tolerance, ViewCount };
    static constexpr int Points = 1000;         // per curve in the first three views
    static constexpr int TolerancePoints = 500; // per curve of a tolerance run

    static constexpr QSize WantedSize{1100, 720}; // client area, where the screen has room

    explicit frmAnalysis(model::DesignModel &model);
    ~frmAnalysis() override;
    void Load() override;

    // The current design, shown and active; opened the first time over the graph's range.
    void OpenCurrent();
    // The outer rectangles of the windows this one must not cover (the start-up wiring knows
    // them); placed beside them at the first opening.
    std::function<std::vector<QRect>()> KeepClear;
    void Place();
    // The controls at their minimum and every view's chart with its legend whole.
    QSize MinimumClientSize() const;

    analysis::ChartView *Chart(int view) const { return m_charts[size_t(view)]; }
    const analysis::ViewData &Data(int view) const { return m_data[size_t(view)]; }
    // The range the curves were drawn over, in Hz.
    double FromHz() const { return m_fromHz; }
    double ToHz() const { return m_toHz; }

    // Reads the range controls and redraws; false, with the reason shown, when they do not
    // make a range (the curves stay as they were).
    bool ApplyRange();
    void RunTolerance();
    void CancelTolerance();
    bool ToleranceRunning() const { return m_job != nullptr; }

    // Markers, up to four, shared by every view: placed, moved (a typed or dragged frequency)
    // and removed; false when a fifth is asked for.
    bool AddMarker(double hz);
    void MoveMarker(int index, double hz);
    void RemoveMarker(int index);
    const std::vector<double> &Markers() const { return m_markers; }
    // A marker at the middle of the current chart's shown range, its frequency open for typing.
    void PlaceMarkerByKeyboard();

    // The default name of a view's CSV and PNG, without the extension.
    QString ExportName(int view) const;
    bool SaveCsv(const QString &path);
    bool SavePng(const QString &path);
    bool SaveS2p(const QString &path);
    // The current view's chart with the design's title above it, as saved and copied.
    QImage Picture() const;
    // After a run: each part's effect alone, the one that matters most first.
    const filter::SensitivityResult &Sensitivity() const { return m_sensitivity; }
    // The calculated design's yield with the part that matters most at its exact value.
    double TopExactYield() const { return m_topExactYield; }
    // The picture as PNG; an image that does not encode is reported as a failed write.
    bool SaveImage(const QImage &image, const QString &path);
    void CopyPicture();

  protected:
    void UnloadHandler() override;
    void Framed() override;

  private:
    // Controls, named as the program knows them; tests find them by these names.
    QTabWidget *Tabs = nullptr;
    QLabel *LabelDesign = nullptr, *LabelMessage = nullptr, *LabelReadout = nullptr;
    QLineEdit *txtFrom = nullptr, *txtTo = nullptr;
    QComboBox *ComboFrom = nullptr, *ComboTo = nullptr;
    QCheckBox *CheckLog = nullptr;
    QTableWidget *MarkerTable = nullptr; // the current view's markers, then Δ 2−1
    QPushButton *PlaceMarkerButton = nullptr, *RemoveMarkerButton = nullptr;
    QPushButton *ResetZoomButton = nullptr, *CsvButton = nullptr, *PngButton = nullptr, *CopyButton = nullptr;
    QPushButton *S2pButton = nullptr; // the calculated design's S-parameters over the range
    // tolerance inputs
    QLineEdit *txtTolL = nullptr, *txtTolC = nullptr, *txtTrials = nullptr, *txtSeed = nullptr;
    QLineEdit *txtPassLimit = nullptr, *txtStopF = nullptr, *txtStopMin = nullptr;
    QComboBox *ComboSpread = nullptr, *ComboStopUnit = nullptr;
    // One row per part, "L1", "C1"…, with its tolerance in %: filled from the L and C fields,
    // editable one by one; the run takes these.
    QTableWidget *PartTable = nullptr;
    QChartView *SensitivityChart = nullptr; // after a run: the parts that matter most
    QPushButton *RunButton = nullptr, *CancelButton = nullptr;
    QProgressBar *Progress = nullptr;
    QLabel *LabelYield = nullptr;
    QLabel *LabelCriteria = nullptr; // the pass and stop bands of the yield, in words

    struct Job;

    void CreateControls();
    QWidget *CreateToleranceInputs();
    void TakeDesign();
    void FollowDesign();
    void FollowSeries();
    void DefaultRange();
    // Another design's legends may be wider: the window grows to show them, within the screen.
    void KeepLegendsWhole();
    void DefaultToleranceInputs();
    void Recompute();
    void ShowToleranceResult(std::vector<analysis::NamedRun> runs, filter::SensitivityResult sensitivity,
                             double topExactYield);
    void ShowSensitivity();
    // The run's options as the inputs stand; nothing, with the reason, when one is not valid.
    std::optional<filter::ToleranceOptions> ToleranceInputs(QString *error) const;
    // The stop-band frequency in Hz and the loss asked there, or nothing with the reason.
    std::optional<std::pair<double, double>> StopDemand(QString *error) const;
    void ShowParts();
    void FillPartTolerances(bool inductors);
    void PartToleranceEdited();
    QByteArray CsvHeader() const;
    void ClearTolerance();
    void ClearToleranceCurves();
    void ToleranceInputChanged();
    void PollTolerance();
    void Readout(double hz);
    void ShowMarkers();
    QList<QStringList> MarkerTexts(int view) const;
    void ShowCriteria();
    void MarkerTyped(int row, int column);
    std::vector<double> ValuesAt(int view, double hz) const;
    // Every design the charts show, at these frequencies.
    std::vector<analysis::Named> Responses(const std::vector<double> &hz) const;
    void ShowMenu(const QPoint &global);
    QString AskPath(const QString &extension);
    void AskCsv();
    void AskPng();
    void AskS2p();
    void ShowMessage(const QString &text);
    int CurrentView() const;

    model::DesignModel &m_model;
    bool m_opened = false;
    bool m_placeOnFrame = false;
    filter::DesignPtr m_design;
    std::optional<filter::Design> m_standard;
    std::optional<filter::Design> m_ideal; // the same ladder without losses, when it has some
    QString m_seriesLabel;
    double m_fromHz = 0, m_toHz = 0;
    bool m_log = false;
    bool m_defaultRange = true; // the graph's range, not one typed here
    std::array<analysis::ChartView *, ViewCount> m_charts{};
    std::array<analysis::ViewData, ViewCount> m_data;
    std::vector<double> m_markers;
    bool m_fillingTable = false;
    bool m_fillingParts = false;
    filter::SensitivityResult m_sensitivity;
    double m_topExactYield = std::nan(""); // the yield with the first-ranked part exact
    // A cancelled job finishes on its own, without the window.
    std::shared_ptr<Job> m_job;
    QTimer m_poll;
    QElapsedTimer m_jobClock;
};

using AnalysisRef = FormRef<frmAnalysis>;
