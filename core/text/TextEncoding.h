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

    /** The bytes decoded, each control character below 0x20 shown as a space. */
    QString displayText(std::string_view bytes) const;
    /** displayText() as UTF-8. */
    std::string displayUtf8(std::string_view bytes) const;

private:
    enum class Kind : std::uint8_t { Utf8, Windows1250, Toolkit };

    Kind m_kind = Kind::Utf8;
    QByteArray m_toolkitName;
};

} // namespace mapvet
