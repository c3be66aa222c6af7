#pragma once

#include "text/Message.h"

#include <QString>

#include <exception>

namespace mapvet {

/**
 * The text of a core message in the session's language: the kind's template translated in
 * the context "mapvet::Message" (the English template is the source text) and filled with the
 * arguments and the reasons' texts. Without a translation it is the core's English text.
 */
QString messageText(const Message &message);

/** The text of a failure: its message's text when it carries one, else what() as it is. */
QString errorText(const std::exception &error);
/** The text of a caught failure: as above for a std::exception, "Unknown error" for others. */
QString errorText(const std::exception_ptr &failure);

} // namespace mapvet
