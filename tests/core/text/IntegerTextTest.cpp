/*
 * Checks both forms of StrToInt and colourValue against tables of cases. Valid decimal and
 * hexadecimal texts must give the listed 32-bit value, and malformed or overflowing texts must
 * give an empty result. The throwing overloads, which take a std::string or a C string, must raise
 * ConversionError quoting the text. colourValue must keep only the low byte of each component.
 * Each parameterised case is named from its text or numbers through the TestNames helpers.
 */
#include "text/IntegerText.h"

#include "TestNames.h"

#include <gtest/gtest.h>

#include <string>

namespace mapvet {
namespace {

// One text that the nothrow StrToInt must accept, with the value it must produce.
struct ValidCase
{
    const char *text;
    std::int32_t value;
};

// Lets gtest print a failing case as its quoted text rather than as raw struct bytes.
void PrintTo(const ValidCase &c, std::ostream *os)
{
    *os << '"' << c.text << '"';
}

class ParseValid : public testing::TestWithParam<ValidCase>
{
};

std::string validName(const testing::TestParamInfo<ValidCase> &info)
{
    return test::spelledName(info.param.text);
}

TEST_P(ParseValid, ReadsTheValue)
{
    // The std::nothrow overload reports refusal as an empty optional instead of throwing.
    const auto value = StrToInt(GetParam().text, std::nothrow);
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(*value, GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Decimal, ParseValid,
    testing::Values(ValidCase { "0", 0 }, ValidCase { "12", 12 }, ValidCase { "+12", 12 },
        ValidCase { "-12", -12 }, ValidCase { "-0", 0 }, ValidCase { "007", 7 },
        ValidCase { "   12", 12 }, ValidCase { " -12", -12 },
        ValidCase { "000000000000002147483647", 2147483647 },
        ValidCase { "2147483647", 2147483647 }, ValidCase { "-2147483648", INT32_MIN }),
    validName);

// The prefixes "$", "x", "X", "0x" and "0X" are all accepted, and digit case does not matter. The
// digits give 32 bits, which are then read as a signed value. "$FFFFFFFF" is therefore -1, and
// "-$FFFFFFFF" negates -1 to 1. "-$80000000" stays INT32_MIN.
INSTANTIATE_TEST_SUITE_P(Hexadecimal, ParseValid,
    testing::Values(ValidCase { "$FF", 255 }, ValidCase { "$ff", 255 }, ValidCase { "$fF", 255 },
        ValidCase { "xFF", 255 }, ValidCase { "XFF", 255 }, ValidCase { "0xFF", 255 },
        ValidCase { "0XFF", 255 }, ValidCase { "  $10", 16 }, ValidCase { "+$10", 16 },
        ValidCase { "$7FFFFFFF", INT32_MAX },
        // Bit 31 makes the value negative; a sign then negates that value.
        ValidCase { "$FFFFFFFF", -1 }, ValidCase { "$80000000", INT32_MIN },
        ValidCase { "-$10", -16 }, ValidCase { "-$FFFFFFFF", 1 },
        ValidCase { "-$80000000", INT32_MIN },
        // Leading zeros do not make a value wider than 32 bits.
        ValidCase { "$00000000FFFFFFFF", -1 }),
    validName);

class ParseInvalid : public testing::TestWithParam<std::string>
{
};

std::string invalidName(const testing::TestParamInfo<std::string> &info)
{
    return test::spelledName(info.param);
}

TEST_P(ParseInvalid, RefusesTheText)
{
    EXPECT_FALSE(StrToInt(GetParam(), std::nothrow).has_value());
}

// Only leading spaces are accepted: a tab, a trailing blank or a blank inside the number is
// refused. An embedded NUL is refused, and so is a non-ASCII digit.
INSTANTIATE_TEST_SUITE_P(Malformed, ParseInvalid,
    testing::Values("", " ", "+", "-", "abc", "12 ", "12a", "1 2", "- 12", "+-1", "--1", "1.5",
        "\t12", "12\n", "$", "0x", "x", "$ 1", "$G", "0x-1", "00x1", "$$1", "1e3",
        std::string("1\0", 2), "\xEF\xBC\x91"),
    invalidName);

// Decimal text outside the int32 range is refused even after a sign. Hexadecimal text needing more
// than 32 bits is refused, and a minus sign does not rescue it.
INSTANTIATE_TEST_SUITE_P(Overflow, ParseInvalid,
    testing::Values("2147483648", "-2147483649", "+2147483648", "99999999999999999999",
        "4294967296", "$100000000", "$1FFFFFFFF", "0x123456789", "-$100000000"),
    invalidName);

TEST(StrToIntTest, ConvertsOrNamesTheText)
{
    EXPECT_EQ(StrToInt(std::string(" -$10")), -16);
    try {
        StrToInt(std::string("12 "));
        FAIL() << "no ConversionError";
    } catch (const ConversionError &e) {
        // The message quotes the whole text, trailing space included.
        EXPECT_STREQ(e.what(), "'12 ' is not a valid integer value");
    }
    EXPECT_THROW(StrToInt(std::string()), ConversionError);
    EXPECT_EQ(StrToInt("$FF"), 255);
    EXPECT_THROW(StrToInt(""), ConversionError);
}

TEST(StrToIntTest, NonAsciiDigitsAreRefused)
{
    // A full-width digit one must not read as 1.
    EXPECT_THROW(StrToInt(std::string("\xEF\xBC\x91")), ConversionError);
}

struct ColourCase
{
    std::int32_t red, green, blue, value;
};

class ColourValues : public testing::TestWithParam<ColourCase>
{
};

TEST_P(ColourValues, ReducesComponentsToTheirLowByte)
{
    const ColourCase &c = GetParam();
    EXPECT_EQ(colourValue(c.red, c.green, c.blue), c.value);
}

// colourValue is the low byte of red, plus green times 256, plus blue times 65536. For example,
// 100 + 123*256 + 80*65536 = 5274468. A component of 300 keeps 44, and -1 keeps 255. In the last
// case the low bytes of INT32_MIN, INT32_MAX and -1 are 0, 0xFF and 0xFF, which gives 0xFFFF00.
INSTANTIATE_TEST_SUITE_P(Components, ColourValues,
    testing::Values(ColourCase { 100, 123, 80, 5274468 }, ColourCase { 255, 255, 255, 16777215 },
        ColourCase { 0, 0, 1, 65536 }, ColourCase { 256, 0, 0, 0 }, ColourCase { 300, 0, 0, 44 },
        ColourCase { -1, 0, 0, 255 }, ColourCase { INT32_MIN, INT32_MAX, -1, 0xFFFF00 }),
    [](const auto &info) {
        const ColourCase &c = info.param;
        return "Red" + test::numberName(c.red) + "Green" + test::numberName(c.green) + "Blue"
            + test::numberName(c.blue);
    });

} // namespace
} // namespace mapvet
