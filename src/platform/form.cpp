#include "form.h"

#include <QCloseEvent>

Form::Form(Qt::WindowFlags flags) : QWidget(nullptr, flags) {}

void Form::Show()
{
    show();
    raise();
    activateWindow();
}

bool Form::Unload() { return close(); }

void Form::closeEvent(QCloseEvent *event)
{
    if (m_unloading || !QueryUnload()) {
        event->ignore();
        return;
    }
    m_unloading = true;
    UnloadHandler();
    event->accept();
    hide();
    deleteLater();
}

bool Form::event(QEvent *event)
{
    if (!m_unloading) {
        if (event->type() == QEvent::WindowActivate)
            Activate();
        else if (event->type() == QEvent::WindowDeactivate)
            Deactivate();
    }
    return QWidget::event(event);
}
