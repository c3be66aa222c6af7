// Checks the integer conversion of coordinate fields and colour components against a slow
// reference written straight from the rules: digits are summed without any limit (the sum
// saturates far beyond 32 bits, which is as good as unbounded here), and only then is the
// range judged. The input is the text itself.

#include "FuzzSupport.h"

#include "text/IntegerText.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace {

using mapvet::fuzz::require;

/** A magnitude that stops growing at a bound far above every 32-bit value. */
class Magnitude
{
public:
    void append(unsigned base, unsigned digit)
    {
        m_value = m_value * base + digit;
        if (m_value > Saturated)
            m_value = Saturated;
    }
    std::uint64_t value() const { return m_value; }

private:
    static constexpr std::uint64_t Saturated = std::uint64_t(1) << 40;
    std::uint64_t m_value = 0;
};

std::optional<unsigned> digitValue(char c, unsigned base)
{
    unsigned digit = 0;
    if (c >= '0' && c <= '9')
        digit = unsigned(c - '0');
    else if (c >= 'a' && c <= 'z')
        digit = unsigned(c - 'a') + 10;
    else if (c >= 'A' && c <= 'Z')
        digit = unsigned(c - 'A') + 10;
    else
        return std::nullopt;
    if (digit >= base)
        return std::nullopt;
    return digit;
}

std::optional<std::uint64_t> magnitudeOf(std::string_view digits, unsigned base)
{
    if (digits.empty())
        return std::nullopt;
    Magnitude magnitude;
    for (const char c : digits) {
        const auto digit = digitValue(c, base);
        if (!digit)
            return std::nullopt;
        magnitude.append(base, *digit);
    }
    return magnitude.value();
}

/** Whether a hexadecimal prefix opens text, and how long it is. */
std::size_t hexPrefix(std::string_view text)
{
    for (const std::string_view prefix : { "0x", "0X", "$", "x", "X" }) {
        if (text.substr(0, prefix.size()) == prefix)
            return prefix.size();
    }
    return 0;
}

std::optional<std::int32_t> referenceInteger(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    const bool negative = !text.empty() && text.front() == '-';
    if (!text.empty() && (text.front() == '-' || text.front() == '+'))
        text.remove_prefix(1);
    const std::size_t prefix = hexPrefix(text);
    const auto magnitude = magnitudeOf(text.substr(prefix), prefix > 0 ? 16 : 10);
    if (!magnitude)
        return std::nullopt;
    if (prefix > 0) {
        // Hexadecimal digits give 32 bits as they stand; a sign negates them modulo 2^32.
        if (*magnitude > 0xFFFFFFFFu)
            return std::nullopt;
        const auto bits = std::uint32_t(*magnitude);
        return std::int32_t(negative ? 0u - bits : bits);
    }
    const std::int64_t value = negative ? -std::int64_t(*magnitude) : std::int64_t(*magnitude);
    if (value < INT32_MIN || value > INT32_MAX)
        return std::nullopt;
    return std::int32_t(value);
}

/** A conversion that throws ConversionError must agree with the reference and name the text. */
template <typename Convert>
void checkThrowingForm(Convert convert, std::string_view text, std::optional<std::int32_t> expected)
{
    try {
        const std::int32_t value = convert();
        require(expected == value, "the throwing form agrees");
    } catch (const mapvet::ConversionError &error) {
        require(!expected, "the throwing form refuses only what the optional form refuses");
        // what() is a C string: a text with a NUL byte shows up to that byte.
        const std::string message = "'" + std::string(text) + "' is not a valid integer value";
        require(
            error.what() == message.substr(0, message.find('\0')), "the refusal names the text");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    const std::optional<std::int32_t> expected = referenceInteger(text);
    const std::optional<std::int32_t> actual = mapvet::StrToInt(text, std::nothrow);
    require(actual == expected, "StrToInt agrees with the reference");
    checkThrowingForm([text] { return mapvet::StrToInt(text); }, text, expected);
    if (actual)
        require(mapvet::colourValue(*actual, *actual, *actual) >= 0
                && mapvet::colourValue(*actual, *actual, *actual) <= 0xFFFFFF,
            "a colour value holds 24 bits");
    return 0;
}
