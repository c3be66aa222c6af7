#pragma once

#include <string>
#include <string_view>

namespace mapvet {

struct CodePage;

/**
 * The character set that a definitions file declares, used to show its names to a person.
 * The names themselves stay the file's bytes in the tables and the logs; only what is shown,
 * copied as text or written as JSON is decoded. The single-byte code pages that definition
 * files declare (windows-1250, the one they are written in, windows-1252, ISO-8859-2 and the
 * like: see CodePages.h) are decoded here; UTF-8 stands for a file that declares none or one
 * unknown.
 */
class TextEncoding
{
public:
    /** UTF-8. */
    TextEncoding() = default;
    /** The encoding a declaration names ("windows-1250", "ISO-8859-2", ...), in any case. */
    static TextEncoding named(std::string_view declared);

    /**
     * Whether a character breaks or hides a line for some reader: the C0 and C1 controls,
     * DEL, and the Unicode line and paragraph separators.
     */
    static bool isControl(char32_t c);

    /**
     * The bytes decoded into UTF-8, each control character (isControl) shown as a space and
     * each byte that is no part of a character as U+FFFD.
     */
    std::string displayText(std::string_view bytes) const;
    /**
     * Appends the bytes to out as they are, but for the bytes of each control character, as
     * this encoding decodes them, which become one space: a name in a report line that keeps
     * the file's bytes and still reads as one line.
     */
    void appendOneLine(std::string &out, std::string_view bytes) const;

private:
    /** The single-byte code page, or nullptr for UTF-8. */
    const CodePage *m_codePage = nullptr;
};

} // namespace mapvet
