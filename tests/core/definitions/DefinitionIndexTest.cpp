/*
 * Checks DefinitionIndex against the text lookups TerrainGroupOf and AltitudeTypeOf, which serve
 * as the reference answer. The tables are filled through THashTable::Insert, and a DefinitionIndex
 * is built from the finished tables. For each chosen colour, the index's id, turned back into text
 * with name(), must equal what the lookups return. The other tests check that one text keeps one
 * id in both tables, that NamedColours lists the entries the lookups would find, that missing
 * tables answer UnknownName, and that a dense table of repeated keys still agrees.
 */
#include "definitions/DefinitionIndex.h"
#include "definitions/Definitions.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

namespace mapvet {
namespace {

/** One entry as the tables hold it: key text and value. */
struct Entry
{
    const char *key;
    const char *value;
};

/** Entries inserted in order, and the colours whose answers must match the text lookups. */
struct IndexCase
{
    const char *name;
    std::vector<Entry> entries;
    std::vector<std::int32_t> colours;
};

// Both tables get the same entries in the same order, so a single case checks the terrain path and
// the altitude path together.
DefinitionTables tablesOf(const std::vector<Entry> &entries)
{
    DefinitionTables tables { std::make_unique<THashTable>(256), std::make_unique<THashTable>(256),
        {} };
    for (const Entry &entry : entries) {
        tables.TerrainTable->Insert(entry.key, entry.value);
        tables.AltitudeTable->Insert(entry.key, entry.value);
    }
    return tables;
}

class DefinitionIndexTest : public testing::TestWithParam<IndexCase>
{
};

// No expected names are written here: every colour in the case must get from the index whatever
// the text lookups give, so a case only has to choose colours whose answers are hard to get right.
TEST_P(DefinitionIndexTest, AnswersAsTheTextLookupsDo)
{
    const DefinitionTables tables = tablesOf(GetParam().entries);
    const DefinitionIndex index(tables);

    for (const std::int32_t colour : GetParam().colours) {
        EXPECT_EQ(index.name(index.terrainGroupOf(colour)), TerrainGroupOf(tables, colour))
            << "terrain " << colour;
        EXPECT_EQ(index.name(index.altitudeTypeOf(colour)), AltitudeTypeOf(tables, colour))
            << "altitude " << colour;
    }
}

// In OnlyCanonicalKeysCount, colours 12, 0 and -1 have only look-alike keys such as "012", "-0" or
// " 12", so the index must not treat those keys as the colours' own; NoEntries checks that empty
// tables agree too.
INSTANTIATE_TEST_SUITE_P(Cases, DefinitionIndexTest,
    testing::Values(IndexCase { "Defined", { { "255", "water" }, { "0", "land" } }, { 255, 0, 1 } },
        IndexCase { "NewestOfARepeatedKeyWins",
            { { "7", "mountain" }, { "7", "water" }, { "8", "water" }, { "8", "" } }, { 7, 8 } },
        IndexCase { "EmptyOrUnknownNameGivesUnknown", { { "5", "" }, { "6", "???" } }, { 5, 6 } },
        // Keys that no colour's key text can equal are unreachable by a lookup.
        IndexCase { "OnlyCanonicalKeysCount",
            { { "012", "water" }, { "+12", "land" }, { " 12", "rock" }, { "12 ", "other" },
                { "-0", "water" }, { "99999999999", "land" }, { "", "rock" } },
            { 12, 0, -1 } },
        IndexCase { "NegativeAndWideColoursHaveKeysToo",
            { { "-1", "water" }, { "16777216", "land" } }, { -1, 16777216, 0 } },
        IndexCase { "NoEntries", {}, { 0, 39168 } }),
    [](const auto &info) { return std::string(info.param.name); });

// Ids are shared by exact text across both tables and are case-sensitive, so "rock" and "Rock" get
// different ids; idOf also hands out an id for a text no entry uses.
TEST(DefinitionIndexNames, EqualTextsShareOneIdAcrossBothTables)
{
    DefinitionTables tables { std::make_unique<THashTable>(256), std::make_unique<THashTable>(256),
        {} };
    tables.TerrainTable->Insert("1", "rock");
    tables.AltitudeTable->Insert("2", "rock");
    tables.AltitudeTable->Insert("3", "Rock");
    const DefinitionIndex index(tables);

    EXPECT_EQ(index.terrainGroupOf(1), index.altitudeTypeOf(2));
    EXPECT_EQ(index.terrainGroupOf(1), index.idOf("rock"));
    EXPECT_NE(index.altitudeTypeOf(3), index.idOf("rock"));
    EXPECT_EQ(index.name(index.idOf("mountain")), "mountain") << "interned though undefined";
}

// The tables get a size of 4 here, well below the number of entries. The emplace check fails if a
// colour is listed twice. The expected map leaves out 8, whose newest name is empty, and 12, whose
// only key is "012".
TEST(DefinitionIndexNames, NamedColoursAreTheNamedEntriesTheLookupsFind)
{
    DefinitionTables tables { std::make_unique<THashTable>(4), std::make_unique<THashTable>(4),
        {} };
    for (const Entry &entry : std::vector<Entry> { { "7", "rock" }, { "7", "land" }, // newest wins
             { "8", "water" }, { "8", "" }, // an empty newest name hides an older one
             { "9", "???" }, // a name, though it reads as undefined
             { "012", "water" }, { "-5", "other" }, { "16777216", "land" } })
        tables.TerrainTable->Insert(entry.key, entry.value);
    tables.AltitudeTable->Insert("3", "mountain");
    DefinitionIndex::NamedColours named;
    // Passing &named asks the constructor to also fill the list of colours that have a name; the
    // tests that pass no pointer get only the index.
    const DefinitionIndex index(tables, &named);

    std::map<std::int32_t, std::string> terrain;
    for (const DefinitionIndex::NamedColour &entry : named.terrain)
        EXPECT_TRUE(terrain.emplace(entry.colour, index.name(entry.name)).second) << entry.colour;
    EXPECT_EQ(terrain,
        (std::map<std::int32_t, std::string> {
            { 7, "land" }, { 9, "???" }, { -5, "other" }, { 16777216, "land" } }));
    ASSERT_EQ(named.altitude.size(), 1u);
    EXPECT_EQ(named.altitude[0].colour, 3);
    EXPECT_EQ(index.name(named.altitude[0].name), "mountain");
}

TEST(DefinitionIndexNames, MissingTablesGiveUnknown)
{
    const DefinitionIndex index(DefinitionTables {});

    EXPECT_EQ(index.terrainGroupOf(0), DefinitionIndex::UnknownName);
    EXPECT_EQ(index.name(index.altitudeTypeOf(0)), "???");
}

// With 200000 inserts per table spread over 262144 possible colours, many keys repeat, and every
// fourth name is empty, so "newest wins" and "empty hides older" are tested at scale. Checking
// every seventh colour keeps the run short; ASSERT stops at the first mismatch so the output is
// not flooded.
TEST(DefinitionIndexNames, AgreesOverManyEntriesSharingFewChains)
{
    // Thousands of keys per chain, many of them repeated: the case the index exists for.
    DefinitionTables tables { std::make_unique<THashTable>(256), std::make_unique<THashTable>(256),
        {} };
    std::mt19937 random(7);
    std::uniform_int_distribution<std::int32_t> colour(0, 0x3FFFF);
    const char *const names[] = { "water", "land", "rock", "" };
    for (int i = 0; i < 200000; ++i) {
        tables.TerrainTable->Insert(ColourKey(colour(random)), names[i % 4]);
        tables.AltitudeTable->Insert(ColourKey(colour(random)), names[(i / 4) % 4]);
    }
    const DefinitionIndex index(tables);

    for (std::int32_t c = 0; c <= 0x3FFFF; c += 7) {
        ASSERT_EQ(index.name(index.terrainGroupOf(c)), TerrainGroupOf(tables, c)) << c;
        ASSERT_EQ(index.name(index.altitudeTypeOf(c)), AltitudeTypeOf(tables, c)) << c;
    }
}

} // namespace
} // namespace mapvet
