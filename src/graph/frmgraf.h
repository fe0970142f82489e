#pragma once
// The attenuation graph. Opened only by the main dialog's view button, which recalculates,
// leaves a plot request in the model and shows this window; the window takes the request
// when it becomes active and plots the model's range. The plot lives in a persistent image
// (Canvas); the frequency cursor is a dotted line inverted over it in paintEvent. The wiring
// places it below the main dialog when it asks.
#include "platform/canvas.h"
#include "platform/form.h"

#include <QTimer>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;

namespace model
{
class DesignModel;
struct PlotState;
} // namespace model

class frmGraf : public Form
{
  public:
    explicit frmGraf(model::DesignModel &model);
    void Load() override;

    // Form::Show, and the handshake also when the window was active already (no new
    // activation comes then) or the window system does not activate it.
    void Show() override;

    // Enabled state of the pop-up item "Обновить" (the main dialog's input check sets it).
    void SetRefreshEnabled(bool enabled);

    void DrawCurve();
    // x a pixel column, or 0: the frequency typed in Text_F.
    void SetCursor(double x);

    QTimer Timer1;

    // The cursor line, in pixels.
    double LineX() const { return m_lineX; }
    int LineY1() const { return m_lineY1; }
    int LineY2() const { return m_lineY2; }

    const Canvas &Image() const { return m_canvas; }
    int RedrawCount() const { return m_redraws; }

    // The plot as last drawn; kept by the model, so a reload finds it.
    const model::PlotState &State() const { return m_state; }

  protected:
    void Activate() override;
    void UnloadHandler() override;
    void Framed() override;
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

  private:
    // Controls, named as the program knows them; tests find them by these names.
    QLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr;
    // The standard-value ladder's K at the cursor ("E12: -1,2 дБ"); hidden while the values
    // are the calculated ones.
    QLabel *LabelStd = nullptr;
    QLineEdit *Text_F = nullptr;
    QComboBox *ComboK = nullptr;
    QMenu *mnuForm = nullptr;
    QAction *mnuRef = nullptr;

    void Handshake();
    void Timer1_Timer();
    void mnuRef_Click();
    void RecalculateAndDraw();
    void Text_F_Enter();
    void ComboK_Click();
    void MouseAt(Qt::MouseButtons buttons, QPointF at);
    void ShowMessage(const QString &text);
    void RedrawShown();
    void FitCanvas();
    int16_t FontSize() const;

    model::DesignModel &m_model;
    model::PlotState &m_state;
    Canvas m_canvas;
    double m_lineX = 168; // where the line stands until the first plot
    int m_lineY1 = 48, m_lineY2 = 176;
    int m_redraws = 0;
    bool m_arrangeOnFrame = false;
};

using GrafRef = FormRef<frmGraf>;
