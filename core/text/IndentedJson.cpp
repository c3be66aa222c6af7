#include "text/IndentedJson.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace mapvet {

namespace {

constexpr char HexDigits[] = "0123456789abcdef";

/** How QJsonDocument writes character c of a string: itself or an escape sequence. */
void appendEscaped(std::string &out, char c)
{
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && c != '"' && c != '\\') {
        out += c;
        return;
    }
    out += '\\';
    switch (c) {
    case '"':
    case '\\':
        out += c;
        return;
    case '\b':
        out += 'b';
        return;
    case '\f':
        out += 'f';
        return;
    case '\n':
        out += 'n';
        return;
    case '\r':
        out += 'r';
        return;
    case '\t':
        out += 't';
        return;
    default:
        out += "u00";
        out += HexDigits[byte >> 4];
        out += HexDigits[byte & 0xF];
    }
}

/** The shortest text that reads back as the same number, as QJsonDocument writes it. */
std::string shortestText(double number)
{
    char text[32];
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
    return std::string(text, std::to_chars(text, text + sizeof text, number).ptr);
#else
    // Without a floating-point to_chars (WebAssembly's library): the fewest significant digits
    // that read back, which writes every number a colour distance can be as to_chars does.
    for (int digits = 1;; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, number);
        if (digits == 17 || std::strtod(text, nullptr) == number)
            return text;
    }
#endif
}

} // namespace

void IndentedJson::key(std::string_view key)
{
    startMember();
    m_text += '"';
    for (const char c : key)
        appendEscaped(m_text, c);
    m_text += "\": ";
    m_afterKey = true;
}

void IndentedJson::value(std::int64_t number)
{
    startValue();
    m_text += std::to_string(number);
}

void IndentedJson::value(double number)
{
    // QJsonValue keeps a whole double that fits 64 bits as an integer.
    constexpr double IntegerLimit = 9223372036854775808.0; // 2^63
    if (number == std::trunc(number) && std::abs(number) < IntegerLimit) {
        value(static_cast<std::int64_t>(number));
        return;
    }
    startValue();
    if (!std::isfinite(number)) {
        m_text += "null";
        return;
    }
    m_text += shortestText(number);
}

void IndentedJson::value(std::string_view utf8)
{
    startValue();
    m_text += '"';
    for (const char c : utf8)
        appendEscaped(m_text, c);
    m_text += '"';
}

void IndentedJson::null()
{
    startValue();
    m_text += "null";
}

std::string IndentedJson::take()
{
    std::string text;
    text.swap(m_text);
    return text;
}

void IndentedJson::beginContainer(char opening)
{
    startValue();
    m_text += opening;
    m_text += '\n';
    m_levels.push_back(false);
}

void IndentedJson::endContainer(char closing)
{
    if (m_levels.back())
        m_text += '\n';
    m_levels.pop_back();
    indent();
    m_text += closing;
    if (m_levels.empty())
        m_text += '\n';
}

void IndentedJson::startValue()
{
    if (m_afterKey)
        m_afterKey = false;
    else if (!m_levels.empty())
        startMember();
}

void IndentedJson::startMember()
{
    if (m_levels.back())
        m_text += ",\n";
    m_levels.back() = true;
    indent();
}

void IndentedJson::indent()
{
    m_text.append(4 * m_levels.size(), ' ');
}

} // namespace mapvet
