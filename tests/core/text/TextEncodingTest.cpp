#include "text/TextEncoding.h"

#include <QStringDecoder>

#include <gtest/gtest.h>

#include <string>

namespace mapvet {
namespace {

struct DecodingCase
{
    const char *name;
    const char *declared; ///< nullptr: no declaration
    std::string bytes;
    QString shown;
};

class Decoding : public testing::TestWithParam<DecodingCase>
{
};

TEST_P(Decoding, ShowsTheBytesAsDeclared)
{
    const DecodingCase &c = GetParam();
    const TextEncoding encoding = c.declared ? TextEncoding::named(c.declared) : TextEncoding();
    EXPECT_EQ(encoding.displayText(c.bytes), c.shown);
    EXPECT_EQ(encoding.displayUtf8(c.bytes), c.shown.toStdString());
}

INSTANTIATE_TEST_SUITE_P(Names, Decoding,
    testing::Values(
        DecodingCase { "Windows1250", "windows-1250", "Sk\xE1la \x8A\x9E", u"Skála Šž"_qs },
        DecodingCase { "Windows1250AnyCase", "WINDOWS-1250", "\xE8\xED", u"čí"_qs },
        DecodingCase { "Cp1250", "cp1250", "\xF8", u"ř"_qs },
        DecodingCase { "UndefinedWindows1250Byte", "windows-1250", "a\x81", u"a\uFFFD"_qs },
        DecodingCase { "NoDeclarationIsUtf8", nullptr, "Sk\xC3\xA1la", u"Skála"_qs },
        DecodingCase { "Utf8", "utf-8", "\xC5\xA1", u"š"_qs },
        DecodingCase { "Latin1", "ISO-8859-1", "\xC9tang", u"Étang"_qs },
        DecodingCase { "UnknownNameIsUtf8", "x-no-such-set", "\xC3\xA1\xE1", u"á\uFFFD"_qs },
        DecodingCase {
            "ControlsBecomeSpaces", "windows-1250", "a\nb\r\tc\x01\xE1", u"a b  c á"_qs },
        DecodingCase { "AsciiStaysAsItIs", "windows-1250", "12, 34 - (0,0,0 land)",
            u"12, 34 - (0,0,0 land)"_qs }),
    [](const testing::TestParamInfo<DecodingCase> &info) { return info.param.name; });

struct OneLineCase
{
    const char *name;
    const char *declared; ///< nullptr: no declaration
    std::string bytes;
    std::string line;
    QString shown;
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
    testing::Values(OneLineCase { "C0Controls", nullptr, "a\r\n\tb\x01", "a   b ", u"a   b "_qs },
        OneLineCase { "Delete", nullptr,
            "a\x7F"
            "b",
            "a b", u"a b"_qs },
        OneLineCase { "NextLine", nullptr,
            "\xC3\xA1\xC2\x85"
            "b",
            "\xC3\xA1 b", u"á b"_qs },
        OneLineCase { "OtherC1Control", nullptr,
            "a\xC2\x9B"
            "b",
            "a b", u"a b"_qs },
        OneLineCase { "LineSeparator", nullptr,
            "a\xE2\x80\xA8"
            "b",
            "a b", u"a b"_qs },
        OneLineCase {
            "ParagraphSeparator", "utf-8", "\xE2\x80\xA9\xE2\x80\xA6", " \xE2\x80\xA6", u" …"_qs },
        OneLineCase {
            "Windows1250DeleteBesideALetter", "windows-1250", "\xE1\x7F", "\xE1 ", u"á "_qs },
        // Byte 0x85 is an ellipsis in windows-1250, a control in Latin-1.
        OneLineCase { "Windows1250Ellipsis", "windows-1250",
            "a\x85"
            "b",
            "a\x85"
            "b",
            u"a…b"_qs },
        OneLineCase { "Latin1NextLine", "ISO-8859-1", "\xC9\x85", "\xC9 ", u"É "_qs },
        OneLineCase {
            "NoControlKeepsEveryByte", nullptr, "\xC3\xA1\xFF", "\xC3\xA1\xFF", u"á\uFFFD"_qs }),
    [](const testing::TestParamInfo<OneLineCase> &info) { return info.param.name; });

// The toolkit gives the five bytes that windows-1250 leaves undefined as C1 controls, which
// show as nothing; here they show as U+FFFD.
TEST(Windows1250Table, AgreesWithTheToolkitWhereItHasTheCodePage)
{
    QStringDecoder toolkit("windows-1250");
    if (!toolkit.isValid())
        GTEST_SKIP() << "this Qt has no windows-1250 decoder to compare with";
    const TextEncoding encoding = TextEncoding::named("windows-1250");
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
        const char bytes[] = { char(byte) };
        QString expected = toolkit(QByteArrayView(bytes, 1));
        if (expected.size() == 1 && expected[0].unicode() >= 0x80 && expected[0].unicode() < 0xA0)
            expected = QString(QChar::ReplacementCharacter);
        EXPECT_EQ(encoding.displayText(std::string_view(bytes, 1)), expected) << "byte " << byte;
    }
}

} // namespace
} // namespace mapvet
