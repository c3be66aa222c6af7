#include "text/IntegerText.h"

#include <limits>
#include <string>

namespace mapvet {
namespace {

int hexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

/** Reads hexadecimal digits into 32 bits; refuses no digits, other bytes and wider values. */
std::optional<std::uint32_t> readHexDigits(std::string_view digits)
{
    if (digits.empty())
        return std::nullopt;
    std::uint32_t value = 0;
    for (const char c : digits) {
        const int digit = hexDigitValue(c);
        if (digit < 0 || value > 0x0FFFFFFFu)
            return std::nullopt;
        value = (value << 4) | static_cast<std::uint32_t>(digit);
    }
    return value;
}

/** Reads decimal digits as a magnitude no larger than limit. */
std::optional<std::uint32_t> readDecimalDigits(std::string_view digits, std::uint32_t limit)
{
    if (digits.empty())
        return std::nullopt;
    std::uint32_t value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
        const auto digit = static_cast<std::uint32_t>(c - '0');
        if (value > (limit - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

/** The length of a hexadecimal prefix ("$", "x", "X", "0x", "0X") at the start of text, or 0. */
std::size_t hexPrefixLength(std::string_view text)
{
    if (text.starts_with('$') || text.starts_with('x') || text.starts_with('X'))
        return 1;
    if (text.starts_with("0x") || text.starts_with("0X"))
        return 2;
    return 0;
}

} // namespace

std::optional<std::int32_t> StrToInt(std::string_view text, std::nothrow_t)
{
    const std::size_t firstNonSpace = text.find_first_not_of(' ');
    if (firstNonSpace == std::string_view::npos)
        return std::nullopt;
    text.remove_prefix(firstNonSpace);

    const bool negative = text.starts_with('-');
    if (negative || text.starts_with('+'))
        text.remove_prefix(1);

    // Unsigned arithmetic keeps the negation of the most negative value well defined.
    std::optional<std::uint32_t> magnitude;
    if (const std::size_t prefix = hexPrefixLength(text); prefix > 0) {
        magnitude = readHexDigits(text.substr(prefix));
    } else {
        const std::uint32_t limit = negative ? 2147483648u : 2147483647u;
        magnitude = readDecimalDigits(text, limit);
    }
    if (!magnitude)
        return std::nullopt;
    const std::uint32_t bits = negative ? 0u - *magnitude : *magnitude;
    return static_cast<std::int32_t>(bits);
}

std::int32_t StrToInt(std::string_view text)
{
    if (const auto value = StrToInt(text, std::nothrow))
        return *value;
    throw ConversionError({ MessageKind::NotAnInteger, { std::string(text) }, {} });
}

} // namespace mapvet
