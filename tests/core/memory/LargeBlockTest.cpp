#include "memory/LargeBlock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

using namespace mapvet;

namespace {

constexpr std::size_t MiB = std::size_t(1) << 20;

bool allZero(const LargeBlock &block, std::size_t bytes)
{
    const auto *begin = static_cast<const unsigned char *>(block.data());
    return std::all_of(begin, begin + bytes, [](unsigned char byte) { return byte == 0; });
}

class LargeBlockSizes : public ::testing::TestWithParam<std::size_t>
{
};

// Both kinds of block: from the heap below 2 MB, mapped on their own from 2 MB up.
TEST_P(LargeBlockSizes, HoldsAtLeastTheBytesAskedForAllZero)
{
    const std::size_t bytes = GetParam();
    LargeBlock block(bytes);
    ASSERT_NE(block.data(), nullptr);
    EXPECT_GE(block.size(), bytes);
    EXPECT_TRUE(allZero(block, bytes));
    std::memset(block.data(), 0xA5, bytes);
}

INSTANTIATE_TEST_SUITE_P(Bytes, LargeBlockSizes,
    ::testing::Values(0, 1, 4096, 2 * MiB - 1, 2 * MiB, 2 * MiB + 1, 33 * MiB),
    [](const auto &info) { return "Bytes" + std::to_string(info.param); });

struct TooLargeCase
{
    const char *name;
    std::size_t bytes;
};

class LargeBlockTooLarge : public ::testing::TestWithParam<TooLargeCase>
{
};

// Sizes no memory holds are refused, also where rounding them up to whole large pages would
// pass the largest size there is and wrap round to a small one.
TEST_P(LargeBlockTooLarge, ThrowsBadAlloc)
{
    EXPECT_THROW(LargeBlock block(GetParam().bytes), std::bad_alloc);
}

INSTANTIATE_TEST_SUITE_P(Bytes, LargeBlockTooLarge,
    ::testing::Values(TooLargeCase { "NearlyTheWholeAddressSpace", SIZE_MAX - 8 * MiB },
        TooLargeCase { "RoundedUpPastTheLargestSize", SIZE_MAX - 2 * MiB + 2 },
        TooLargeCase { "LargestSize", SIZE_MAX }),
    [](const auto &info) { return std::string(info.param.name); });

TEST(LargeBlockTest, MovingHandsTheBytesOverAndLeavesTheSourceEmpty)
{
    for (const std::size_t bytes : { std::size_t(100), 4 * MiB }) {
        LargeBlock first(bytes);
        static_cast<unsigned char *>(first.data())[bytes - 1] = 42;
        void *const data = first.data();

        LargeBlock second(std::move(first));
        EXPECT_EQ(second.data(), data);
        EXPECT_EQ(first.data(),
            nullptr); // NOLINT(bugprone-use-after-move): the moved-from state is the point
        EXPECT_EQ(first.size(), 0u);

        LargeBlock third(16);
        third = std::move(second);
        EXPECT_EQ(third.data(), data);
        EXPECT_EQ(static_cast<unsigned char *>(third.data())[bytes - 1], 42);
    }
}

#ifdef __linux__
/** The process's resident memory in bytes, from /proc. */
std::size_t residentBytes()
{
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0;
    std::size_t resident = 0;
    statm >> pages >> resident;
    return resident * 4096;
}

// The point of mapping large blocks on their own: the memory goes back to the system at once.
// The heap would keep freed blocks of a size it has seen freed before, the more so with small
// allocations still alive between them, as a run's lists leave them.
TEST(LargeBlockTest, GivesItsMemoryBackWhenDestroyed)
{
    constexpr std::size_t BlockBytes = 24 * MiB;
    constexpr int Blocks = 8;
    const std::size_t before = residentBytes();
    std::vector<std::unique_ptr<char[]>> smallOnes;
    for (int round = 0; round < 2; ++round) {
        std::vector<LargeBlock> blocks;
        for (int i = 0; i < Blocks; ++i) {
            blocks.emplace_back(BlockBytes);
            std::memset(blocks.back().data(), 1, BlockBytes);
            smallOnes.push_back(std::make_unique<char[]>(64));
        }
        EXPECT_GE(residentBytes(), before + Blocks * BlockBytes / 2);
    }
    EXPECT_LT(residentBytes(), before + 32 * MiB);
}

TEST(LargeBlockTest, MappedBlocksStartOnAHugePage)
{
    LargeBlock block(5 * MiB);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block.data()) % (2 * MiB), 0u);
    EXPECT_EQ(block.size() % (2 * MiB), 0u);
}
#endif

} // namespace
