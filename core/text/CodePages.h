#pragma once

#include <array>
#include <span>
#include <string_view>

namespace mapvet {

/**
 * A single-byte character set whose bytes below 0x80 are ASCII: what each byte from 0x80 up
 * stands for (U+FFFD where the set leaves it undefined).
 */
struct CodePage
{
    /** The name iconv and most programs know it by. */
    const char *name;
    /**
     * The names a declaration may give it, separated by spaces, in lower case and without
     * "-", "_", " " and ".".
     */
    const char *names;
    std::array<char16_t, 128> upperHalf;

    char16_t character(unsigned char byte) const
    {
        return byte < 0x80 ? char16_t(byte) : upperHalf[byte - 0x80];
    }
};

/** The code pages the core decodes itself; see scripts/generate-code-pages.py. */
extern const std::span<const CodePage> CodePages;

/** The code page a declaration names, in any case and spelling of its separators; or nullptr. */
const CodePage *findCodePage(std::string_view declared);

} // namespace mapvet
