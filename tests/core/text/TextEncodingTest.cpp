#include "text/TextEncoding.h"

#include "text/CodePages.h"
#include "text/Utf8.h"

#include <gtest/gtest.h>

#include <string>

// iconv of Windows and of WebAssembly knows no code pages to compare with.
#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)
#include <iconv.h>
#endif

namespace mapvet {
namespace {

struct DecodingCase
{
    const char *name;
    const char *declared; ///< nullptr: no declaration
    std::string bytes;
    std::string shown;
};

class Decoding : public testing::TestWithParam<DecodingCase>
{
};

TEST_P(Decoding, ShowsTheBytesAsDeclared)
{
    const DecodingCase &c = GetParam();
    const TextEncoding encoding = c.declared ? TextEncoding::named(c.declared) : TextEncoding();
    EXPECT_EQ(encoding.displayText(c.bytes), c.shown);
}

INSTANTIATE_TEST_SUITE_P(Names, Decoding,
    testing::Values(DecodingCase { "Windows1250", "windows-1250", "Sk\xE1la \x8A\x9E", "Skála Šž" },
        DecodingCase { "Windows1250AnyCase", "WINDOWS-1250", "\xE8\xED", "čí" },
        DecodingCase { "Cp1250", "cp1250", "\xF8", "ř" },
        DecodingCase { "UndefinedWindows1250Byte", "windows-1250", "a\x81", "a\uFFFD" },
        DecodingCase { "NoDeclarationIsUtf8", nullptr, "Sk\xC3\xA1la", "Skála" },
        DecodingCase { "Utf8", "utf-8", "\xC5\xA1", "š" },
        DecodingCase { "Latin1", "ISO-8859-1", "\xC9tang", "Étang" },
        DecodingCase { "Utf8ByteOrderMarkIsDropped", nullptr,
            "\xEF\xBB\xBF"
            "a\xEF\xBB\xBF",
            "a\uFEFF" },
        DecodingCase { "UnknownNameIsUtf8", "x-no-such-set", "\xC3\xA1\xE1", "á\uFFFD" },
        DecodingCase { "ControlsBecomeSpaces", "windows-1250", "a\nb\r\tc\x01\xE1", "a b  c á" },
        DecodingCase {
            "AsciiStaysAsItIs", "windows-1250", "12, 34 - (0,0,0 land)", "12, 34 - (0,0,0 land)" }),
    [](const testing::TestParamInfo<DecodingCase> &info) { return info.param.name; });

struct OneLineCase
{
    const char *name;
    const char *declared; ///< nullptr: no declaration
    std::string bytes;
    std::string line;
    std::string shown;
};

class OneLine : public testing::TestWithParam<OneLineCase>
{
};

// Every character that a reader may take for a line break, or that hides text, is a space
// both in a report line, which keeps the other bytes, and where a name is shown.
TEST_P(OneLine, ControlsBecomeOneSpaceEach)
{
    const OneLineCase &c = GetParam();
    const TextEncoding encoding = c.declared ? TextEncoding::named(c.declared) : TextEncoding();
    std::string line = "name: ";
    encoding.appendOneLine(line, c.bytes);
    EXPECT_EQ(line, "name: " + c.line);
    EXPECT_EQ(encoding.displayText(c.bytes), c.shown);
}

INSTANTIATE_TEST_SUITE_P(Names, OneLine,
    testing::Values(OneLineCase { "C0Controls", nullptr, "a\r\n\tb\x01", "a   b ", "a   b " },
        OneLineCase { "Delete", nullptr,
            "a\x7F"
            "b",
            "a b", "a b" },
        OneLineCase { "NextLine", nullptr,
            "\xC3\xA1\xC2\x85"
            "b",
            "\xC3\xA1 b", "á b" },
        OneLineCase { "OtherC1Control", nullptr,
            "a\xC2\x9B"
            "b",
            "a b", "a b" },
        OneLineCase { "LineSeparator", nullptr,
            "a\xE2\x80\xA8"
            "b",
            "a b", "a b" },
        OneLineCase {
            "ParagraphSeparator", "utf-8", "\xE2\x80\xA9\xE2\x80\xA6", " \xE2\x80\xA6", " …" },
        OneLineCase { "Windows1250DeleteBesideALetter", "windows-1250", "\xE1\x7F", "\xE1 ", "á " },
        // Byte 0x85 is an ellipsis in windows-1250, a control in Latin-1.
        OneLineCase { "Windows1250Ellipsis", "windows-1250",
            "a\x85"
            "b",
            "a\x85"
            "b",
            "a…b" },
        OneLineCase { "Latin1NextLine", "ISO-8859-1", "\xC9\x85", "\xC9 ", "É " },
        // A control right after an unfinished sequence still becomes a space, with it.
        OneLineCase { "ControlAfterAnUnfinishedSequence", nullptr, "a\xC3\nb", "a b", "a\uFFFD b" },
        OneLineCase {
            "NoControlKeepsEveryByte", nullptr, "\xC3\xA1\xFF", "\xC3\xA1\xFF", "á\uFFFD" }),
    [](const testing::TestParamInfo<OneLineCase> &info) { return info.param.name; });

TEST(CodePagesTest, AreFoundByTheNamesDeclarationsGive)
{
    for (const char *name : { "ISO-8859-2", "iso_8859-2", "ISO8859-2", "latin2", "L2" })
        EXPECT_EQ(findCodePage(name), findCodePage("iso-8859-2")) << name;
    ASSERT_NE(findCodePage("CP1252"), nullptr);
    EXPECT_STREQ(findCodePage("CP1252")->name, "windows-1252");
    EXPECT_EQ(findCodePage("UTF-8"), nullptr);
    EXPECT_EQ(findCodePage("ISO-8859-21"), nullptr);
    EXPECT_EQ(TextEncoding::named("Windows-1252").displayText("\x80\x81"), "\u20AC\uFFFD");
    EXPECT_EQ(TextEncoding::named("ISO-8859-15").displayText("\xA4"), "\u20AC");
    EXPECT_EQ(TextEncoding::named("windows-1251").displayText("\xC0"), "\u0410");
}

#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)
/** What iconv makes of one byte in the code page, in UTF-8; U+FFFD when it refuses it. */
std::string iconvDecoded(const char *codePage, char byte)
{
    const iconv_t converter = ::iconv_open("UTF-8", codePage);
    if (converter == iconv_t(-1))
        return "<no such code page>";
    char in[] = { byte };
    char out[8];
    char *inAt = in;
    char *outAt = out;
    std::size_t inLeft = 1;
    std::size_t outLeft = sizeof out;
    // windows-1255 and windows-1258 hold a letter back for a combining mark that may follow
    // it: the second call lets it out.
    const bool converted = ::iconv(converter, &inAt, &inLeft, &outAt, &outLeft) != std::size_t(-1)
        && ::iconv(converter, nullptr, nullptr, &outAt, &outLeft) != std::size_t(-1);
    ::iconv_close(converter);
    return converted ? std::string(out, outAt) : std::string("\uFFFD");
}

// The tables are generated from Python's codecs: the system's own converter must agree.
TEST(CodePagesTest, AgreeWithIconv)
{
    for (const CodePage &codePage : CodePages) {
        for (int byte = 0x80; byte <= 0xFF; ++byte) {
            std::string ours;
            appendUtf8(ours, codePage.character(static_cast<unsigned char>(byte)));
            EXPECT_EQ(ours, iconvDecoded(codePage.name, char(byte)))
                << codePage.name << " byte " << byte;
        }
    }
}
#endif

} // namespace
} // namespace mapvet
