/*
 * Table-driven test of convertColourTriple, where each row gives a text, the expected outcome and
 * either the packed value or the English reason. The packed value puts the first field in the low
 * byte and the third in the high byte, so "100,123,80" gives 100 + 123 × 256 + 80 × 65536 =
 * 5274468. Each row is checked for its outcome, then for the value only when converted and for the
 * reason only when an integer was bad.
 */
#include "accessories/ColourConversion.h"

#include <gtest/gtest.h>

#include <ostream>

namespace mapvet {
namespace {

using Outcome = ColourConversion::Outcome;

// One table row; value and error are placeholders (0 and "") in rows whose outcome does not use
// them.
struct ConversionCase
{
    const char *name;
    const char *input;
    Outcome outcome;
    std::int32_t value;
    const char *error;
};

// Lets gtest name a failing row by its name field instead of dumping its bytes.
void PrintTo(const ConversionCase &row, std::ostream *out)
{
    *out << row.name;
}

class ColourConversionTest : public ::testing::TestWithParam<ConversionCase>
{
};

TEST_P(ColourConversionTest, GivesValueOrReason)
{
    const ConversionCase &row = GetParam();
    const ColourConversion result = convertColourTriple(row.input);
    EXPECT_EQ(result.outcome, row.outcome);
    if (row.outcome == Outcome::Converted) {
        EXPECT_EQ(result.value, row.value);
    }
    if (row.outcome == Outcome::BadInteger) {
        EXPECT_EQ(englishText(result.error), row.error);
    }
}

// Components keep only their low byte: "300,0,0" gives 300 − 256 = 44 and "-1,0,0" gives 255. The
// hexadecimal row reads $FF as 255, 0x10 as 16 and x1 as 1.
const ConversionCase Cases[] = {
    { "Plain", "100,123,80", Outcome::Converted, 5274468, "" },
    { "SpaceAfterCommas", "100, 123, 80", Outcome::Converted, 5274468, "" },
    { "SpacesInsideNumbers", "1 00,12 3,8 0", Outcome::Converted, 5274468, "" },
    { "White", "255,255,255", Outcome::Converted, 16777215, "" },
    { "Black", "0,0,0", Outcome::Converted, 0, "" },
    { "BlueIsHighByte", "0,0,1", Outcome::Converted, 65536, "" },
    { "RedWrapsAt256", "256,0,0", Outcome::Converted, 0, "" },
    { "RedKeepsLowByte", "300,0,0", Outcome::Converted, 44, "" },
    { "NegativeIsTwosComplement", "-1,0,0", Outcome::Converted, 255, "" },
    { "FourthFieldIgnored", "100,123,80,7", Outcome::Converted, 5274468, "" },
    { "FourthFieldNotReadAsInteger", "100,123,80,abc", Outcome::Converted, 5274468, "" },
    { "TabsSeparate", "100\t123\t80", Outcome::Converted, 5274468, "" },
    { "QuotedFields", "\"100\",\"123\",\"80\"", Outcome::Converted, 5274468, "" },
    { "HexadecimalComponents", "$FF,0x10,x1", Outcome::Converted, 255 + 256 * 16 + 65536, "" },
    { "Empty", "", Outcome::MalformedTriple, 0, "" },
    { "OnlySpaces", "   ", Outcome::MalformedTriple, 0, "" },
    { "TwoFields", "100,123", Outcome::MalformedTriple, 0, "" },
    { "EmptyMiddleField", "100,,80", Outcome::MalformedTriple, 0, "" },
    { "EmptyFirstField", ",123,80", Outcome::MalformedTriple, 0, "" },
    { "EmptyLastField", "100,123,", Outcome::MalformedTriple, 0, "" },
    { "SpacesInsteadOfCommas", "100 123 80", Outcome::MalformedTriple, 0, "" },
    { "EmptyFieldWinsOverBadInteger", "abc,,80", Outcome::MalformedTriple, 0, "" },
    { "BadGreen", "100,abc,80", Outcome::BadInteger, 0, "'abc' is not a valid integer value" },
    { "FirstBadFieldNamed", "x,y,z", Outcome::BadInteger, 0, "'x' is not a valid integer value" },
    { "BadBlueAfterGoodOnes", "1,2,3q", Outcome::BadInteger, 0,
        "'3q' is not a valid integer value" },
    { "OutOfRange", "2147483648,0,0", Outcome::BadInteger, 0,
        "'2147483648' is not a valid integer value" },
    { "NonAsciiNamedIntact", "1,žluť,3", Outcome::BadInteger, 0,
        "'žluť' is not a valid integer value" },
};

// Each row's name becomes its test name, so names must be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Triples, ColourConversionTest, ::testing::ValuesIn(Cases),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace mapvet
