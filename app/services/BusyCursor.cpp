/*
 * Drives Qt's application-wide override cursor. BusyCursor pairs setting and restoring it with its
 * own lifetime. setBusyCursor keeps a flag, so repeated calls with the same value stack no extra
 * cursor.
 */
#include "services/BusyCursor.h"

#include <QApplication>

namespace mapvet {

namespace {

bool busyCursorSwitchedOn = false;

} // namespace

BusyCursor::BusyCursor()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

BusyCursor::~BusyCursor()
{
    QApplication::restoreOverrideCursor();
}

void setBusyCursor(bool busy)
{
    if (busy == busyCursorSwitchedOn)
        return;
    busyCursorSwitchedOn = busy;
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

} // namespace mapvet
