#pragma once
// The component values window: the drawn ladder with the name and value of every element,
// and the exports. It draws the design current when it loaded (a new calculation comes
// with a new window, since this one closes when the dialog is activated), with the values
// rounded to the chosen standard series. Drawing goes into a persistent image (Canvas) in
// a y-up user scale of one pixel per unit; only the visible part is drawn.
#include "filter/design.h"
#include "filter/eseries.h"
#include "platform/canvas.h"
#include "platform/form.h"
#include "scheme/branchlayout.h"
#include "scheme/schemelayout.h"

#include <QMargins>
#include <QRect>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

class QAction;
class QActionGroup;
class QImage;
class QLabel;
class QMenu;
class QScrollBar;
class QWindow;

namespace model
{
class DesignModel;
}

class frmPar : public Form
{
  public:
    explicit frmPar(model::DesignModel &model);
    void Load() override;

    int16_t RailY = scheme::RailYPlain;
    float SchemeWidth = 0;

    const Canvas &canvas() const { return m_canvas; }
    int16_t ScrollMax() const { return m_scrollMax; }
    scheme::View view() const;

    void DrawLowPass();
    void DrawHighPass();
    void DrawLabels();
    // A design that is not classic: its branches with their labels, and the note lines.
    void DrawBranches();
    void DrawBranchLabels();
    void DrawNotes();
    bool drawsBranches() const { return m_design && !filter::DescribedByClassicBoxes(*m_design); }
    const scheme::BranchLadder &branchLadder() const { return m_branchLadder; }
    // The note lines above a design that is not classic: what it is, its figures, warnings,
    // wrapped to the window.
    const QStringList &notes() const { return m_notes; }

    const filter::Design *design() const { return m_design.get(); }
    filter::Series series() const { return m_series; }
    // The value line of element i as shown: calculated, or the nearest standard value.
    QString ValueLine(int16_t i) const;
    // The tool tip of element i: its calculated value and the standard value's deviation;
    // empty while the calculated values are shown.
    QString ValueToolTip(int16_t i) const;
    // The element whose label covers a point of the window, or 0.
    int ElementAt(QPoint pos) const;

    // Every label line printed in the view, in printing order.
    struct LabelArea {
        QRect rect; // pixels
        int element;
        QString text;
    };
    const std::vector<LabelArea> &labelAreas() const { return m_labelAreas; }

    // The pop-up menu at a point of the window, as a right-button release opens it.
    void ShowPopup(const QPoint &globalPos);

    // The two exports of the pop-up menu.
    void mnuS_P_Click();
    void mnuHTML_Click();
    // The ladder as a SPICE netlist over the graph's range.
    void mnuSpice_Click();
    // The picture as "Сохранить Рисунок" saves it: the view at one pixel per logical pixel.
    QImage LogicalPicture();

  protected:
    void Activate() override;
    void Framed() override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    bool event(QEvent *event) override;

  private:
    // Controls, named as the program knows them; tests find them by these names.
    QScrollBar *HScroll1 = nullptr;
    QLabel *LabelInp = nullptr;
    QMenu *mnuForm = nullptr;
    QAction *mnuS_P = nullptr;
    QAction *mnuHTML = nullptr;
    QAction *mnuSpice = nullptr;
    QMenu *mnuSeries = nullptr;             // "Стандартные номиналы"
    QActionGroup *mnuSeriesItems = nullptr; // one item per series, in SeriesNames() order

    scheme::Ladder currentLadder(bool lowPass) const;
    bool lowPass() const;
    // The scroll bar's step: the classic pitch, or 60 for a design drawn by its branches.
    int scrollPitch() const;
    void LayOutBranches();
    std::vector<scheme::BranchLabelLine> labelLinesOf(int branch) const;
    void DrawSchematic();
    void DrawWalk(bool lowPass);
    void SetUserScale();
    // Client area as wide as the schematic, outer height fixed, below the main dialog.
    void SizeToSchematic();
    void PlaceBelowDialog();
    void HScroll1_Change(int value);
    void UnloadWhenOtherWindowActive(QWindow *focused);
    bool ownsWindow(QWindow *window) const;
    void SeriesChosen(filter::Series s);
    void ShowSeries();

    Canvas m_canvas;
    model::DesignModel &m_model;
    filter::DesignPtr m_design;
    filter::Series m_series = filter::Series::Calculated;
    filter::KoefArray m_shownKoef; // the design's Koef with the shown values
    // A branch-drawn design with the shown values: its loss resistors and loss figures are
    // those of the parts shown. Empty for the calculated values.
    std::optional<filter::Design> m_shownDesign;
    const filter::Design &shownDesign() const { return m_shownDesign ? *m_shownDesign : *m_design; }
    std::vector<LabelArea> m_labelAreas;
    scheme::BranchLadder m_branchLadder;
    std::vector<QString> m_inductorNames, m_capacitorNames; // per branch
    std::vector<int> m_firstPart;                           // per branch
    QStringList m_notes;
    int16_t m_scrollMax = 0;
    bool m_ownWindowFocused = false;
    bool m_beenActive = false;
    QMargins m_sizedFrame; // the frame the size was computed with
};

using ParRef = FormRef<frmPar>;
