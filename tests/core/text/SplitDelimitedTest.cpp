/*
 * Tests SplitDelimited, which fills a DelimitedFields with the fields of one text and the
 * delimiter used. The table cases cover plain comma input and blank handling. They also cover
 * double-quoted fields with doubled quotes as escapes, and other delimiters. Each case is named
 * from its text through test::spelledName, and a separate test shows that an existing list is
 * cleared and its delimiter replaced.
 */
#include "text/SplitDelimited.h"

#include "TestNames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mapvet {
namespace {

// The delimiter defaults to a comma, so most cases list only the text and the expected fields.
struct SplitCase
{
    std::string text;
    std::vector<std::string> fields;
    char delimiter = ',';
};

void PrintTo(const SplitCase &c, std::ostream *os)
{
    *os << '"' << c.text << "\" split at '" << c.delimiter << '\'';
}

class SplitFields : public testing::TestWithParam<SplitCase>
{
};

std::string caseName(const testing::TestParamInfo<SplitCase> &info)
{
    return test::spelledName(info.param.text);
}

// The list must also record which delimiter split it.
TEST_P(SplitFields, GivesTheFieldsInOrder)
{
    const SplitCase &c = GetParam();
    DelimitedFields list;
    SplitDelimited(c.delimiter, c.text, list);
    EXPECT_EQ(list.fields, c.fields);
    EXPECT_EQ(list.delimiter, c.delimiter);
}

// The converter removes spaces before it splits, so these are its inputs as split.
INSTANTIATE_TEST_SUITE_P(ConverterInput, SplitFields,
    testing::Values(SplitCase { "100,123,80", { "100", "123", "80" } },
        SplitCase { "100,123,80,7", { "100", "123", "80", "7" } },
        SplitCase { "100\t123\t80", { "100", "123", "80" } }, SplitCase { "", {} },
        SplitCase { "100,123", { "100", "123" } }, SplitCase { "100,,80", { "100", "", "80" } },
        SplitCase { ",123,80", { "", "123", "80" } },
        SplitCase { "100,123,", { "100", "123", "" } }, SplitCase { "10012380", { "10012380" } },
        SplitCase { "100,abc,80", { "100", "abc", "80" } },
        SplitCase { "-1,0,0", { "-1", "0", "0" } }),
    caseName);

// Bytes up to space, including 0x01 and 0x1F, are trimmed. A blank between two words also
// separates fields, as "a b" shows. A NUL inside a field is kept, and bytes above 127 are kept as
// text.
INSTANTIATE_TEST_SUITE_P(Blanks, SplitFields,
    testing::Values(SplitCase { "  \t\n", {} }, SplitCase { " a , b ", { "a", "b" } },
        SplitCase { "a b", { "a", "b" } },
        SplitCase { "\x01"
                    "a\x1F"
                    "b",
            { "a", "b" } },
        // Only a delimiter that is the very last byte adds an empty field.
        SplitCase { "a, ", { "a" } }, SplitCase { ",", { "", "" } },
        SplitCase { ",,", { "", "", "" } }, SplitCase { " ,a", { "", "a" } },
        // Bytes above 127 are no blanks.
        SplitCase { "\xE9,\xA0", { "\xE9", "\xA0" } },
        SplitCase { std::string("a\0b,c", 5), { std::string("a\0b", 3), "c" } }),
    caseName);

// A doubled quote inside a quoted field gives one quote. Text right after a closing quote starts a
// new field, as "\"ab\"cd,e" gives ab, cd and e. A quote inside an unquoted field is literal.
INSTANTIATE_TEST_SUITE_P(Quotes, SplitFields,
    testing::Values(SplitCase { "\"a,b\",c", { "a,b", "c" } },
        SplitCase { "\"a \"\"x\"\" b\"", { "a \"x\" b" } }, SplitCase { "\"\",x", { "", "x" } },
        SplitCase { "\"\"\"\"", { "\"" } }, SplitCase { "\"ab\"cd,e", { "ab", "cd", "e" } },
        SplitCase { "a\"b,c", { "a\"b", "c" } },
        // An unclosed quote takes the rest of the text.
        SplitCase { "x,\"abc, d", { "x", "abc, d" } }, SplitCase { "\"", { "" } },
        SplitCase { "\"a\"\"", { "a\"" } }),
    caseName);

// With another delimiter a comma is ordinary text, so "1,2;3" split at ';' keeps "1,2" whole.
INSTANTIATE_TEST_SUITE_P(OtherDelimiters, SplitFields,
    testing::Values(SplitCase { "1;2;;3", { "1", "2", "", "3" }, ';' },
        SplitCase { "1,2;3", { "1,2", "3" }, ';' }, SplitCase { "a\tb", { "a", "b" }, '\t' }),
    caseName);

// SplitDelimited replaces the old fields and delimiter instead of appending, so one list can be
// reused. Empty text leaves no fields at all.
TEST(SplitDelimitedTest, EmptiesTheListFirst)
{
    DelimitedFields list { ';', { "old", "fields" } };
    SplitDelimited(',', "new", list);
    EXPECT_EQ(list.fields, std::vector<std::string> { "new" });
    EXPECT_EQ(list.delimiter, ',');
    SplitDelimited(',', "", list);
    EXPECT_TRUE(list.fields.empty());
}

} // namespace
} // namespace mapvet
