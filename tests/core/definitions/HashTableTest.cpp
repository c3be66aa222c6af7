#include "definitions/HashTable.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace mapvet {
namespace {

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

INSTANTIATE_TEST_SUITE_P(WorkedValues, HashValues,
    testing::Values(HashCase { "", 0, 0 }, HashCase { "0", 48, 48 }, HashCase { "255", 961, 193 },
        HashCase { "abc", 2043, 251 }, HashCase { "16777215", 1033489, 17 },
        // Long enough for the rotation to wrap high bits round.
        HashCase { "ABCDEFGHIJKLMNOPQRSTUVWXYZ", 1821726023, 71 },
        // Bytes above 127 are taken unsigned.
        HashCase { "\xFF", 255, 255 }));

/** Puts the node of every key inserted in the bucket its hash names, newest first. */
TEST(THashTableTest, NodesLieInTheirBucketNewestFirst)
{
    THashTable table(256);
    table.Insert("abc", "first");
    table.Insert("abc", "second");
    THashItem *const *link = table.FindLink("abc");
    ASSERT_NE(*link, nullptr);
    EXPECT_EQ((*link)->Value, "second");
    ASSERT_NE((*link)->Next, nullptr);
    EXPECT_EQ((*link)->Next->Key, "abc");
    EXPECT_EQ((*link)->Next->Value, "first");
    EXPECT_EQ((*link)->Next->Next, nullptr);
}

TEST(THashTableTest, SeparatesCollidingKeysInOneChain)
{
    // One bucket puts every key into the same chain.
    THashTable table(1);
    table.Insert("12", "twelve");
    table.Insert("123", "one two three");
    table.Insert("Abc", "upper");
    table.Insert("abc", "lower");
    EXPECT_EQ(table.Lookup("12"), "twelve");
    EXPECT_EQ(table.Lookup("123"), "one two three");
    EXPECT_EQ(table.Lookup("Abc"), "upper");
    EXPECT_EQ(table.Lookup("abc"), "lower");
    EXPECT_EQ(table.Lookup("1"), "");
    EXPECT_EQ(table.Lookup("ABC"), "");
}

TEST(THashTableTest, KeysCompareByEveryByte)
{
    THashTable table(256);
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
    EXPECT_NE(*table.FindLink("7"), nullptr);
    EXPECT_EQ(*table.FindLink("8"), nullptr);
}

TEST(THashTableTest, MissingKeyLinkIsTheEndOfItsChain)
{
    THashTable table(1);
    table.Insert("a", "1");
    table.Insert("b", "2");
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
    // Both keys share one chain under this hash, so "ab" follows "ac".
    THashItem *const *link = table.FindLink("ac");
    ASSERT_NE(*link, nullptr);
    EXPECT_EQ((*link)->Next->Key, "ab");
    EXPECT_EQ(table.Lookup("ab"), "1");
}

} // namespace
} // namespace mapvet
