#pragma once

#include <QEvent>
#include <QKeyEvent>

namespace mapvet {

/** Whether event is a press of Return or of the keypad's Enter. */
inline bool isEnterPress(const QEvent &event)
{
    if (event.type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent &>(event).key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

/** Whether event is a bare Escape, which a dialog would otherwise take for a cancel. */
inline bool isBareEscape(const QKeyEvent &event)
{
    return event.key() == Qt::Key_Escape && event.modifiers() == Qt::NoModifier;
}

} // namespace mapvet
