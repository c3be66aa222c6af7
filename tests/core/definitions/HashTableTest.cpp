/*
 * Tests THashTable, a chained hash table that picks a key's bucket as its hash modulo the bucket
 * count. Insert puts each entry at the head of its chain and keeps older entries with the same
 * key, so Lookup and FindLink meet the newest one first. FindLink returns the link that points at
 * a key's node, or the null link ending its chain, and chainFrom walks on from there. Other tests
 * cover byte-exact keys, Clear, large fills, bad bucket counts and a derived Hash.
 */
#include "definitions/HashTable.h"

#include "TestNames.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace mapvet {
namespace {

// One worked hash: the key, its hash, and that hash modulo 256, e.g. "255" hashes to 961, and 961
// - 3 * 256 = 193.
struct HashCase
{
    const char *key;
    std::uint32_t hash;
    std::uint32_t bucketOf256;
};

class HashValues : public testing::TestWithParam<HashCase>
{
};

TEST_P(HashValues, HashAndBucketOfKey)
{
    const THashTable table(256);
    const HashCase &c = GetParam();
    EXPECT_EQ(table.Hash(c.key), c.hash);
    EXPECT_EQ(table.Hash(c.key) % 256u, c.bucketOf256);
}

// Names come from spelledName because keys such as "" and "\xFF" cannot stand as gtest test names
// as they are.
INSTANTIATE_TEST_SUITE_P(WorkedValues, HashValues,
    testing::Values(HashCase { "", 0, 0 }, HashCase { "0", 48, 48 }, HashCase { "255", 961, 193 },
        HashCase { "abc", 2043, 251 }, HashCase { "16777215", 1033489, 17 },
        // Long enough for the rotation to wrap high bits round.
        HashCase { "ABCDEFGHIJKLMNOPQRSTUVWXYZ", 1821726023, 71 },
        // Bytes above 127 are taken unsigned.
        HashCase { "\xFF", 255, 255 }),
    [](const auto &info) { return test::spelledName(info.param.key); });

/** The entries of the chain from link onward, as key=value in chain order. */
std::vector<std::string> chainFrom(THashItem *const *link)
{
    std::vector<std::string> entries;
    for (const THashItem *node = *link; node; node = node->Next)
        entries.push_back(node->Key + "=" + node->Value);
    return entries;
}

TEST(THashTableTest, ChainsHoldBucketMatesNewestFirst)
{
    THashTable table(256);
    // "\xFB" hashes to 251, the bucket of "abc"; "b" lies in another bucket.
    table.Insert("abc", "first");
    table.Insert("b", "other");
    table.Insert("\xFB", "mate");
    table.Insert("abc", "second");
    EXPECT_EQ(chainFrom(table.FindLink("abc")),
        (std::vector<std::string> { "abc=second", "\xFB=mate", "abc=first" }));
    // Starting at the link of "\xFB" skips the newer "abc" in front of it but still reaches the
    // older "abc" behind it.
    EXPECT_EQ(
        chainFrom(table.FindLink("\xFB")), (std::vector<std::string> { "\xFB=mate", "abc=first" }));
}

// Chains of unequal lengths, some empty, and entries in more than one block of nodes.
TEST(THashTableTest, VisitingNewestFirstKeepsEachChainsOrderAndMissesNoEntry)
{
    // Keys are i % 37 * (i % 5), so they repeat often: every i that is a multiple of 5 or 37
    // yields "0".
    for (const std::int32_t buckets : { 1, 3, 7, 64 }) {
        THashTable table(buckets);
        constexpr int Entries = 5000;
        for (int i = 0; i < Entries; ++i)
            table.Insert(std::to_string(i % 37 * (i % 5)), std::to_string(i));
        table.Insert("", "empty key");
        std::vector<std::vector<std::string>> chains(static_cast<std::size_t>(buckets));
        // Groups the plain visit by bucket, taken as hash modulo bucket count, so it can be
        // compared chain by chain with the newest-first visit.
        table.forEachItem([&](const THashItem &item) {
            chains[table.Hash(item.Key) % std::uint32_t(buckets)].push_back(item.Value);
        });
        std::vector<std::vector<std::string>> newestFirst(static_cast<std::size_t>(buckets));
        std::vector<std::string> values;
        table.forEachItemNewestFirst([&](const THashItem &item) {
            newestFirst[table.Hash(item.Key) % std::uint32_t(buckets)].push_back(item.Value);
            values.push_back(item.Value);
        });
        // Equal per-bucket lists show that the newest-first visit keeps each chain's order, while
        // overall it runs from the last insert back to the first.
        EXPECT_EQ(newestFirst, chains) << buckets << " buckets";
        ASSERT_EQ(values.size(), std::size_t(Entries + 1));
        EXPECT_EQ(values.front(), "empty key");
        EXPECT_EQ(values.back(), "0");
        EXPECT_EQ(table.entryCount(), std::size_t(Entries + 1));
    }
}

TEST(THashTableTest, SeparatesCollidingKeysInOneChain)
{
    // One bucket puts every key into the same chain.
    THashTable table(1);
    // One bucket puts every key in one chain, so keys such as "Abc" and "abc" must be told apart
    // by comparing the keys themselves.
    const std::vector<std::pair<std::string, std::string>> entries { { "12", "twelve" },
        { "123", "one two three" }, { "Abc", "upper" }, { "abc", "lower" } };
    for (const auto &[key, value] : entries)
        table.Insert(key, value);
    for (const auto &[key, value] : entries)
        EXPECT_EQ(table.Lookup(key), value) << key;
    EXPECT_EQ(table.Lookup("1"), "");
    EXPECT_EQ(table.Lookup("ABC"), "");
}

TEST(THashTableTest, KeysCompareByEveryByte)
{
    THashTable table(256);
    // The key is built with its length, so the zero byte and the "b" after it count; "a" alone and
    // "a\0c" must both miss.
    table.Insert(std::string("a\0b", 3), "with a zero byte");
    EXPECT_EQ(table.Lookup(std::string("a\0b", 3)), "with a zero byte");
    EXPECT_EQ(table.Lookup("a"), "");
    EXPECT_EQ(table.Lookup(std::string("a\0c", 3)), "");
}

TEST(THashTableTest, EmptyKeyIsAnOrdinaryKey)
{
    THashTable table(256);
    EXPECT_EQ(table.Lookup(""), "");
    table.Insert("", "nothing");
    EXPECT_EQ(table.Lookup(""), "nothing");
}

TEST(THashTableTest, FindLinkTellsEmptyValueFromMissingKey)
{
    THashTable table(256);
    table.Insert("7", "");
    EXPECT_EQ(table.Lookup("7"), "");
    EXPECT_EQ(table.Lookup("8"), "");
    // Only FindLink tells the two apart: a stored key's link points at its node, and a missing
    // key's link is null.
    EXPECT_NE(*table.FindLink("7"), nullptr);
    EXPECT_EQ(*table.FindLink("8"), nullptr);
}

TEST(THashTableTest, MissingKeyLinkIsTheEndOfItsChain)
{
    THashTable table(1);
    table.Insert("a", "1");
    table.Insert("b", "2");
    // One bucket chains "b" then "a", newest first; the search for "c" runs past both and returns
    // the null Next field of "a", the last node.
    THashItem **link = table.FindLink("c");
    EXPECT_EQ(*link, nullptr);
    EXPECT_EQ(link, &(*table.FindLink("a"))->Next);
}

TEST(THashTableTest, ClearEmptiesAndLeavesTheTableUsable)
{
    THashTable table(256);
    table.Clear();
    table.Insert("7", "a");
    table.Insert("7", "b");
    EXPECT_EQ(table.Lookup("7"), "b");
    table.Clear();
    EXPECT_EQ(table.Lookup("7"), "");
    EXPECT_EQ(*table.FindLink("7"), nullptr);
    table.Clear();
    EXPECT_EQ(table.bucketCount(), 256);
    table.Insert("7", "c");
    EXPECT_EQ(table.Lookup("7"), "c");
}

TEST(THashTableTest, ManyEntriesSurviveAndClearAcrossTheirStorage)
{
    // Enough entries to fill the nodes' storage many times over, with long and short texts,
    // filled, cleared and filled again with other values.
    constexpr int Count = 20000;
    THashTable table(256);
    // Every third key gets 40 extra bytes, e.g. key 3 in round 1 gives "22" followed by 40 'x',
    // which mixes long and short values.
    const auto valueOf = [](int key, int round) {
        return std::to_string(key * 7 + round) + (key % 3 == 0 ? std::string(40, 'x') : "");
    };
    for (int round = 0; round < 2; ++round) {
        for (int key = 0; key < Count; ++key)
            table.Insert(std::to_string(key), valueOf(key, round));
        for (int key = 0; key < Count; ++key)
            ASSERT_EQ(table.Lookup(std::to_string(key)), valueOf(key, round)) << key;
        int visited = 0;
        table.forEachItem([&](const THashItem &) { ++visited; });
        EXPECT_EQ(visited, Count);
        table.Clear();
        EXPECT_EQ(table.Lookup("1"), "");
        EXPECT_EQ(table.entryCount(), 0u);
    }
}

TEST(THashTableTest, RefusesFewerThanOneBucket)
{
    EXPECT_THROW(THashTable(0), std::invalid_argument);
    EXPECT_THROW(THashTable(-5), std::invalid_argument);
    try {
        THashTable table(0);
    } catch (const std::invalid_argument &e) {
        EXPECT_NE(std::string(e.what()).find("bucket"), std::string::npos) << e.what();
    }
}

/** A derived table's hash decides where keys go. */
class FirstByteTable : public THashTable
{
public:
    using THashTable::THashTable;
    // Only the first byte places a key, so "ab" and "ac" share the bucket of byte 97 while "b"
    // goes elsewhere; the table must call this override.
    std::uint32_t Hash(std::string_view Key) const override
    {
        return Key.empty() ? 0 : static_cast<unsigned char>(Key.front());
    }
};

TEST(THashTableTest, DerivedHashPlacesTheKeys)
{
    FirstByteTable table(256);
    table.Insert("ab", "1");
    table.Insert("ac", "2");
    table.Insert("b", "3");
    EXPECT_EQ(chainFrom(table.FindLink("ac")), (std::vector<std::string> { "ac=2", "ab=1" }));
}

} // namespace
} // namespace mapvet
