#include "text/TextEncoding.h"

#include "text/CodePages.h"
#include "text/Utf8.h"

#include <algorithm>

namespace mapvet {

namespace {

constexpr char32_t ReplacementCharacter = 0xFFFD;

bool isAscii(std::string_view bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) == 0; });
}

/**
 * Reads UTF-8 one byte at a time and tells what each byte completes, as a decoder that is fed
 * byte by byte does: nothing while a sequence is open, its character when it closes, U+FFFD
 * for a byte that starts nothing, and U+FFFD followed by what the byte itself gives when it
 * breaks an open sequence.
 */
class Utf8Stepper
{
public:
    /** The characters the byte completes: none, one or two. */
    std::u32string_view step(unsigned char byte)
    {
        m_out.clear();
        if (m_pending.empty()) {
            start(byte);
        } else if ((byte & 0xC0) == 0x80) {
            m_pending += char(byte);
            if (m_pending.size() == m_needed)
                finish();
        } else {
            m_out += ReplacementCharacter;
            m_pending.clear();
            start(byte);
        }
        return m_out;
    }

private:
    void start(unsigned char byte)
    {
        m_needed = byte < 0x80 ? 1
            : byte < 0xC2      ? 0
            : byte < 0xE0      ? 2
            : byte < 0xF0      ? 3
            : byte < 0xF5      ? 4
                               : 0;
        if (m_needed == 0) {
            m_out += ReplacementCharacter;
            return;
        }
        m_pending += char(byte);
        if (m_needed == 1)
            finish();
    }

    void finish()
    {
        char32_t c = 0;
        m_out += utf8Sequence(m_pending, c) != 0 ? c : ReplacementCharacter;
        m_pending.clear();
    }

    std::string m_pending;
    std::size_t m_needed = 0;
    std::u32string m_out;
};

bool hasControl(std::u32string_view characters)
{
    return std::any_of(characters.begin(), characters.end(), TextEncoding::isControl);
}

void appendShown(std::string &out, char32_t c)
{
    if (TextEncoding::isControl(c))
        out += ' ';
    else
        appendUtf8(out, c);
}

} // namespace

TextEncoding TextEncoding::named(std::string_view declared)
{
    TextEncoding encoding;
    encoding.m_codePage = findCodePage(declared);
    return encoding;
}

bool TextEncoding::isControl(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029;
}

std::string TextEncoding::displayText(std::string_view bytes) const
{
    std::string text;
    text.reserve(bytes.size());
    // Report lines are ASCII but for the names: most need no decoding at all.
    if (isAscii(bytes)) {
        for (const char c : bytes)
            text += isControl(char32_t(c)) ? ' ' : c;
    } else if (m_codePage != nullptr) {
        for (const char c : bytes)
            appendShown(text, m_codePage->character(static_cast<unsigned char>(c)));
    } else {
        // A byte order mark at the start marks the encoding; it is no part of the name.
        if (bytes.starts_with("\xEF\xBB\xBF"))
            bytes.remove_prefix(3);
        while (!bytes.empty()) {
            char32_t c = 0;
            std::size_t length = utf8Sequence(bytes, c);
            if (length == 0) { // each byte that is no part of a character stands for one
                c = ReplacementCharacter;
                length = 1;
            }
            appendShown(text, c);
            bytes.remove_prefix(length);
        }
    }
    return text;
}

void TextEncoding::appendOneLine(std::string &out, std::string_view bytes) const
{
    if (isAscii(bytes) || m_codePage != nullptr) {
        // One byte, one character.
        for (const char c : bytes) {
            const auto byte = static_cast<unsigned char>(c);
            const char32_t character = m_codePage ? m_codePage->character(byte) : byte;
            out += isControl(character) ? ' ' : c;
        }
        return;
    }
    // The bytes go through the decoder one at a time, and those that complete a character are
    // kept, or made one space when they make a control.
    Utf8Stepper stepper;
    std::size_t characterStart = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const std::u32string_view characters = stepper.step(static_cast<unsigned char>(bytes[i]));
        if (characters.empty())
            continue;
        if (hasControl(characters))
            out += ' ';
        else
            out += bytes.substr(characterStart, i + 1 - characterStart);
        characterStart = i + 1;
    }
    out += bytes.substr(characterStart); // an incomplete last character stays as it is
}

} // namespace mapvet
