/*
 * Runs the Form lifecycle. Show makes the window visible and active, and if no frame is known yet
 * it polls for the window manager's frame. closeEvent turns the first accepted close into an
 * unload that QueryUnload may refuse. event passes activation on and measures the frame again on
 * show, move and resize. The frame is the set of margins between frameGeometry and geometry, and a
 * new non-empty frame is stored as a property and reported through Framed. Once unloading has
 * begun, activation calls, frame checks and further closes stop.
 */
#include "form.h"

#include "twips.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QShortcut>

namespace
{
constexpr int FrameCheckMs = 25;
// Together with FrameCheckMs this gives 80 × 25 ms = 2000 ms.
constexpr int FrameChecks = 80; // two seconds for the window manager to frame the window
} // namespace

Form::Form(Qt::WindowFlags flags) : QWidget(nullptr, flags)
{
    m_frameWatch.setInterval(FrameCheckMs);
    connect(&m_frameWatch, &QTimer::timeout, this, [this] {
        CheckFrame();
        if (++m_frameChecks >= FrameChecks || !m_frame.isNull())
            m_frameWatch.stop();
    });
}

void Form::Show()
{
    // A window manager may minimise a window that offers no minimise button; every showing
    // by the program brings it back.
    if (windowState() & Qt::WindowMinimized)
        setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
    CheckFrame();
    // The counter is reset only when polling starts, so each start gets the full two seconds.
    if (m_frame.isNull() && !m_frameWatch.isActive()) {
        m_frameChecks = 0;
        m_frameWatch.start();
    }
}

bool Form::Unload()
{
    return close();
}

void Form::closeEvent(QCloseEvent *event)
{
    // A form already unloading ignores a second close, so UnloadHandler runs only once and Unload
    // then returns false.
    if (m_unloading || !QueryUnload()) {
        event->ignore();
        return;
    }
    m_unloading = true;
    m_frameWatch.stop();
    UnloadHandler();
    event->accept();
    hide();
    // The widget is deleted later, once control returns to the event loop; until then, isUnloading
    // lets FormRef treat the form as gone.
    deleteLater();
}

void Form::CheckFrame()
{
    if (m_unloading || !isVisible())
        return;
    const QRect outer = frameGeometry();
    const QRect client = geometry();
    // For example, an outer left edge at 100 and a client left edge at 104 give a left margin of
    // 4.
    const QMargins frame(client.left() - outer.left(), client.top() - outer.top(),
                         outer.right() - client.right(), outer.bottom() - client.bottom());
    if (frame == m_frame)
        return;
    m_frame = frame;
    // Zero margins mean there is no frame yet, so nothing is stored or reported.
    if (frame.isNull())
        return;
    // Kept for the next showing, before the window manager frames the window again.
    setProperty(placement::KnownFrameProperty,
                QRect(QPoint(frame.left(), frame.top()), QPoint(frame.right(), frame.bottom())));
    Framed();
}

bool Form::event(QEvent *event)
{
    if (!m_unloading) {
        if (event->type() == QEvent::WindowActivate)
            Activate();
        else if (event->type() == QEvent::WindowDeactivate)
            Deactivate();
    }
    // The frame is checked only after the base class has handled the event.
    const bool handled = QWidget::event(event);
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Move:
    case QEvent::Resize:
        CheckFrame();
        break;
    default:
        break;
    }
    return handled;
}

void Form::keyPressEvent(QKeyEvent *event)
{
    // Return and Enter press the focused command button, as Space does.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (auto *button = qobject_cast<QPushButton *>(focusWidget());
            button && button->window() == this && button->isEnabled() && button->isVisible()) {
            button->click();
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

void Form::SetPopupKeys(const std::function<void()> &open)
{
    for (const QKeySequence &keys : {QKeySequence(Qt::Key_Menu), QKeySequence(Qt::SHIFT | Qt::Key_F10)}) {
        auto *shortcut = new QShortcut(keys, this);
        // The shortcut fires whenever any widget of this window has the focus.
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, open);
    }
}

void Form::NameControls(std::initializer_list<std::pair<QObject *, const char *>> controls)
{
    for (const auto &[control, name] : controls)
        if (control)
            control->setObjectName(QLatin1String(name));
}
