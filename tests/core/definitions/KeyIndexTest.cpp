#include "definitions/KeyIndex.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <unordered_map>

using namespace mapvet;

namespace {

/** Random keys, some of them repeated, added to the index and to a plain map that keeps the first
 * value. */
template <typename Key>
void fillBoth(BasicKeyIndex<Key> &index, std::unordered_map<Key, std::uint32_t> &plain,
    std::size_t count, std::uint32_t seed)
{
    std::mt19937_64 random(seed);
    for (std::uint32_t value = 0; value < count; ++value) {
        // Every fourth key comes back, so that adding a known key is tried as often as a new one.
        const Key key = static_cast<Key>(value % 4 == 3 ? random() % 64 : random());
        index.add(key, value);
        plain.try_emplace(key, value);
    }
}

template <typename Key>
void expectSame(
    const BasicKeyIndex<Key> &index, const std::unordered_map<Key, std::uint32_t> &plain)
{
    ASSERT_EQ(index.size(), plain.size());
    for (const auto &[key, value] : plain)
        ASSERT_EQ(index.find(key), value) << "key " << key;
}

TEST(KeyIndexTest, AnswersAsAPlainMapKeepingTheFirstValueThroughGrowth)
{
    KeyIndex index;
    std::unordered_map<std::uint64_t, std::uint32_t> plain;
    fillBoth(index, plain, 100000, 1);
    expectSame(index, plain);
    EXPECT_EQ(index.find(0x123456789ABCDEFull), KeyIndex::Missing);
}

TEST(KeyIndexTest, ThirtyTwoBitKeysToo)
{
    BasicKeyIndex<std::uint32_t> index;
    std::unordered_map<std::uint32_t, std::uint32_t> plain;
    fillBoth(index, plain, 50000, 2);
    expectSame(index, plain);
}

// An empty slot is told by its value, not its key: the zero key and the largest are ordinary keys.
TEST(KeyIndexTest, ExtremeKeysAreOrdinaryKeys)
{
    KeyIndex index;
    EXPECT_EQ(index.find(0), KeyIndex::Missing);
    index.add(0, 7);
    index.add(UINT64_MAX, 8);
    EXPECT_EQ(index.find(0), 7u);
    EXPECT_EQ(index.find(UINT64_MAX), 8u);
    EXPECT_EQ(index.size(), 2u);
}

TEST(KeyIndexTest, ClearingForgetsEveryKeyEitherWay)
{
    for (const bool keepRoom : { false, true }) {
        KeyIndex index;
        std::unordered_map<std::uint64_t, std::uint32_t> plain;
        fillBoth(index, plain, 10000, 3);
        keepRoom ? index.clearKeepingRoom() : index.clear();
        EXPECT_EQ(index.size(), 0u);
        for (const auto &[key, value] : plain)
            ASSERT_EQ(index.find(key), KeyIndex::Missing)
                << "key " << key << (keepRoom ? " kept room" : "");

        // Filled again, it answers for the new keys only.
        std::unordered_map<std::uint64_t, std::uint32_t> again;
        fillBoth(index, again, 10000, 4);
        expectSame(index, again);
    }
}

TEST(KeyIndexTest, ReservedRoomTakesTheKeysWithoutLosingAny)
{
    KeyIndex index;
    index.reserve(70000);
    std::unordered_map<std::uint64_t, std::uint32_t> plain;
    fillBoth(index, plain, 70000, 5);
    expectSame(index, plain);
}

} // namespace
