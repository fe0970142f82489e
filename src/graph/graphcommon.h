#pragma once
// What the two graph windows share: the unit lists and their colours.
#include "platform/twips.h"

#include <QColor>
#include <QComboBox>
#include <QPalette>
#include <QStringList>
#include <QWidget>

namespace graph
{

// The unit index of a unit list (0 MHz, 1 kHz, 2 Hz); an empty list reads as MHz.
inline int16_t UnitIndex(const QComboBox *list)
{
    const int index = list->currentIndex();
    return int16_t(index < 0 ? 0 : index > 2 ? 2 : index);
}

// A control's back colour, as the window system paints it for labels, boxes and lists.
inline void SetBackColour(QWidget *w, const QColor &colour)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, colour);
    p.setColor(QPalette::Base, colour);
    p.setColor(QPalette::Button, colour);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

} // namespace graph
