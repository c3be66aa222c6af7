#pragma once

#include "text/Message.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace mapvet {

/** The message shown when the typed text does not hold three non-empty components. */
inline constexpr const char *MalformedColourMessage
    = "Nesprávně zadaná hodnota barev. Příklad : 100,123,80";

/**
 * What became of a typed "R,G,B" text: the colour value, or why there is none. A malformed
 * triple calls for MalformedColourMessage in a simple message box; a component that is not
 * an integer carries the integer conversion's own error for the application's error box.
 */
struct ColourConversion
{
    enum class Outcome { Converted, MalformedTriple, BadInteger };

    Outcome outcome = Outcome::MalformedTriple;
    /** The colour value red + 256 × green + 65536 × blue, 0 to 16777215, when Converted. */
    std::int32_t value = 0;
    /** The conversion error naming the first bad component, when BadInteger. */
    Message error;
};

/**
 * Converts a typed colour triple (UTF-8): every space is dropped, the rest is split at commas
 * (blank control characters such as tabs separate too), the first three fields are read as integers
 * in the order red, green, blue, and each is reduced to its low 8 bits. Fields after the third are
 * ignored.
 */
ColourConversion convertColourTriple(std::string_view text);

} // namespace mapvet
