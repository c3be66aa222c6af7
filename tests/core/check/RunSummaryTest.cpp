#include "FakeCheckHost.h"
#include "MapFixture.h"

#include "check/CheckRun.h"
#include "check/PixelProbe.h"
#include "check/RunSummary.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace mapvet;
using namespace mapvet::test;
using Rows = std::vector<std::string>;

namespace {

/** A row as one readable text: "kind | terrain | altitude | pixels @ x,y". */
std::string rowText(const SummaryRow &row)
{
    std::string text(summaryKindName(row.kind));
    text += " | ";
    appendColourComponents(text, row.terrainColour);
    text += ' ' + row.terrainGroup + " | ";
    appendColourComponents(text, row.altitudeColour);
    text += ' ' + row.altitudeType + " | " + std::to_string(row.pixels) + " @ "
        + std::to_string(row.first.x) + ',' + std::to_string(row.first.y);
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
        host.useFiles(files.terrainPath(), files.altitudePath(), files.dir());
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
    // The classifier forgets its pairs on a map of countless colours and catalogues them anew.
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
    EXPECT_EQ(summary.reportedPair(Undefined, AltitudeLand), &early);
    EXPECT_EQ(summary.reportedPair(AltitudeLand, Undefined), nullptr);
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

    EXPECT_EQ(probe.describe(&host.summary, 0, 0).toStdString(),
        "0, 0\nterrain 255,0,0 ???\naltitude 0,255,0 land");
    EXPECT_EQ(probe.describe(&host.summary, 0, 1).toStdString(),
        "0, 1\nterrain 0,200,0 land\naltitude 0,153,0 ???")
        << "the painted point must not hide the bitmap's colour";
    EXPECT_EQ(probe.describe(&host.summary, 1, 1).toStdString(), "1, 1\nterrain 0,200,0")
        << "a pixel without a report shows its terrain colour only";
    EXPECT_EQ(probe.describe(nullptr, 4, 2).toStdString(), "4, 2");
}

TEST_F(RunSummaryTest, ProbeGivesThePositionAloneWhenTheBitmapsAreGone)
{
    run();
    ASSERT_TRUE(QFile::remove(files.altitudePath()));
    PixelProbe probe;

    EXPECT_EQ(probe.describe(&host.summary, 0, 0).toStdString(), "0, 0");
}

} // namespace
