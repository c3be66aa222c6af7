#pragma once

#include "services/Dialogs.h"
#include "services/MessageText.h"

#include <QCoreApplication>

#include <exception>
#include <utility>

class QWidget;

namespace mapvet {

/**
 * Runs an event handler so that no exception reaches Qt's event loop: a failure ends the
 * handler and its message goes to the application's error box; the program goes on.
 */
template <typename Handler> void safeCall(QWidget *parent, Handler &&handler)
{
    try {
        std::forward<Handler>(handler)();
    } catch (const std::exception &error) {
        Dialogs::current().showError(parent, errorText(error));
    } catch (...) {
        Dialogs::current().showError(
            parent, QCoreApplication::translate("mapvet::safeCall", "Unknown error"));
    }
}

} // namespace mapvet
