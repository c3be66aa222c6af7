#include "FakeCheckHost.h"
#include "MapFixture.h"

#include "check/CheckRun.h"
#include "check/PixelProbe.h"
#include "check/RunSummary.h"
#include "definitions/DefinitionIndex.h"

#include <filesystem>

#include <gtest/gtest.h>

using namespace mapvet;
using namespace mapvet::test;
using Rows = std::vector<std::string>;

namespace {

/** A row as one readable text: "kind | terrain | altitude | pixels @ x,y". */
std::string rowText(const SummaryRow &row)
{
    std::string text(summaryRowKindName(row));
    if (!row.otherColours) {
        text += " | ";
        appendColourComponents(text, row.terrainColour);
        text += ' ' + row.terrainGroup + " | ";
        appendColourComponents(text, row.altitudeColour);
        text += ' ' + row.altitudeType;
    }
    text += " | " + std::to_string(row.pixels) + " @ " + std::to_string(row.first.x) + ','
        + std::to_string(row.first.y);
    return text;
}

Rows rowTexts(const RunSummary &summary)
{
    Rows texts;
    for (const SummaryRow &row : summary.rows())
        texts.push_back(rowText(row));
    return texts;
}

class SummaryHost : public FakeCheckHost
{
public:
    RunSummary *runSummary() override { return &summary; }

    RunSummary summary;
};

/**
 * A 6 × 3 map with an offence of every kind: undefined terrain (3 pixels), water over land
 * (4 pixels, the most, but first seen after the undefined terrain), the reserved altitude
 * under land (a "Wrong Z 35" and a critical line at one pixel), and "other" over land once
 * on the reserved pixel's row.
 */
class RunSummaryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MapPixels terrain(6, 3, TerrainLand);
        MapPixels altitude(6, 3, AltitudeLand);
        for (auto [x, y] : { std::pair { 0, 0 }, { 1, 0 }, { 5, 2 } })
            terrain.at(x, y) = Undefined;
        for (auto [x, y] : { std::pair { 2, 0 }, { 3, 0 }, { 3, 2 }, { 4, 2 } })
            terrain.at(x, y) = TerrainWater;
        altitude.at(0, 1) = AltitudeReserved;
        terrain.at(5, 1) = TerrainOther;
        files.writeTerrain(terrain);
        files.writeAltitude(altitude);
        host.useFiles(files);
        host.setRect("0", "0", "5", "2");
        host.groups = true;
    }

    void run()
    {
        CheckRun checkRun(host);
        checkRun.run();
        ASSERT_EQ(checkRun.outcome(), CheckRun::Outcome::Finished);
    }

    MapFixture files;
    SummaryHost host;
};

const Rows ExpectedRows {
    "unmatched | 0,0,200 water | 0,255,0 land | 4 @ 2,0",
    "critical | 255,0,0 ??? | 0,255,0 land | 3 @ 0,0",
    "Wrong Z 35 | 0,200,0 land | 0,153,0 ??? | 1 @ 0,1",
    "critical | 0,200,0 land | 0,153,0 ??? | 1 @ 0,1",
    "unmatched | 200,200,200 other | 0,255,0 land | 1 @ 5,1",
};

TEST_F(RunSummaryTest, CountsEveryReportLineByKindAndPairMostFirst)
{
    run();

    EXPECT_EQ(rowTexts(host.summary), ExpectedRows);
    std::int64_t pixels = 0;
    for (const SummaryRow &row : host.summary.rows())
        pixels += row.pixels;
    EXPECT_EQ(pixels, host.critical.lineCount() - 2 + host.unmatched.lineCount() - 2);
}

TEST_F(RunSummaryTest, EveryRunStartsFromNothing)
{
    run();
    run();

    EXPECT_EQ(rowTexts(host.summary), ExpectedRows);
}

TEST_F(RunSummaryTest, FailedValidationKeepsTheLastRunsSummary)
{
    run();
    host.terrainValid = false;

    CheckRun(host).run();

    EXPECT_EQ(rowTexts(host.summary), ExpectedRows);
}

TEST(RunSummary, MergesAPairCataloguedTwiceIntoOneRow)
{
    // Rows go by colours, not by the pair's place in a catalogue.
    const auto catalogue = ReportCatalog::create();
    const ReportedPair &early = catalogue->add(Undefined, "???", AltitudeLand, "land");
    const ReportedPair &other = catalogue->add(TerrainLand, "land", AltitudeWater, "water");
    const ReportedPair &again = catalogue->add(Undefined, "???", AltitudeLand, "land");
    RunSummary summary;
    summary.start("t.bmp", "a.bmp");

    summary.count(early, SummaryKind::Critical, 7, 1);
    summary.count(other, SummaryKind::Unmatched, 0, 0);
    summary.count(other, SummaryKind::Unmatched, 1, 0);
    summary.count(again, SummaryKind::Critical, 2, 9);
    summary.count(again, SummaryKind::Critical, 3, 9);

    EXPECT_EQ(rowTexts(summary),
        Rows({ "critical | 255,0,0 ??? | 0,255,0 land | 3 @ 7,1",
            "unmatched | 0,200,0 land | 0,0,255 water | 2 @ 0,0" }));
    const std::optional<RunSummary::ListedPair> listed
        = summary.listedPair(Undefined, AltitudeLand);
    ASSERT_TRUE(listed);
    EXPECT_EQ(listed->terrainGroup, "???");
    EXPECT_EQ(listed->altitudeType, "land");
    EXPECT_FALSE(summary.listedPair(AltitudeLand, Undefined));
}

/** Counts one line of a pair (terrain colour t over altitude colour 1) at (x, y). */
void countPair(RunSummary &summary, ReportCatalog &catalogue, std::int32_t t, std::int32_t x,
    std::int32_t y, std::int64_t pixels = 1)
{
    ReportedPair pair;
    catalogue.describe(t, 1, pair);
    summary.count(pair, SummaryKind::Critical, x, y, pixels);
}

std::int64_t totalPixels(const std::vector<SummaryRow> &rows)
{
    std::int64_t total = 0;
    for (const SummaryRow &row : rows)
        total += row.pixels;
    return total;
}

class BoundedRunSummaryTest : public ::testing::Test
{
protected:
    std::shared_ptr<ReportCatalog> catalogue
        = ReportCatalog::create(std::make_shared<const DefinitionIndex>(DefinitionTables {}), 0);
    RunSummary summary { 4 };
};

TEST_F(BoundedRunSummaryTest, DropsTheRarestPairsIntoOtherColours)
{
    summary.start("t.bmp", "a.bmp");
    countPair(summary, *catalogue, 10, 0, 0, 5);
    countPair(summary, *catalogue, 11, 5, 0, 1);
    countPair(summary, *catalogue, 12, 6, 0, 3);
    countPair(summary, *catalogue, 13, 9, 0, 1);
    // Full: a fifth pair drops the two rarest (11 and 13) and takes a place.
    countPair(summary, *catalogue, 14, 0, 1, 2);
    countPair(summary, *catalogue, 10, 2, 1, 1);
    // A dropped pair never comes back with a partial count.
    countPair(summary, *catalogue, 11, 3, 1, 4);

    const std::vector<SummaryRow> rows = summary.rows();
    EXPECT_EQ(rowTexts(summary),
        Rows({ "critical | 10,0,0 ??? | 1,0,0 ??? | 6 @ 0,0",
            "critical | 12,0,0 ??? | 1,0,0 ??? | 3 @ 6,0",
            "critical | 14,0,0 ??? | 1,0,0 ??? | 2 @ 0,1", "other colours | 6 @ 5,0" }));
    EXPECT_EQ(totalPixels(rows), 5 + 1 + 3 + 1 + 2 + 1 + 4);
    EXPECT_TRUE(summary.listedPair(12, 1));
    EXPECT_FALSE(summary.listedPair(11, 1)) << "a pair among other colours is not listed";
}

TEST_F(BoundedRunSummaryTest, ANewRunListsAgainWhatTheLastOneDropped)
{
    summary.start("t.bmp", "a.bmp");
    for (std::int32_t t = 0; t < 9; ++t)
        countPair(summary, *catalogue, t, t, 0);
    summary.start("t.bmp", "a.bmp");
    countPair(summary, *catalogue, 0, 0, 0);

    EXPECT_EQ(rowTexts(summary), Rows({ "critical | 0,0,0 ??? | 1,0,0 ??? | 1 @ 0,0" }));
}

TEST_F(BoundedRunSummaryTest, KeepsAFrequentPairFirstSeenLate)
{
    // Noise of single pixels, then one pair over a large area.
    summary.start("t.bmp", "a.bmp");
    for (std::int32_t x = 0; x < 1000; ++x)
        countPair(summary, *catalogue, 100 + x, x, 0);
    for (std::int32_t y = 1; y < 50; ++y)
        countPair(summary, *catalogue, 7, 0, y, 100);

    const std::vector<SummaryRow> rows = summary.rows();
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rowText(rows.front()), "critical | 7,0,0 ??? | 1,0,0 ??? | 4900 @ 0,1");
    EXPECT_EQ(totalPixels(rows), 1000 + 4900);
    // Of equally rare pairs the earliest stay listed.
    EXPECT_EQ(rowText(rows[1]), "critical | 100,0,0 ??? | 1,0,0 ??? | 1 @ 0,0");
    EXPECT_EQ(rowText(rows.back()), "other colours | 998 @ 2,0");
}

/**
 * A map of random colours, one distinct pair per pixel: more pairs than the catalogue and the
 * summary keep. Every line must still be exact and in order, and the summary add up.
 */
TEST(RandomColourRun, KeepsEveryLineExactBeyondTheCatalogue)
{
    constexpr int Width = 300;
    constexpr int Height = 250;
    static_assert(Width * Height > ReportCatalog::DefaultLimit);
    static_assert(Width * Height > RunSummary::DefaultPairLimit);
    MapFixture files;
    MapPixels terrain(Width, Height, 0);
    MapPixels altitude(Width, Height, 0);
    std::uint32_t seed = 12345;
    const auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return std::int32_t(seed >> 8);
    };
    for (std::int32_t &pixel : terrain.pixels)
        pixel = next();
    for (std::int32_t &pixel : altitude.pixels)
        pixel = next();
    // A few reserved altitude pixels give a "Wrong Z 35" line before their critical one.
    for (int x = 0; x < Width; x += 7)
        altitude.at(x, Height - 1) = AltitudeReserved;
    files.writeTerrain(terrain);
    files.writeAltitude(altitude);
    SummaryHost host;
    host.useFiles(files);
    host.setRect("0", "0", std::to_string(Width - 1), std::to_string(Height - 1));

    CheckRun run(host);
    run.run();
    ASSERT_EQ(run.outcome(), CheckRun::Outcome::Finished);

    const auto components = [](std::int32_t c) {
        return std::to_string(c & 0xFF) + ',' + std::to_string((c >> 8) & 0xFF) + ','
            + std::to_string((c >> 16) & 0xFF);
    };
    std::vector<std::string> expected { host.critical.line(0), host.critical.line(1) };
    for (int y = 0; y < Height; ++y) {
        for (int x = 0; x < Width; ++x) {
            const std::int32_t a = altitude.at(x, y);
            const std::string text = std::to_string(x) + ", " + std::to_string(y) + " - ("
                + components(terrain.at(x, y)) + " ???) - (" + components(a) + " ???)";
            if (a == AltitudeReserved)
                expected.push_back(text + " - Wrong Z 35");
            expected.push_back(text);
        }
    }
    const std::vector<std::string> lines = host.critical.lines();
    ASSERT_EQ(lines.size(), expected.size());
    for (std::size_t i = 0; i < lines.size(); ++i)
        ASSERT_EQ(lines[i], expected[i]) << "line " << i;

    const std::vector<SummaryRow> rows = host.summary.rows();
    std::int64_t pixels = 0;
    for (const SummaryRow &row : rows)
        pixels += row.pixels;
    EXPECT_EQ(pixels, std::int64_t(lines.size()) - 2);
    EXPECT_LE(rows.size(), 3 * RunSummary::DefaultPairLimit + 1);
    EXPECT_TRUE(rows.back().otherColours);
}

/** A report line and the pixel read from it; none for lines that report no pixel. */
struct LineCase
{
    const char *name;
    const char *line;
    std::optional<ReportPixel> pixel;
};

class ReportLinePixelTest : public ::testing::TestWithParam<LineCase>
{
};

TEST_P(ReportLinePixelTest, ReadsThePositionOfPixelReportsOnly)
{
    EXPECT_EQ(reportLinePixel(GetParam().line), GetParam().pixel);
}

INSTANTIATE_TEST_SUITE_P(Lines, ReportLinePixelTest,
    ::testing::Values(
        LineCase { "Plain", "1022, 87 - (255,0,0 ???) - (0,0,0 water)", ReportPixel { 1022, 87 } },
        LineCase { "WrongZ", "12, 34 - (255,0,0 ???) - (0,153,0 mountain) - Wrong Z 35",
            ReportPixel { 12, 34 } },
        LineCase {
            "Negative", "-1, 5 - (255,255,255 ???) - (255,255,255 ???)", ReportPixel { -1, 5 } },
        LineCase { "Header", "Format: X,Y - Terrain (R,G,B - type) - Altitude (R,G,B - type)",
            std::nullopt },
        LineCase { "Rule", "--------------------------------------------------------------",
            std::nullopt },
        LineCase { "CountLine", "Loaded : 6 from Altitude.xml", std::nullopt },
        LineCase { "Empty", "", std::nullopt },
        LineCase { "CutShort", "12, 34 - (255,0,0 ???", std::nullopt },
        LineCase { "NoRow", "12,  - (255,0,0 ???) - (0,0,0 water)", std::nullopt },
        LineCase { "TooLarge", "99999999999, 1 - (1,2,3 a) - (1,2,3 b)", std::nullopt }),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(RunSummaryTest, ProbeDescribesPixelsFromTheRunsBitmaps)
{
    run();
    PixelProbe probe;

    EXPECT_EQ(
        probe.describe(&host.summary, 0, 0), "0, 0\nterrain 255,0,0 ???\naltitude 0,255,0 land");
    EXPECT_EQ(
        probe.describe(&host.summary, 0, 1), "0, 1\nterrain 0,200,0 land\naltitude 0,153,0 ???")
        << "the painted point must not hide the bitmap's colour";
    EXPECT_EQ(probe.describe(&host.summary, 1, 1), "1, 1\nterrain 0,200,0")
        << "a pixel without a report shows its terrain colour only";
    EXPECT_EQ(probe.describe(nullptr, 4, 2), "4, 2");
}

TEST_F(RunSummaryTest, ProbeGivesThePositionAloneWhenTheBitmapsAreGone)
{
    run();
    ASSERT_TRUE(std::filesystem::remove(files.altitudePath()));
    PixelProbe probe;

    EXPECT_EQ(probe.describe(&host.summary, 0, 0), "0, 0");
}

} // namespace
