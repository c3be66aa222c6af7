#pragma once

#include "text/Message.h"

#include <cstdint>
#include <new>
#include <optional>
#include <stdexcept>
#include <string_view>

namespace mapvet {

/** The text of a coordinate field or a colour component could not be read as an integer. */
class ConversionError : public MessageError
{
public:
    using MessageError::MessageError;
};

/**
 * Reads a signed 32-bit integer the way the map files and the coordinate fields write them:
 * any number of leading spaces, an optional "+" or "-", then decimal digits, or hexadecimal
 * digits of either case after "$", "x", "X", "0x" or "0X"; nothing may follow the digits.
 * A decimal number outside the signed 32-bit range and a hexadecimal one that needs more
 * than 32 bits are refused; a hexadecimal value with bit 31 set reads as negative.
 * A refused text, the empty text included, throws
 * ConversionError("'<text>' is not a valid integer value").
 */
std::int32_t StrToInt(std::string_view text);
/** StrToInt on a NUL-terminated 8-bit text. */
inline std::int32_t StrToInt(const char *text)
{
    return StrToInt(std::string_view(text));
}
/** StrToInt that gives nothing for a refused text instead of throwing. */
std::optional<std::int32_t> StrToInt(std::string_view text, std::nothrow_t);

/** The low 8 bits of a component, in two's complement: 256 gives 0, 300 gives 44, -1 gives 255. */
constexpr std::uint8_t lowByte(std::int32_t value)
{
    return static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) & 0xFFu);
}

/** The colour value red + 256 × green + 65536 × blue, each component reduced to 8 bits. */
constexpr std::int32_t colourValue(std::int32_t red, std::int32_t green, std::int32_t blue)
{
    return lowByte(red) + 256 * lowByte(green) + 65536 * lowByte(blue);
}

} // namespace mapvet
