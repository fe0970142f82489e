#pragma once
// The component values window: the drawn ladder with the name and value of every element,
// and the two exports. It keeps no copy of the design: every step reads the main dialog's
// controls and mdl_Norm_Koef at the moment it runs. Drawing goes into a persistent image
// (Canvas) in a y-up user scale of one pixel per unit; only the visible part is drawn.
#include "platform/canvas.h"
#include "platform/form.h"
#include "scheme/schemelayout.h"

#include <QMargins>
#include <cstdint>

class QAction;
class QImage;
class QLabel;
class QMenu;
class QScrollBar;
class QWindow;

class frmPar : public Form
{
  public:
    frmPar();
    void Load() override;

    QScrollBar *HScroll1 = nullptr;
    QLabel *LabelInp = nullptr;
    QMenu *mnuForm = nullptr;
    QAction *mnuS_P = nullptr;
    QAction *mnuHTML = nullptr;

    int16_t RailY = scheme::RailYPlain;
    float SchemeWidth = 0;

    const Canvas &canvas() const { return m_canvas; }
    int16_t ScrollMax() const { return m_scrollMax; }
    scheme::View view() const;

    void DrawLowPass();
    void DrawHighPass();
    void DrawLabels();

    // The pop-up menu at a point of the window, as a right-button release opens it.
    void ShowPopup(const QPoint &globalPos);

    // The two exports of the pop-up menu.
    void mnuS_P_Click();
    void mnuHTML_Click();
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

  private:
    scheme::Ladder currentLadder(bool lowPass) const;
    bool lowPass() const;
    void DrawSchematic();
    void DrawWalk(bool lowPass);
    void SetUserScale();
    // Client area as wide as the schematic, outer height fixed, below the main dialog.
    void SizeToSchematic();
    void PlaceBelowDialog();
    void HScroll1_Change(int value);
    void UnloadWhenOtherWindowActive(QWindow *focused);
    bool ownsWindow(QWindow *window) const;

    Canvas m_canvas;
    int16_t m_scrollMax = 0;
    bool m_ownWindowFocused = false;
    bool m_beenActive = false;
    QMargins m_sizedFrame; // the frame the size was computed with
};

using ParRef = FormRef<frmPar>;
