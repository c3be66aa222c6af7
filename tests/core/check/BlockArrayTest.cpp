/*
 * Checks that BlockArray keeps, indexes, copies and clears its values at sizes around its block
 * ends. Also checks that ErrorPointList keeps each of 200 points' coordinates, including the int32
 * extremes, and its kind through a copy, and formats a point as "x,y,kind" text.
 */
#include "check/BlockArray.h"
#include "check/ErrorPointList.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>

using namespace mapvet;

namespace {

/** Blocks of four values, so that a handful of values crosses several blocks. */
using SmallBlocks = BlockArray<std::int64_t, 2>;

// Value i is i times ten, so expectCounting can tell from each index which value belongs there.
SmallBlocks counting(std::size_t count)
{
    SmallBlocks values;
    for (std::size_t i = 0; i < count; ++i)
        values.push_back(std::int64_t(i) * 10);
    return values;
}

void expectCounting(const SmallBlocks &values, std::size_t count)
{
    ASSERT_EQ(values.size(), count);
    for (std::size_t i = 0; i < count; ++i)
        EXPECT_EQ(values[i], std::int64_t(i) * 10) << "at " << i;
}

class BlockArrayTest : public ::testing::TestWithParam<std::size_t>
{
};

TEST_P(BlockArrayTest, KeepsEveryValueAcrossBlocksAndThroughACopy)
{
    const std::size_t count = GetParam();
    SmallBlocks values = counting(count);
    expectCounting(values, count);
    if (count > 0) {
        // Writing through back() must change the element that indexing sees; the old value is then
        // restored so the copy below still counts cleanly.
        values.back() = -1;
        EXPECT_EQ(values[count - 1], -1);
        values.back() = std::int64_t(count - 1) * 10;
    }

    // The copy already holds three values before assignment, and the source is cleared afterwards,
    // so the copy must hold exactly the source's values in storage of its own.
    SmallBlocks copy = counting(3);
    copy = values;
    values.clear();
    expectCounting(copy, count);
    EXPECT_TRUE(values.empty());

    values.push_back(7);
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(values[0], 7);
}

// Empty, within the first block, at and around block ends.
INSTANTIATE_TEST_SUITE_P(Sizes, BlockArrayTest, ::testing::Values(0, 1, 3, 4, 5, 8, 9, 17),
    [](const auto &info) { return "Values" + std::to_string(info.param); });

TEST(ErrorPointListTest, KeepsPositionsOfEveryRangeAndEachPointsKind)
{
    ErrorPointList points;
    const std::int32_t extremes[] = { 0, -1, INT32_MIN, INT32_MAX, 7167, -4096 };
    // More than 64 points, so that the kinds fill more than one word of bits.
    for (int i = 0; i < 200; ++i) {
        // x cycles through the six extremes with each point and y with each sixth point, so every
        // pairing of the extremes appears.
        const std::int32_t x = extremes[i % 6];
        const std::int32_t y = extremes[(i / 6) % 6];
        points.append(x, y, i % 3 == 0 ? PointKind::Unmatched : PointKind::Critical);
    }

    const ErrorPointList copy = points;
    points.clear();
    EXPECT_TRUE(points.isEmpty());
    ASSERT_EQ(copy.count(), 200);
    for (int i = 0; i < 200; ++i) {
        const ErrorPoint point = copy.at(i);
        EXPECT_EQ(point.x, extremes[i % 6]) << "at " << i;
        EXPECT_EQ(point.y, extremes[(i / 6) % 6]) << "at " << i;
        EXPECT_EQ(point.kind, i % 3 == 0 ? PointKind::Unmatched : PointKind::Critical)
            << "at " << i;
    }
    // Point 2 is (INT32_MIN, 0, Critical), point 3 is (INT32_MAX, 0, Unmatched) and point 11 is
    // (-4096, -1, Critical), so Critical is written as 2 and Unmatched as 1.
    EXPECT_EQ(copy.text(2), "-2147483648,0,2");
    EXPECT_EQ(copy.text(3), "2147483647,0,1");
    EXPECT_EQ(copy.text(11), "-4096,-1,2");
}

} // namespace
