/*
 * Tests the message text layer. filledTemplate replaces each "%n" with the n-th fill exactly once.
 * messageBecause nests a reason message whose English text fills the placeholder after the
 * message's own arguments. systemError uses strerror's text, and MessageError carries both the
 * Message and its English text as what().
 */
#include "text/Message.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

using namespace mapvet;

namespace {

// One template, its fills, and the text expected after substitution, with a name for the test.
struct FillCase
{
    const char *name;
    const char *text;
    std::vector<std::string> fills;
    const char *filled;
};

class FilledTemplateTest : public ::testing::TestWithParam<FillCase>
{
};

TEST_P(FilledTemplateTest, FillsEachPlaceholderOnce)
{
    const FillCase &c = GetParam();
    EXPECT_EQ(filledTemplate(c.text, c.fills), c.filled);
}

// A fill's own text is never scanned again, so the fill "%2%1" stays literal. A placeholder
// without a fill is left as it is, and so is a "%" not followed by a digit.
const FillCase FillCases[] = {
    { "InOrder", "Cannot load %1: %2", { "a.bmp", "why" }, "Cannot load a.bmp: why" },
    { "OutOfOrder", "the %3 mask 0x%1 does not fit in %2 bits", { "ff", "8", "red" },
        "the red mask 0xff does not fit in 8 bits" },
    { "FillHoldingAPlaceholder", "%1 and %2", { "%2%1", "b" }, "%2%1 and b" },
    { "PlaceholderWithoutFill", "%1 of %2", { "one" }, "one of %2" },
    { "PercentSignsElsewhere", "100% %1 %", { "x" }, "100% x %" },
    { "PlaceholderAtTheEnd", "%", {}, "%" },
};

INSTANTIATE_TEST_SUITE_P(Cases, FilledTemplateTest, ::testing::ValuesIn(FillCases),
    [](const auto &info) { return std::string(info.param.name); });

// The MaskTooWide template uses %1 and %2 for its two arguments, and its reason's text "green"
// lands in %3. The CannotLoad message then appends the whole mask message after ": ".
TEST(MessageTest, ReasonsFillThePlaceholdersAfterTheArguments)
{
    const Message mask = messageBecause(
        MessageKind::MaskTooWide, { "1ffff", "16" }, { MessageKind::GreenMask, {}, {} });
    const Message load = messageBecause(MessageKind::CannotLoad, { "t.bmp" }, mask);

    EXPECT_EQ(
        englishText(load), "Cannot load t.bmp: the green mask 0x1ffff does not fit in 16 bits");
}

// No English table applies to system errors: the text must match strerror for the same errno,
// including when it is nested as a reason.
TEST(MessageTest, SystemErrorIsTheSystemsOwnText)
{
    EXPECT_EQ(englishText(systemError(ENOENT)), std::strerror(ENOENT));
    const Message write
        = messageBecause(MessageKind::CannotWrite, { "log.txt" }, systemError(ENOSPC));
    EXPECT_EQ(englishText(write), std::string("Cannot write log.txt: ") + std::strerror(ENOSPC));
}

TEST(MessageTest, ErrorCarriesTheMessageAndItsEnglishText)
{
    const MessageError error({ MessageKind::NotAnInteger, { "12a" }, {} });

    EXPECT_EQ(error.message().kind, MessageKind::NotAnInteger);
    EXPECT_STREQ(error.what(), "'12a' is not a valid integer value");
}

} // namespace
