#include "check/PixelClassifier.h"
#include "check/CheckRun.h"
#include "colour/ColourValue.h"
#include "definitions/Definitions.h"

#include <gtest/gtest.h>

#include <random>

using namespace mapvet;

namespace {

/** The pixel step written out with the text lookups, one pixel at a time. */
std::uint8_t referenceVerdict(const DefinitionTables &tables, std::int32_t terrain,
    std::int32_t altitude, PixelOptions options)
{
    const std::string group = TerrainGroupOf(tables, terrain);
    const std::string type = AltitudeTypeOf(tables, altitude);
    std::uint8_t verdict = altitude == ReservedAltitudeColour ? VerdictWrongZ : 0;
    if (group == "rock" && type == "mountain" && options.rockAsMountain)
        return verdict;
    if (group == "???" || type == "???")
        return verdict | VerdictCritical;
    if (options.checkGroups && group != type)
        return verdict | VerdictUnmatched;
    return verdict;
}

std::string referenceText(
    const DefinitionTables &tables, std::int32_t terrain, std::int32_t altitude)
{
    const auto components = [](std::int32_t c) {
        return std::to_string(c & 0xFF) + ',' + std::to_string((c >> 8) & 0xFF) + ','
            + std::to_string((c >> 16) & 0xFF);
    };
    return " - (" + components(terrain) + ' ' + TerrainGroupOf(tables, terrain) + ") - ("
        + components(altitude) + ' ' + AltitudeTypeOf(tables, altitude);
}

/**
 * Tables whose names try the interning: names shared by both tables, a type written with
 * another case, a type literally named "???", empty names, and the reserved colour.
 */
DefinitionTables trickyTables()
{
    DefinitionTables tables { std::make_unique<THashTable>(256), std::make_unique<THashTable>(256),
        {} };
    const std::pair<std::int32_t, const char *> terrain[] = { { 1, "water" }, { 2, "land" },
        { 3, "rock" }, { 4, "other" }, { 5, "" }, { 6, "mountain" }, { 0x009900, "land" } };
    const std::pair<std::int32_t, const char *> altitude[]
        = { { 1, "water" }, { 2, "land" }, { 3, "mountain" }, { 4, "rock" }, { 5, "???" },
              { 6, "" }, { 7, "Water" }, { 0x009900, "mountain" }, { 8, "other" } };
    for (const auto &[colour, name] : terrain)
        tables.TerrainTable->Insert(ColourKey(colour), name);
    for (const auto &[colour, name] : altitude)
        tables.AltitudeTable->Insert(ColourKey(colour), name);
    return tables;
}

/** The cache and catalogue limits of a classifier. */
struct Limits
{
    const char *name;
    std::size_t cache;
    std::size_t catalogue;
};

/**
 * The defaults; a table so small that most pairs pass it by; and a catalogue so small that most
 * pairs are made for the moment.
 */
class PixelClassifierCacheTest : public ::testing::TestWithParam<Limits>
{
};

TEST_P(PixelClassifierCacheTest, AgreesWithTheTextLookupsOverRandomColours)
{
    const DefinitionTables tables = trickyTables();
    PixelClassifier classifier(tables, GetParam().cache, GetParam().catalogue);
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> pick(0, 14);
    std::uniform_int_distribution<std::int32_t> anyColour(0, 0xFFFFFF);
    const auto colour = [&] {
        const int choice = pick(random);
        if (choice <= 8)
            return std::int32_t { choice };
        if (choice == 9)
            return std::int32_t { -1 };
        if (choice == 10)
            return ReservedAltitudeColour;
        return anyColour(random);
    };

    for (int i = 0; i < 200000; ++i) {
        const std::int32_t terrain = colour();
        const std::int32_t altitude = colour();
        const PixelOptions options { (i & 1) != 0, (i & 2) != 0 };
        const std::uint32_t pair = classifier.pairOf(terrain, altitude);
        ASSERT_EQ(
            classifier.verdict(pair, options), referenceVerdict(tables, terrain, altitude, options))
            << "terrain " << terrain << " altitude " << altitude << " groups "
            << options.checkGroups << " rock " << options.rockAsMountain;
        if (i % 97 == 0) {
            const ReportedPair &reported = classifier.reported(pair);
            ASSERT_EQ(reported.text, referenceText(tables, terrain, altitude));
            ASSERT_EQ(reported.terrainGroup, TerrainGroupOf(tables, terrain));
            ASSERT_EQ(reported.altitudeType, AltitudeTypeOf(tables, altitude));
            ASSERT_LE(classifier.catalogue()->size(), GetParam().catalogue);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Limits, PixelClassifierCacheTest,
    ::testing::Values(
        Limits { "Defaults", PixelClassifier::DefaultCacheLimit, ReportCatalog::DefaultLimit },
        Limits { "SmallCache", 16, ReportCatalog::DefaultLimit },
        Limits { "SmallCatalogue", 16, 8 }),
    [](const auto &info) { return std::string(info.param.name); });

TEST(PixelClassifierTest, MakesOneReportTextPerDistinctPair)
{
    const DefinitionTables tables = trickyTables();
    PixelClassifier classifier(tables);

    const ReportedPair &first = classifier.reported(classifier.pairOf(-1, 0x009900));
    const ReportedPair &again = classifier.reported(classifier.pairOf(-1, 0x009900));
    const ReportedPair &other = classifier.reported(classifier.pairOf(0x009900, -1));

    EXPECT_EQ(&first, &again);
    EXPECT_NE(&first, &other);
    EXPECT_EQ(classifier.catalogue()->size(), 2u);
    EXPECT_EQ(first.text, " - (255,255,255 ???) - (0,153,0 mountain");
    EXPECT_EQ(other.text, " - (0,153,0 land) - (255,255,255 ???");
}

TEST(PixelClassifierTest, KeepsCataloguedPairsBeyondTheCacheLimitAndMakesTheRestForTheMoment)
{
    const DefinitionTables tables = trickyTables();
    PixelClassifier classifier(tables, 2, 2);

    const ReportedPair &first = classifier.reported(classifier.pairOf(1, 2));
    const ReportedPair &second = classifier.reported(classifier.pairOf(2, 1));
    const ReportedPair &third = classifier.reported(classifier.pairOf(3, 3));
    EXPECT_EQ(third.index, ReportedPair::Uncatalogued);
    EXPECT_EQ(third.catalogue, classifier.catalogue().get());
    EXPECT_EQ(third.text, " - (3,0,0 rock) - (3,0,0 mountain");
    // The catalogued ones are found, not added twice.
    EXPECT_EQ(&classifier.reported(classifier.pairOf(1, 2)), &first);
    EXPECT_EQ(&classifier.reported(classifier.pairOf(2, 1)), &second);
    EXPECT_EQ(classifier.catalogue()->size(), 2u);
}

TEST(PixelClassifierTest, KeepsTheFirstCacheLimitUncataloguedPairsAndPassesTheRestBy)
{
    const DefinitionTables tables = trickyTables();
    PixelClassifier classifier(tables, 2, 2);

    const ReportedPair &catalogued = classifier.reported(classifier.pairOf(1, 2));
    const std::uint32_t kept = classifier.pairOf(2, 1);
    classifier.pairOf(3, 3);
    // The catalogued pair does not count towards the limit: two uncatalogued ones reach it.
    EXPECT_EQ(classifier.distinctPairs(), 3u);
    classifier.pairOf(4, 4);
    EXPECT_EQ(classifier.distinctPairs(), 3u) << "a pair past the limit is kept nowhere";
    EXPECT_EQ(classifier.pairOf(2, 1), kept) << "a kept pair stays";
    EXPECT_EQ(&classifier.reported(classifier.pairOf(1, 2)), &catalogued);

    // A pair past the limit that the catalogue takes is kept with its place in it.
    const ReportedPair &late = classifier.reported(classifier.pairOf(4, 4));
    EXPECT_EQ(late.index, 1u);
    EXPECT_EQ(classifier.distinctPairs(), 4u);
    classifier.pairOf(5, 5);
    EXPECT_EQ(&classifier.reported(classifier.pairOf(4, 4)), &late);
    EXPECT_EQ(classifier.reported(classifier.pairOf(5, 5)).index, ReportedPair::Uncatalogued);
    EXPECT_EQ(classifier.catalogue()->size(), 2u);
}

TEST(PixelClassifierTest, PairsMadeForTheMomentShowTheirNamesAsTheCatalogueDoes)
{
    DefinitionTables tables { std::make_unique<THashTable>(256), std::make_unique<THashTable>(256),
        {} };
    // U+0085 (next line) in UTF-8; in windows-1250 the same bytes are two letters.
    tables.TerrainTable->Insert(ColourKey(1),
        "\xC3\xA1\xC2\x85"
        "b");
    tables.AltitudeTable->Insert(ColourKey(2), "x\ny");
    tables.AltitudeTable->Insert(ColourKey(3), "x\ny");
    PixelClassifier classifier(tables, PixelClassifier::DefaultCacheLimit, 1);

    EXPECT_EQ(
        classifier.reported(classifier.pairOf(1, 2)).text, " - (1,0,0 \xC3\xA1 b) - (2,0,0 x y");
    const std::uint32_t momentary = classifier.pairOf(1, 3);
    EXPECT_EQ(classifier.reported(momentary).index, ReportedPair::Uncatalogued);
    EXPECT_EQ(classifier.reported(momentary).text, " - (1,0,0 \xC3\xA1 b) - (3,0,0 x y");

    classifier.catalogue()->setNameEncoding(TextEncoding::named("windows-1250"));
    EXPECT_EQ(classifier.reported(classifier.pairOf(1, 3)).text,
        " - (1,0,0 \xC3\xA1\xC2\x85"
        "b) - (3,0,0 x y");
}

} // namespace
