#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <string>
#include <string_view>

namespace mapvet {

/**
 * The character set that a definitions file declares, used to show its names to a person.
 * The names themselves stay the file's bytes in the tables and the logs; only what is shown,
 * copied as text or written as JSON is decoded. windows-1250, the code page the definition
 * files are written in, is decoded here; any other declared set that the toolkit knows is
 * decoded by the toolkit; UTF-8 stands for a file that declares none or one unknown.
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
    static bool isControl(char16_t c);

    /** The bytes decoded, each control character (isControl) shown as a space. */
    QString displayText(std::string_view bytes) const;
    /** displayText() as UTF-8. */
    std::string displayUtf8(std::string_view bytes) const;
    /**
     * Appends the bytes to out as they are, but for the bytes of each control character, as
     * this encoding decodes them, which become one space: a name in a report line that keeps
     * the file's bytes and still reads as one line.
     */
    void appendOneLine(std::string &out, std::string_view bytes) const;

private:
    enum class Kind : std::uint8_t { Utf8, Windows1250, Toolkit };

    /** The bytes decoded, controls and all. */
    QString decoded(std::string_view bytes) const;

    Kind m_kind = Kind::Utf8;
    QByteArray m_toolkitName;
};

} // namespace mapvet
