/*
 * Swallows a bare Escape so these dialogs stay open; any other key, and Escape with modifiers,
 * goes on to QDialog's handling.
 */
#include "accessories/AccessoryDialog.h"

#include <QKeyEvent>

namespace mapvet {

AccessoryDialog::AccessoryDialog(QWidget *owner, Qt::WindowFlags flags)
    : QDialog(owner, flags)
{
}

void AccessoryDialog::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace mapvet
