#pragma once

#include "services/Dialogs.h"
#include "services/MessageText.h"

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
    } catch (...) {
        Dialogs::current().showError(parent, errorText(std::current_exception()));
    }
}

} // namespace mapvet
