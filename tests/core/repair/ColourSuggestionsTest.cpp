/*
 * Tests how defined colours are gathered from hash tables and used to suggest fixes.
 * definedColours turns a table into a list ordered by colour, nearestColours walks that list for
 * the nearest entries, and NearestColourIndex must give the very same answers. RunDefinitions
 * holds the lists from DefinitionTables and builds each index on first use, once, even when
 * threads ask together. suggestionsFor picks suggestions for a summary row's faulty sides, and
 * nearestReplacement picks one replacement within a distance.
 */
#include "repair/ColourSuggestions.h"
#include "UnderNode.h"
#include "check/RunSummary.h"
#include "definitions/Definitions.h"
#include "definitions/HashTable.h"
#include "repair/DefinedColours.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <thread>

namespace mapvet {
namespace {

// Same packing as pixel colours: rgb(3, 4, 0) is 3 + 4 * 256 = 1027.
constexpr std::int32_t rgb(int red, int green, int blue)
{
    return red + 256 * green + 65536 * blue;
}

const std::int32_t Green = ReservedAltitudeColour;

/** The colours of suggestions, nearest first. */
std::vector<std::int32_t> coloursOf(const std::vector<ColourSuggestion> &suggestions)
{
    std::vector<std::int32_t> colours;
    for (const ColourSuggestion &suggestion : suggestions)
        colours.push_back(suggestion.colour);
    return colours;
}

TEST(DefinedColoursTest, TakesTheNewestNonEmptyNameOfEachColourKey)
{
    THashTable table(4);
    table.Insert("300", "water");
    table.Insert("300", "land"); // a colour defined twice looks up as its later name
    table.Insert("7", ""); // defined with an empty name: looks up as undefined
    table.Insert("16777215", "other");
    table.Insert("16777216", "beyond"); // no pixel colour has this key
    table.Insert("2", "rock");

    // The result is ordered by colour value rather than by insertion, as 2 before 300 shows, and a
    // null table gives an empty list.
    const DefinedColours colours = definedColours(&table);

    EXPECT_EQ(colours, (DefinedColours { { 2, "rock" }, { 300, "land" }, { 16777215, "other" } }));
    // findDefined gives a pointer to the entry, or nullptr for a colour not in the list.
    EXPECT_EQ(findDefined(colours, 300)->name, "land");
    EXPECT_EQ(findDefined(colours, 7), nullptr);
    EXPECT_TRUE(definedColours(nullptr).empty());
}

/** Each colour's nearest colours by an index made at once, for measuring a lazy one against. */
std::vector<std::vector<std::uint32_t>> nearestPositions(const DefinedColours &colours,
    const NearestColourIndex &index, const std::vector<std::int32_t> &asked)
{
    std::vector<std::vector<std::uint32_t>> positions;
    for (const std::int32_t colour : asked) {
        positions.emplace_back();
        // Keeps only the list positions of the four nearest, so indexes can be compared without
        // their distances.
        for (const NearColour &near : index.nearest(colours, colour, 4))
            positions.back().push_back(near.position);
    }
    return positions;
}

TEST(RunDefinitionsTest, MadeOnFirstUseAsThoseMadeAtOnceAlsoWhenThreadsAskTogether)
{
    MAPVET_SKIP_UNDER_NODE("no threads");
    DefinitionTables tables;
    tables.TerrainTable = std::make_unique<THashTable>(256);
    tables.AltitudeTable = std::make_unique<THashTable>(256);
    // A fixed seed keeps the 3000 inserts the same on every run.
    std::mt19937 random(7);
    std::uniform_int_distribution<std::int32_t> colourOf(0, 0xFFFFFF);
    const char *const names[] = { "water", "land", "", "rock" };
    for (int i = 0; i < 3000; ++i) {
        // Colours below 1000 come again and again: repeated keys with changing names.
        const std::int32_t colour = i % 3 == 0 ? colourOf(random) % 1000 : colourOf(random);
        tables.TerrainTable->Insert(ColourKey(colour), names[i % 4]);
        // The altitude table gets keys derived by XOR from the same draws and names shifted by
        // one, so the two tables differ.
        tables.AltitudeTable->Insert(ColourKey(colour ^ 0x5A5A5A), names[(i + 1) % 4]);
    }
    // The reference lists are made at once, before the tables are cleared.
    const DefinedColours terrain = definedColours(tables.TerrainTable.get());
    const DefinedColours altitude = definedColours(tables.AltitudeTable.get());
    std::vector<std::int32_t> asked;
    for (int i = 0; i < 50; ++i)
        asked.push_back(colourOf(random));

    const RunDefinitions lazy = runDefinitions(tables);
    // Clearing the tables after runDefinitions shows that the lazy object keeps what it needs and
    // never reads them again.
    tables = {};
    std::vector<const NearestColourIndex *> terrainIndexes(4);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < terrainIndexes.size(); ++i)
        threads.emplace_back([&, i] { terrainIndexes[i] = &lazy.terrainIndex(); });
    for (std::thread &thread : threads)
        thread.join();

    EXPECT_EQ(lazy.terrain(), terrain);
    EXPECT_EQ(lazy.altitude(), altitude);
    for (const NearestColourIndex *index : terrainIndexes)
        EXPECT_EQ(index, &lazy.terrainIndex());
    // The lazily built indexes must find the same four nearest positions as indexes made directly
    // from the reference lists.
    EXPECT_EQ(nearestPositions(lazy.terrain(), lazy.terrainIndex(), asked),
        nearestPositions(terrain, NearestColourIndex(terrain), asked));
    EXPECT_EQ(nearestPositions(lazy.altitude(), lazy.altitudeIndex(), asked),
        nearestPositions(altitude, NearestColourIndex(altitude), asked));
}

// Suggestions name their colours to a person: as the definitions file declares its bytes.
TEST(RunDefinitionsTest, NamesAreShownAsTheirFileDeclares)
{
    DefinitionTables tables;
    tables.TerrainTable = std::make_unique<THashTable>(256);
    tables.AltitudeTable = std::make_unique<THashTable>(256);
    // Names are stored as windows-1250 bytes. The expected output is their UTF-8 form, with the
    // 0x7F byte shown as a space.
    tables.nameEncoding = TextEncoding::named("windows-1250");
    tables.TerrainTable->Insert(ColourKey(5), "land");
    tables.AltitudeTable->Insert(ColourKey(7), "sk\xE1la");
    tables.AltitudeTable->Insert(ColourKey(9),
        "sk\xE1la\x7F"
        "2");

    const RunDefinitions definitions = runDefinitions(tables);

    EXPECT_EQ(definitions.terrain(), (DefinedColours { { 5, "land" } }));
    EXPECT_EQ(definitions.altitude(),
        (DefinedColours { { 7, "sk\xC3\xA1la" }, { 9, "sk\xC3\xA1la 2" } }));
}

struct NearestCase
{
    const char *name;
    DefinedColours defined;
    std::int32_t colour;
    std::size_t count;
    std::vector<std::int32_t> expected;
};

class NearestColoursTest : public ::testing::TestWithParam<NearestCase>
{
};

TEST_P(NearestColoursTest, NearestFirstTiesByLowestColourValue)
{
    const NearestCase &c = GetParam();
    // coloursOf drops names and distances, so only the colours and their order are compared.
    EXPECT_EQ(coloursOf(nearestColours(c.defined, c.colour, c.count)), c.expected);
}

// Three Shades lie exactly 10 from black and 3,4,0 lies 5 from it, which gives the tie cases their
// ranking.
const DefinedColours Shades { { rgb(10, 0, 0), "a" }, { rgb(0, 10, 0), "b" },
    { rgb(0, 0, 10), "c" }, { rgb(3, 4, 0), "d" }, { rgb(200, 200, 200), "e" } };

INSTANTIATE_TEST_SUITE_P(Cases, NearestColoursTest,
    ::testing::Values(NearestCase { "Nearest", Shades, rgb(3, 4, 1), 1, { rgb(3, 4, 0) } },
        // 10,0,0 and 0,10,0 and 0,0,10 lie 10 from black: the lowest colour values come first.
        NearestCase { "TiesByColourValue", Shades, 0, 4,
            { rgb(3, 4, 0), rgb(10, 0, 0), rgb(0, 10, 0), rgb(0, 0, 10) } },
        NearestCase { "FewerThanAsked", { { rgb(1, 1, 1), "x" } }, 0, 3, { rgb(1, 1, 1) } },
        NearestCase { "EmptyDefinitions", {}, 0, 3, {} }),
    [](const auto &info) { return std::string(info.param.name); });

TEST(NearestColoursTest, GivesNamesAndEuclideanDistances)
{
    const std::vector<ColourSuggestion> nearest = nearestColours(Shades, 0, 2);

    ASSERT_EQ(nearest.size(), 2u);
    // Distances are Euclidean over the three channels: 3,4,0 lies sqrt(9 + 16) = 5 from black. The
    // text gives the channels, the name and the distance to two places.
    EXPECT_EQ(nearest[0], (ColourSuggestion { rgb(3, 4, 0), "d", 5.0 }));
    EXPECT_EQ(nearest[1], (ColourSuggestion { rgb(10, 0, 0), "a", 10.0 }));
    EXPECT_EQ(suggestionText(nearest[0]), "3,4,0 d (5.00)");
}

/** Defined colours in ascending colour value, as definedColours gives them. */
DefinedColours sorted(DefinedColours colours)
{
    // Orders ascending by colour, so hand-written lists match what definedColours gives.
    std::sort(colours.begin(), colours.end(),
        [](const DefinedColour &a, const DefinedColour &b) { return a.colour < b.colour; });
    return colours;
}

// Terrain and altitude definitions for the row and replacement tests; the altitude side includes
// the reserved Green, named land.
const RunDefinitions Definitions {
    sorted({ { rgb(0, 0, 128), "water" }, { rgb(0, 160, 0), "land" }, { rgb(0, 150, 10), "land" },
        { rgb(128, 128, 128), "rock" } }),
    sorted({ { rgb(0, 0, 255), "water" }, { Green, "land" }, { rgb(0, 140, 0), "land" },
        { rgb(160, 128, 64), "land" }, { rgb(96, 96, 96), "mountain" } }),
};

// Builds a row from the kind, both colours and their names, leaving every other field at its
// default.
SummaryRow summaryRow(SummaryKind kind, std::int32_t terrain, const char *group,
    std::int32_t altitude, const char *type)
{
    SummaryRow row;
    row.kind = kind;
    row.terrainColour = terrain;
    row.terrainGroup = group;
    row.altitudeColour = altitude;
    row.altitudeType = type;
    return row;
}

struct RowCase
{
    const char *name;
    SummaryRow row;
    std::vector<std::int32_t> terrain;
    std::vector<std::int32_t> altitude;
};

class RowSuggestionsTest : public ::testing::TestWithParam<RowCase>
{
};

// Each undefined or wrong-Z side gets its nearest defined colours. An Unmatched row gets colours
// carrying the other side's name instead. In the Unmatched case, the land altitudes are ranked by
// squared distance from 0,0,255: 160,128,64 at 78465 comes before 0,140,0 at 84625, and the
// reserved green is left out.
TEST_P(RowSuggestionsTest, SuggestForTheFaultySidesOnly)
{
    const RowSuggestions suggestions = suggestionsFor(GetParam().row, Definitions);

    EXPECT_EQ(coloursOf(suggestions.terrain), GetParam().terrain);
    EXPECT_EQ(coloursOf(suggestions.altitude), GetParam().altitude);
}

// From 0,158,2 the terrain colours lie about 2.83 (0,160,0), 11.31 (0,150,10), 182 (rock) and 202
// (water) away, so the first three are offered. A defined side gets no suggestions, and a colour
// of -1, outside the bitmap, gets none on either side.
INSTANTIATE_TEST_SUITE_P(Cases, RowSuggestionsTest,
    ::testing::Values(
        RowCase { "UndefinedTerrain",
            summaryRow(SummaryKind::Critical, rgb(0, 158, 2), "???", rgb(160, 128, 64), "land"),
            { rgb(0, 160, 0), rgb(0, 150, 10), rgb(128, 128, 128) }, {} },
        // The reserved green lies nearest, but is never offered.
        RowCase { "UndefinedAltitudeNearTheReservedGreen",
            summaryRow(SummaryKind::Critical, rgb(0, 160, 0), "land", rgb(0, 152, 0), "???"), {},
            { rgb(0, 140, 0), rgb(96, 96, 96), rgb(160, 128, 64) } },
        RowCase { "BothUndefined",
            summaryRow(SummaryKind::Critical, rgb(1, 0, 128), "???", rgb(1, 0, 255), "???"),
            { rgb(0, 0, 128), rgb(128, 128, 128), rgb(0, 150, 10) },
            { rgb(0, 0, 255), rgb(96, 96, 96), rgb(160, 128, 64) } },
        RowCase { "WrongZ", summaryRow(SummaryKind::WrongZ, rgb(0, 160, 0), "land", Green, "land"),
            {}, { rgb(0, 140, 0), rgb(96, 96, 96), rgb(160, 128, 64) } },
        // Land terrain over a water altitude: water terrains, land altitudes.
        RowCase { "Unmatched",
            summaryRow(SummaryKind::Unmatched, rgb(0, 160, 0), "land", rgb(0, 0, 255), "water"),
            { rgb(0, 0, 128) }, { rgb(160, 128, 64), rgb(0, 140, 0) } },
        RowCase { "UnmatchedWithoutAnyColourOfTheOtherName",
            summaryRow(
                SummaryKind::Unmatched, rgb(128, 128, 128), "rock", rgb(96, 96, 96), "mountain"),
            {}, {} },
        RowCase {
            "OutsideTheBitmap", summaryRow(SummaryKind::Critical, -1, "???", -1, "???"), {}, {} }),
    [](const auto &info) { return std::string(info.param.name); });

TEST(RowSuggestionsTest, NoDefinitionsNoSuggestions)
{
    const RowSuggestions suggestions = suggestionsFor(
        summaryRow(SummaryKind::Critical, rgb(1, 2, 3), "???", rgb(1, 2, 3), "???"), {});

    EXPECT_TRUE(suggestions.terrain.empty());
    EXPECT_TRUE(suggestions.altitude.empty());
    // With nothing to suggest, the joint text is empty.
    EXPECT_EQ(nearestSuggestionsText(suggestions), "");
}

struct ReplacementCase
{
    const char *name;
    std::int32_t colour;
    bool altitude;
    double maxDistance;
    std::optional<std::int32_t> expected;
};

class NearestReplacementTest : public ::testing::TestWithParam<ReplacementCase>
{
};

TEST_P(NearestReplacementTest, ReplacesUndefinedColoursWithinTheDistance)
{
    const ReplacementCase &c = GetParam();
    const auto replacement
        = nearestReplacement(c.altitude ? Definitions.altitude() : Definitions.terrain(), c.colour,
            c.maxDistance, c.altitude);

    // Both the presence of a replacement and its colour are checked.
    ASSERT_EQ(replacement.has_value(), c.expected.has_value());
    if (replacement) {
        EXPECT_EQ(replacement->colour, *c.expected);
    }
}

// maxDistance is inclusive: 0,163,4 lies exactly 5 from 0,160,0 and is replaced at 5. 0,158,2, at
// about 2.83, is replaced at 3 but not at 2.8. Colours already defined get no replacement at any
// distance.
INSTANTIATE_TEST_SUITE_P(Cases, NearestReplacementTest,
    ::testing::Values(ReplacementCase { "Within", rgb(0, 158, 2), false, 3, rgb(0, 160, 0) },
        ReplacementCase { "AtTheDistance", rgb(0, 163, 4), false, 5, rgb(0, 160, 0) },
        ReplacementCase { "Beyond", rgb(0, 158, 2), false, 2.8, std::nullopt },
        ReplacementCase { "DefinedStays", rgb(0, 150, 10), false, 100, std::nullopt },
        ReplacementCase { "DefinedReservedGreenStays", Green, true, 100, std::nullopt },
        // As a terrain colour the green is undefined here, and 0,160,0 lies 7 away.
        ReplacementCase { "UndefinedGreenOfTheTerrain", Green, false, 10, rgb(0, 160, 0) },
        ReplacementCase { "NeverToTheReservedGreen", rgb(0, 152, 0), true, 5, std::nullopt }),
    [](const auto &info) { return std::string(info.param.name); });

TEST(NearestReplacementTest, AnUndefinedReservedGreenIsReplacedByAnotherColour)
{
    const DefinedColours altitude { { rgb(0, 150, 0), "land" } };

    EXPECT_EQ(nearestReplacement(altitude, Green, 3, true)->colour, rgb(0, 150, 0));
}

/** Defined colours for comparing the index with the plain walk. */
struct IndexCase
{
    const char *name;
    DefinedColours colours;
};

/** count colours drawn at random, each once, named by turns. */
DefinedColours randomColours(std::size_t count, unsigned seed)
{
    std::mt19937 random(seed);
    std::set<std::int32_t> drawn;
    // The set keeps each colour once and yields them in ascending order, as definedColours does,
    // and the 0xFFFFFF mask keeps the draws to 24 bits.
    while (drawn.size() < count)
        drawn.insert(std::int32_t(random() & 0xFFFFFF));
    DefinedColours colours;
    const char *names[] = { "water", "land", "rock", "other" };
    for (const std::int32_t colour : drawn)
        colours.push_back({ colour, names[colours.size() % 4] });
    return colours;
}

/** Colours on a lattice of step: many colours at equal distances from others. */
DefinedColours latticeColours(int step)
{
    DefinedColours colours;
    // A step of 64 gives 4 values per channel and 64 colours, and a step of 8 gives 32 values and
    // 32768 colours. The name alternates with the red step, so a land filter keeps every other red
    // value.
    for (int blue = 0; blue < 256; blue += step)
        for (int green = 0; green < 256; green += step)
            for (int red = 0; red < 256; red += step)
                colours.push_back({ rgb(red, green, blue), (red / step) % 2 ? "land" : "water" });
    return sorted(colours);
}

class NearestColourIndexTest : public ::testing::TestWithParam<IndexCase>
{
};

TEST_P(NearestColourIndexTest, FindsWhatThePlainWalkFinds)
{
    const DefinedColours &colours = GetParam().colours;
    const NearestColourIndex index(colours);
    const auto onlyLand = [](const DefinedColour &defined) { return defined.name == "land"; };
    std::mt19937 random(7);
    // Fixed targets at the ends of the range and on lattice points, plus 300 seeded random ones.
    std::vector<std::int32_t> targets { 0, 0xFFFFFF, rgb(8, 8, 8), rgb(128, 128, 128),
        rgb(32, 32, 32), rgb(4, 4, 4), rgb(32, 0, 0) };
    for (int i = 0; i < 300; ++i)
        targets.push_back(std::int32_t(random() & 0xFFFFFF));
    for (const std::int32_t colour : targets) {
        // Each count is tried both with and without a filter that keeps only land names.
        for (const std::size_t count : { std::size_t { 1 }, SuggestionCount, std::size_t { 9 } }) {
            const auto expected = nearestColours(colours, colour, count);
            std::vector<ColourSuggestion> found;
            for (const NearColour &near : index.nearest(colours, colour, count))
                found.push_back({ colours[near.position].colour, colours[near.position].name,
                    std::sqrt(double(near.squared)) });
            ASSERT_EQ(found, expected) << colour << " count " << count;

            // The filtered search must skip non-land entries yet return the same colours in the
            // same order as the plain walk.
            const auto expectedLand = nearestColours(colours, colour, count, onlyLand);
            std::vector<std::int32_t> foundLand;
            for (const NearColour &near : index.nearest(colours, colour, count, onlyLand))
                foundLand.push_back(colours[near.position].colour);
            ASSERT_EQ(foundLand, coloursOf(expectedLand)) << colour << " count " << count;
        }
    }
}

// None and One cover the empty and single-entry lists, and Many runs the index over 200000
// colours.
INSTANTIATE_TEST_SUITE_P(Colours, NearestColourIndexTest,
    ::testing::Values(IndexCase { "None", {} }, IndexCase { "One", randomColours(1, 1) },
        IndexCase { "Few", randomColours(20, 2) }, IndexCase { "Hundreds", randomColours(700, 3) },
        IndexCase { "Many", randomColours(200000, 4) },
        // Ties: targets between lattice points have several nearest at once.
        IndexCase { "CoarseLattice", latticeColours(64) },
        IndexCase { "FineLattice", latticeColours(8) }),
    [](const ::testing::TestParamInfo<IndexCase> &info) { return info.param.name; });

} // namespace
} // namespace mapvet
