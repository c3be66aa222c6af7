#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace mapvet::test {

/**
 * A case name for a table row whose text is the case itself: letters and digits stay, every
 * other byte is spelled out between underscores ("$ 1" gives "Dollar_Space_1", the empty text
 * "Empty"). GoogleTest takes only letters, digits and underscores, and a name made of the row's
 * text stays the same from build to build, so ctest -R finds it.
 */
inline std::string spelledName(std::string_view text)
{
    static constexpr struct
    {
        char byte;
        const char *name;
    } Spellings[] = { { ' ', "Space" }, { '\t', "Tab" }, { '\n', "Lf" }, { '\r', "Cr" },
        { '\0', "Nul" }, { ',', "Comma" }, { ';', "Semicolon" }, { '"', "Quote" },
        { '$', "Dollar" }, { '+', "Plus" }, { '-', "Minus" }, { '.', "Dot" }, { '&', "Amp" },
        { '#', "Hash" }, { '_', "Underscore" } };
    if (text.empty())
        return "Empty";
    std::string name;
    bool lastSpelled = false;
    for (const char byte : text) {
        const auto code = static_cast<unsigned char>(byte);
        const bool plain = code < 0x80
            && ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z')
                || (byte >= '0' && byte <= '9'));
        if (plain) {
            if (lastSpelled)
                name += '_';
            name += byte;
            lastSpelled = false;
            continue;
        }
        if (!name.empty())
            name += '_';
        std::string spelling;
        for (const auto &[known, word] : Spellings) {
            if (known == byte)
                spelling = word;
        }
        if (spelling.empty()) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "Byte%02X", code);
            spelling = hex;
        }
        name += spelling;
        lastSpelled = true;
    }
    return name;
}

/** A case name for a number: "12", "Minus12". */
inline std::string numberName(long long number)
{
    return number < 0 ? "Minus" + std::to_string(-(number + 1) + 1ULL) : std::to_string(number);
}

} // namespace mapvet::test
