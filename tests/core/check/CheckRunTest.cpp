#include "FakeCheckHost.h"
#include "MapFixture.h"

#include "BmpTestSupport.h"
#include "TestFolder.h"
#include "check/CheckRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <tuple>

using namespace mapvet;
using namespace mapvet::test;
using Lines = std::vector<std::string>;

namespace {

const std::string FormatLine = "Format: X,Y - Terrain (R,G,B - type) - Altitude (R,G,B - type)";
const std::string RuleLine(62, '-');

Lines withHeader(Lines lines)
{
    lines.insert(lines.begin(), { FormatLine, RuleLine });
    return lines;
}

/** A fixture folder and a host pointed at it, with clean maps of the given size. */
class CheckRunTest : public ::testing::Test
{
protected:
    void useCleanMaps(int width, int height)
    {
        files.writeCleanMaps(width, height);
        host.useFiles(files);
        host.setRect("0", "0", std::to_string(width - 1), std::to_string(height - 1));
    }

    CheckRun::Outcome run()
    {
        CheckRun checkRun(host);
        checkRun.run();
        return checkRun.outcome();
    }

    MapFixture files;
    FakeCheckHost host;
};

TEST_F(CheckRunTest, ReportsTheDocumentedLinesAndPoints)
{
    MapPixels terrain(13, 35, TerrainLand);
    MapPixels altitude(13, 35, AltitudeLand);
    terrain.at(12, 34) = rgb(255, 0, 0);
    altitude.at(12, 34) = AltitudeReserved;
    terrain.at(3, 7) = TerrainWater;
    files.writeTerrain(terrain);
    files.writeAltitude(altitude);
    files.writeAltitudeDefinitions(MapFixture::altitudeElement("mountain", AltitudeReserved));
    host.useFiles(files);
    host.setRect("0", "0", "12", "34");

    EXPECT_EQ(run(), CheckRun::Outcome::Finished);

    EXPECT_EQ(host.critical.lines(),
        withHeader({ "12, 34 - (255,0,0 ???) - (0,153,0 mountain) - Wrong Z 35",
            "12, 34 - (255,0,0 ???) - (0,153,0 mountain)" }));
    EXPECT_EQ(host.unmatched.lines(), withHeader({ "3, 7 - (0,0,200 water) - (0,255,0 land)" }));
    EXPECT_EQ(host.points(), Lines({ "3,7,1", "12,34,2", "12,34,2" }));
    EXPECT_TRUE(host.messages.empty());
    EXPECT_TRUE(host.errors.empty());
}

TEST_F(CheckRunTest, PositionsOutsideTheBitmapReadAsMinusOne)
{
    useCleanMaps(2, 7);
    host.setRect("-1", "5", "1", "5");

    run();

    EXPECT_EQ(
        host.critical.lines(), withHeader({ "-1, 5 - (255,255,255 ???) - (255,255,255 ???)" }));
    EXPECT_EQ(host.points(), Lines({ "-1,5,2" }));
}

TEST_F(CheckRunTest, NegativeRowsHoldTheProgressAtZero)
{
    useCleanMaps(2, 4);
    host.setRect("0", "-2", "1", "3");

    run();

    EXPECT_EQ(host.positions, std::vector<int>({ 0, 0, 0, 0, 33, 66, 100 }));
    EXPECT_EQ(host.critical.lineCount(), 2 + 4); // two rows of two outside pixels
}

TEST_F(CheckRunTest, ProgressIsTheRowOverY2)
{
    useCleanMaps(2, 4096);
    host.setRect("0", "2000", "1", "4095");

    run();

    ASSERT_EQ(host.positions.size(), 1u + 2096u); // the reset to 0, then one per row
    EXPECT_EQ(host.positions[0], 0);
    EXPECT_EQ(host.positions[1], 48);
    EXPECT_EQ(host.positions.back(), 100);
    EXPECT_EQ(host.progressMaximum, 100);
    EXPECT_EQ(host.percents[0], "48%");
    EXPECT_EQ(host.percents[host.percents.size() - 2], "100%");
    EXPECT_EQ(host.percent, "") << "emptied at the end";
}

TEST_F(CheckRunTest, ColumnsAndY2ChangedDuringTheRunTakeEffectFromTheNextRow)
{
    useCleanMaps(4, 4);
    host.setRect("-1", "0", "-1", "3");
    host.onProcessEvents = [this](int rowsDone) {
        // X1, X2 and Y2 change; Y1 is read no more once the scan has begun.
        if (rowsDone == 1)
            host.coordinates = { "-2", "not read", "-2", "1" };
    };

    EXPECT_EQ(run(), CheckRun::Outcome::Finished);

    EXPECT_EQ(host.points(), Lines({ "-1,0,2", "-2,1,2", "-2,2,2", "-2,3,2" }))
        << "rows stay 0..3 as fixed";
    EXPECT_EQ(host.positions, std::vector<int>({ 0, 0, 100, 100, 100 }));
    EXPECT_TRUE(host.errors.empty());
}

/** The columns of the first and last point of each row, in the order the rows came. */
std::vector<std::pair<std::int32_t, std::int32_t>> pointSpansByRow(const ErrorPointList &points)
{
    std::vector<std::pair<std::int32_t, std::int32_t>> spans;
    std::int32_t lastRow = 0;
    for (std::ptrdiff_t i = 0; i < points.count(); ++i) {
        const ErrorPoint point = points.at(i);
        if (spans.empty() || point.y != lastRow)
            spans.emplace_back(point.x, point.x);
        spans.back().second = point.x;
        lastRow = point.y;
    }
    return spans;
}

/** Corners typed into the fields while the scan yields, one text after each row. */
struct TypedCornerCase
{
    const char *name;
    Coordinate field;
    std::vector<std::string> texts;
    /** The columns of each row's points: row 0, then one row after each text; none for a row
        without points. */
    std::vector<std::pair<std::int32_t, std::int32_t>> spans;
};

class TypedCornerTest : public CheckRunTest, public ::testing::WithParamInterface<TypedCornerCase>
{
};

// Every pixel of the 2 x 4096 map is critical, so each row's points show its columns; the
// scan is cancelled after the last text has been read.
TEST_P(TypedCornerTest, TextsThatFailATestOfTheValidationAreIgnored)
{
    const TypedCornerCase &c = GetParam();
    files.writeCleanMaps(2, 4096);
    files.writeAltitude(MapPixels(2, 4096, Undefined));
    host.useFiles(files);
    host.setRect("0", "0", "1", "4095");
    host.onProcessEvents = [&](int events) {
        if (events <= int(c.texts.size()))
            host.coordinates[std::size_t(c.field)] = c.texts[std::size_t(events - 1)];
        else
            host.cancel = true;
    };

    EXPECT_EQ(run(), CheckRun::Outcome::Cancelled);

    EXPECT_EQ(pointSpansByRow(*host.errorPointList), c.spans);
    EXPECT_TRUE(host.messages.empty());
    EXPECT_TRUE(host.errors.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, TypedCornerTest,
    ::testing::Values(
        // 4096 rows hold at most 65,536 columns: -214748 is the first text with more.
        TypedCornerCase { "X1TypedKeyByKeyBeyondThePixelLimit", Coordinate::X1,
            { "-0", "-02", "-021", "-0214", "-02147", "-021474", "-0214748", "-02147483",
                "-021474836", "-0214748364", "-02147483640" },
            { { 0, 1 }, { 0, 1 }, { -2, 1 }, { -21, 1 }, { -214, 1 }, { -2147, 1 }, { -21474, 1 },
                { -21474, 1 }, { -21474, 1 }, { -21474, 1 }, { -21474, 1 }, { -21474, 1 } } },
        TypedCornerCase {
            "X1BeyondTheWidth", Coordinate::X1, { "2", "-1" }, { { 0, 1 }, { 0, 1 }, { -1, 1 } } },
        // X2 = -1 empties the rows after it.
        TypedCornerCase {
            "X2BeyondTheWidth", Coordinate::X2, { "12", "-1", "2" }, { { 0, 1 }, { 0, 1 } } },
        TypedCornerCase { "X2Zero", Coordinate::X2, { "0" }, { { 0, 1 }, { 0, 1 } } }),
    [](const auto &info) { return std::string(info.param.name); });

/** A host on which the user edits the rectangle while a definitions message is up. */
class EditingWhileAMessageIsUp : public FakeCheckHost
{
public:
    void showMessage(const Message &message) override
    {
        FakeCheckHost::showMessage(message);
        if (onMessage)
            onMessage();
    }

    std::function<void()> onMessage;
};

// The rows are read once more when the scan begins, after the definitions have been loaded,
// which may have shown a message meanwhile.
TEST(CheckRunRows, ReadWhenTheScanBeginsMustPassTheTestsOfTheValidation)
{
    MapFixture files;
    files.writeCleanMaps(2, 3);
    files.writeAltitude(MapPixels(2, 3, Undefined));
    files.writeAltitudeDefinitions("<Altitude a=\"lacks its colour\"/>");
    const auto rowsScanned = [&](const std::string &y1, const std::string &y2) {
        EditingWhileAMessageIsUp host;
        host.useFiles(files);
        host.setRect("0", "0", "1", "2");
        host.onMessage = [&] {
            host.coordinates[std::size_t(Coordinate::Y1)] = y1;
            host.coordinates[std::size_t(Coordinate::Y2)] = y2;
        };
        CheckRun(host).run();
        EXPECT_EQ(host.messages.size(), 1u);
        std::vector<std::int32_t> rows;
        for (std::ptrdiff_t i = 0; i < host.errorPointList->count(); i += 2)
            rows.push_back(host.errorPointList->at(i).y);
        return rows;
    };

    EXPECT_EQ(rowsScanned("1", "2"), std::vector<std::int32_t>({ 1, 2 })) << "a good change";
    EXPECT_EQ(rowsScanned("0", "3"), std::vector<std::int32_t>({ 0, 1, 2 })) << "Y2 beyond";
    EXPECT_EQ(rowsScanned("-300000000", "2"), std::vector<std::int32_t>({ 0, 1, 2 }))
        << "Y1 beyond the pixel limit";
}

TEST_F(CheckRunTest, LongRowsLetEventsThroughWithinTheRowAndStopThereOnCancel)
{
    useCleanMaps(2, 3);
    const std::int64_t slice = CheckRun::PixelsBetweenEvents;
    // Rows of 1.5 slices outside the bitmap, each pixel a critical line, and two clean pixels.
    host.setRect(std::to_string(-slice - slice / 2), "0", "1", "2");
    std::vector<std::ptrdiff_t> linesAtEvents;
    std::vector<int> openUpdatesAtEvents;
    host.onProcessEvents = [&](int events) {
        linesAtEvents.push_back(host.critical.lineCount());
        openUpdatesAtEvents.push_back(host.critical.openUpdates + host.unmatched.openUpdates);
        if (events == 3)
            host.cancel = true;
    };

    EXPECT_EQ(run(), CheckRun::Outcome::Cancelled);

    const std::ptrdiff_t header = 2;
    EXPECT_EQ(linesAtEvents,
        std::vector<std::ptrdiff_t>({ header + slice, header + slice + slice / 2,
            header + 2 * slice + slice / 2, header + 2 * slice + slice / 2 }))
        << "after a slice, after the row, after a slice of the next row, after that row";
    EXPECT_EQ(openUpdatesAtEvents, std::vector<int>({ 0, 0, 0, 0 }));
    const std::ptrdiff_t lines = host.critical.lineCount();
    EXPECT_EQ(host.critical.line(header + slice),
        std::to_string(-slice / 2) + ", 0 - (255,255,255 ???) - (255,255,255 ???)");
    EXPECT_EQ(host.critical.line(lines - 1),
        std::to_string(-slice / 2 - 1) + ", 1 - (255,255,255 ???) - (255,255,255 ???)");
    ASSERT_EQ(host.errorPointList->count(), lines - header);
    EXPECT_EQ(host.errorPointList->text(slice), std::to_string(-slice / 2) + ",0,2");
}

TEST_F(CheckRunTest, TheLargestRectangleIsAccepted)
{
    useCleanMaps(4, 3);
    // 2^27 columns of two rows: as many pixels as the largest bitmap.
    host.setRect("-134217724", "0", "3", "1");
    host.onProcessEvents = [&](int) { host.cancel = true; };

    EXPECT_EQ(run(), CheckRun::Outcome::Cancelled);

    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(host.critical.lineCount(), 2 + CheckRun::PixelsBetweenEvents);
}

TEST_F(CheckRunTest, EmptyColumnRangeStillAdvancesTheProgress)
{
    useCleanMaps(3, 3);
    host.setRect("2", "0", "1", "2");

    run();

    EXPECT_EQ(host.critical.lines(), withHeader({}));
    EXPECT_EQ(host.unmatched.lines(), withHeader({}));
    EXPECT_EQ(host.percents, std::vector<std::string>({ "0%", "50%", "100%", "" }));
}

TEST_F(CheckRunTest, EmptyRowRangeScansNothing)
{
    useCleanMaps(3, 3);
    host.errorPointList->append(1, 1, PointKind::Critical);
    host.setRect("0", "2", "2", "1");

    EXPECT_EQ(run(), CheckRun::Outcome::Finished);

    EXPECT_EQ(host.critical.lines(), withHeader({}));
    EXPECT_EQ(host.unmatched.lines(), withHeader({}));
    EXPECT_TRUE(host.points().empty());
    EXPECT_EQ(host.positions, std::vector<int>({ 0 }));
    EXPECT_EQ(host.eventPasses, 0);
}

TEST_F(CheckRunTest, TellsItsHostHowFarItHasCome)
{
    useCleanMaps(2, 2);
    std::vector<RunCourse> seen;
    host.onProcessEvents = [&](int) { seen.push_back(host.course); };

    run();

    EXPECT_EQ(seen, std::vector<RunCourse>(2, RunCourse::ResultsCleared));
    EXPECT_EQ(host.course, RunCourse::Ended);
    EXPECT_EQ(host.resultsReplaced, true);
}

TEST_F(CheckRunTest, LoadedCountLinesGoWithTheHeaderClearing)
{
    useCleanMaps(2, 2);
    host.unmatched.appendText("old line");

    run();

    EXPECT_EQ(host.unmatched.lines(), withHeader({}));
}

/** A 2 × 2 map whose pixel (1, 1) is the case; the rectangle is that pixel alone. */
struct PixelCase
{
    const char *name;
    std::int32_t terrain;
    std::int32_t altitude;
    bool checkGroups;
    bool rockAsMountain;
    Lines critical;
    Lines unmatched;
    Lines points;
};

class PixelStepTest : public CheckRunTest, public ::testing::WithParamInterface<PixelCase>
{
};

TEST_P(PixelStepTest, ReportsAsThePixelStepDecides)
{
    const PixelCase &c = GetParam();
    MapPixels terrain(2, 2, TerrainLand);
    MapPixels altitude(2, 2, AltitudeLand);
    terrain.at(1, 1) = c.terrain;
    altitude.at(1, 1) = c.altitude;
    files.writeTerrain(terrain);
    files.writeAltitude(altitude);
    host.useFiles(files);
    host.setRect("1", "1", "1", "1");
    host.groups = c.checkGroups;
    host.rockMountain = c.rockAsMountain;

    run();

    EXPECT_EQ(host.critical.lines(), withHeader(c.critical));
    EXPECT_EQ(host.unmatched.lines(), withHeader(c.unmatched));
    EXPECT_EQ(host.points(), c.points);
}

const std::string WaterOverLand = "1, 1 - (0,0,200 water) - (0,255,0 land)";
const std::string RockOverMountain = "1, 1 - (100,100,100 rock) - (128,128,128 mountain)";
const std::string RockOverReserved = "1, 1 - (100,100,100 rock) - (0,153,0 ???)";

INSTANTIATE_TEST_SUITE_P(Cases, PixelStepTest,
    ::testing::Values(PixelCase { "Clean", TerrainLand, AltitudeLand, true, false, {}, {}, {} },
        PixelCase { "UnmatchedGroups", TerrainWater, AltitudeLand, true, false, {},
            { WaterOverLand }, { "1,1,1" } },
        PixelCase { "GroupsNotChecked", TerrainWater, AltitudeLand, false, false, {}, {}, {} },
        PixelCase { "RockAsMountain", TerrainRock, AltitudeMountain, true, true, {}, {}, {} },
        PixelCase { "RockNotMountain", TerrainRock, AltitudeMountain, true, false, {},
            { RockOverMountain }, { "1,1,1" } },
        PixelCase {
            "RockNotMountainGroupsOff", TerrainRock, AltitudeMountain, false, false, {}, {}, {} },
        PixelCase { "UndefinedTerrain", Undefined, AltitudeMountain, false, true,
            { "1, 1 - (255,0,0 ???) - (128,128,128 mountain)" }, {}, { "1,1,2" } },
        PixelCase { "UndefinedAltitude", TerrainOther, Undefined, true, false,
            { "1, 1 - (200,200,200 other) - (255,0,0 ???)" }, {}, { "1,1,2" } },
        PixelCase { "ReservedUndefinedGivesTwoCriticalLines", TerrainRock, AltitudeReserved, true,
            true, { RockOverReserved + " - Wrong Z 35", RockOverReserved }, {},
            { "1,1,2", "1,1,2" } }),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(CheckRunTest, ReservedColourStillComesFirstForRockOverMountain)
{
    MapPixels terrain(2, 2, TerrainRock);
    files.writeTerrain(terrain);
    files.writeAltitude(MapPixels(2, 2, AltitudeReserved));
    files.writeAltitudeDefinitions(MapFixture::altitudeElement("mountain", AltitudeReserved));
    host.useFiles(files);
    host.setRect("1", "1", "1", "1");
    host.rockMountain = true;

    run();

    EXPECT_EQ(host.critical.lines(),
        withHeader({ "1, 1 - (100,100,100 rock) - (0,153,0 mountain) - Wrong Z 35" }));
    EXPECT_EQ(host.unmatched.lines(), withHeader({}));
}

/** Each validation failure: its message, in the order of the tests. */
struct ValidationCase
{
    const char *name;
    std::function<void(FakeCheckHost &, MapFixture &)> breakIt;
    const char *message;
};

class ValidationTest : public CheckRunTest, public ::testing::WithParamInterface<ValidationCase>
{
};

TEST_P(ValidationTest, RefusesWithItsMessageAndKeepsTheLastResults)
{
    useCleanMaps(4, 3);
    host.unmatched.appendText("last run");
    host.errorPointList->append(1, 2, PointKind::Unmatched);
    GetParam().breakIt(host, files);

    EXPECT_EQ(run(), CheckRun::Outcome::ValidationFailed);

    EXPECT_EQ(host.messages, std::vector<std::string>({ GetParam().message }));
    EXPECT_TRUE(host.errors.empty());
    EXPECT_EQ(host.unmatched.lines(), Lines({ "last run" }));
    EXPECT_EQ(host.points(), Lines({ "1,2,1" }));
    EXPECT_EQ(host.course, RunCourse::Ended);
    EXPECT_EQ(host.resultsReplaced, false);
    EXPECT_TRUE(host.positions.empty());
}

const char *const PathsMessage = "Please set right paths to BMP files!";
const char *const SizeMessage = "Both bitmaps must have same size!";
const char *const XMessage = "One or both X coordinates is higher than Bitmap size!";
const char *const YMessage = "One or both Y coordinates is higher than Bitmap size!";
const char *const ZeroMessage = "X2 and Y2 cannot be 0!";

INSTANTIATE_TEST_SUITE_P(Cases, ValidationTest,
    ::testing::Values(
        ValidationCase { "TerrainPath",
            [](FakeCheckHost &h, MapFixture &) { h.terrainValid = false; }, PathsMessage },
        ValidationCase { "AltitudePath",
            [](FakeCheckHost &h, MapFixture &) { h.altitudeValid = false; }, PathsMessage },
        ValidationCase { "BothPathsBeforeFolder",
            [](FakeCheckHost &h, MapFixture &) { h.terrainValid = h.folderValid = false; },
            PathsMessage },
        ValidationCase { "Folder", [](FakeCheckHost &h, MapFixture &) { h.folderValid = false; },
            "Please set right path to XML files!" },
        ValidationCase { "Height",
            [](FakeCheckHost &, MapFixture &f) { f.writeAltitude(MapPixels(4, 4, AltitudeLand)); },
            SizeMessage },
        ValidationCase { "Width",
            [](FakeCheckHost &, MapFixture &f) { f.writeTerrain(MapPixels(5, 3, TerrainLand)); },
            SizeMessage },
        ValidationCase {
            "X1", [](FakeCheckHost &h, MapFixture &) { h.setRect("4", "0", "3", "2"); }, XMessage },
        ValidationCase {
            "X2", [](FakeCheckHost &h, MapFixture &) { h.setRect("0", "0", "4", "2"); }, XMessage },
        ValidationCase { "XBeforeY",
            [](FakeCheckHost &h, MapFixture &) { h.setRect("0", "0", "4", "3"); }, XMessage },
        // A text that is no number stops the run once it is read; these are not read yet.
        ValidationCase { "X2NotReadAfterX1Fails",
            [](FakeCheckHost &h, MapFixture &) { h.setRect("4", "0", "no", "2"); }, XMessage },
        ValidationCase { "YNotReadBeforeX",
            [](FakeCheckHost &h, MapFixture &) { h.setRect("0", "no", "4", "no"); }, XMessage },
        ValidationCase { "Y2NotReadAfterY1Fails",
            [](FakeCheckHost &h, MapFixture &) { h.setRect("0", "3", "3", "no"); }, YMessage },

        ValidationCase {
            "Y1", [](FakeCheckHost &h, MapFixture &) { h.setRect("0", "3", "3", "2"); }, YMessage },
        ValidationCase {
            "Y2", [](FakeCheckHost &h, MapFixture &) { h.setRect("0", "0", "3", "3"); }, YMessage },
        ValidationCase { "MoreThanTheLargestBitmap",
            [](FakeCheckHost &h, MapFixture &) { h.setRect("-2147483648", "0", "3", "2"); },
            "The rectangle -2147483648,0,3,2 (2147483652 x 3 pixels) is larger than any bitmap "
            "(at most 268435456 pixels)! Please check the coordinates." },
        ValidationCase { "OnePixelMoreThanTheLargestBitmap",
            [](FakeCheckHost &h, MapFixture &) { h.setRect("-134217725", "0", "3", "1"); },
            "The rectangle -134217725,0,3,1 (134217729 x 2 pixels) is larger than any bitmap "
            "(at most 268435456 pixels)! Please check the coordinates." },
        ValidationCase { "ZeroBeforeTheRectangleSize",
            [](FakeCheckHost &h, MapFixture &) { h.setRect("-2147483648", "0", "0", "2"); },
            ZeroMessage },
        ValidationCase { "EmptyRectangleWhereTheHostRefusesIt",
            [](FakeCheckHost &h, MapFixture &) {
                h.emptyRectangleRefused = true;
                h.setRect("3", "0", "1", "2");
            },
            "The rectangle 3,0,1,2 holds no pixel: X1 must not be above X2, nor Y1 above Y2." },
        ValidationCase { "X2Zero",
            [](FakeCheckHost &h, MapFixture &) { h.setRect("0", "0", "0", "2"); }, ZeroMessage },
        ValidationCase { "Y2Zero",
            [](FakeCheckHost &h, MapFixture &) { h.setRect("0", "0", "3", "0"); }, ZeroMessage },
        ValidationCase { "Y2ZeroWithHexText",
            [](FakeCheckHost &h, MapFixture &) { h.setRect("0", "0", "$3", " 0x0"); },
            ZeroMessage }),
    [](const auto &info) { return std::string(info.param.name); });

using PixelRows = std::vector<std::vector<std::uint32_t>>;

/**
 * Rows of width pixels in both bitmaps in which one channel of one bitmap changes at a time:
 * first rows of runs of every length up to 11, then rows each with one change, 1 to 8 pixels
 * before its end.
 */
std::pair<PixelRows, PixelRows> runsOfEveryKind(int width)
{
    constexpr int RowsOfRuns = 3;
    constexpr int RowsOfOneChange = 8;
    PixelRows terrain;
    PixelRows altitude;
    std::uint32_t colours[2] = { 0x102030, 0x405060 };
    unsigned change = 0;
    const auto changeOneChannel = [&] {
        colours[change % 2] ^= 0x01u << (8 * (change / 2 % 3));
        ++change;
    };
    int runLength = 1;
    int left = 1;
    for (int y = 0; y < RowsOfRuns + RowsOfOneChange; ++y) {
        terrain.emplace_back();
        altitude.emplace_back();
        for (int x = 0; x < width; ++x) {
            const bool runEnds = y < RowsOfRuns ? --left == 0 : x == width - (y - RowsOfRuns + 1);
            if (runEnds) {
                runLength = runLength % 11 + 1;
                left = runLength;
                changeOneChannel();
            }
            terrain.back().push_back(colours[0]);
            altitude.back().push_back(colours[1]);
        }
    }
    return { terrain, altitude };
}

// 24-bit rows are scanned in place, where the ends of runs of equal pixels are found by
// comparing bytes; 32-bit rows are converted first. Changes in any one channel of either
// bitmap, after runs of every length and near a row's end, in rows of every width modulo 8,
// must give the same lines and points in both.
TEST_F(CheckRunTest, RowsScannedInPlaceGiveTheLinesOfConvertedRows)
{
    host.useFiles(files);
    for (int width = 40; width < 48; ++width) {
        SCOPED_TRACE("width " + std::to_string(width));
        // Named, not bound in place: the lambda below captures them.
        const std::pair<PixelRows, PixelRows> rows = runsOfEveryKind(width);
        const PixelRows &terrain = rows.first;
        const PixelRows &altitude = rows.second;
        const int height = int(terrain.size());
        host.setRect("0", "0", std::to_string(width - 1), std::to_string(height - 1));
        const auto runWithPixelsOf = [&](int bitsPerPixel) {
            for (const auto &[path, pixels] : { std::pair(files.terrainPath(), terrain),
                     std::pair(files.altitudePath(), altitude) }) {
                EXPECT_TRUE(writeFileBytes(path,
                    BmpFixture { .width = width,
                        .height = height,
                        .bitsPerPixel = bitsPerPixel,
                        .pixels = pixels }
                        .bytes()));
            }
            EXPECT_EQ(run(), CheckRun::Outcome::Finished);
            return std::tuple(host.critical.lines(), host.unmatched.lines(), host.points());
        };

        const auto inPlace = runWithPixelsOf(24);
        const auto converted = runWithPixelsOf(32);

        EXPECT_EQ(std::get<0>(inPlace).size(), 2u + std::size_t(width * height))
            << "every pixel is undefined";
        EXPECT_EQ(inPlace, converted);
    }
}

TEST_F(CheckRunTest, FarCornerOfTheBitmapIsAccepted)
{
    useCleanMaps(4, 3);
    host.setRect("-5", "-5", "3", "2");

    EXPECT_EQ(run(), CheckRun::Outcome::Finished);
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(CheckRunTest, CancelStopsAfterTheRowAndRunsTheEndSteps)
{
    useCleanMaps(2, 5);
    host.setRect("-1", "0", "1", "4");
    host.spillEveryRow = true;
    host.onProcessEvents = [this](int rowsDone) {
        if (rowsDone == 2)
            host.cancel = true;
    };

    EXPECT_EQ(run(), CheckRun::Outcome::Cancelled);

    EXPECT_EQ(host.points(), Lines({ "-1,0,2", "-1,1,2" }));
    EXPECT_EQ(host.positions.back(), 25);
    EXPECT_EQ(host.merged, 2);
    EXPECT_EQ(host.courseAtMerge, RunCourse::ScanEnded);
    EXPECT_EQ(host.percentAtMerge, "");
    EXPECT_EQ(host.percent, "");
    EXPECT_EQ(host.course, RunCourse::Ended);
    EXPECT_EQ(host.resultsReplaced, true);
}

TEST_F(CheckRunTest, PointListReleasedDuringTheRunIsNotTouchedAgain)
{
    useCleanMaps(2, 4);
    host.setRect("-1", "0", "1", "3");
    host.onProcessEvents = [this](int rowsDone) {
        if (rowsDone == 1)
            host.errorPointList.reset();
    };

    EXPECT_EQ(run(), CheckRun::Outcome::Finished);

    EXPECT_EQ(host.critical.lineCount(), 2 + 4) << "the lists go on";
    EXPECT_EQ(host.resultsReplaced, true);
}

TEST_F(CheckRunTest, MergeFailureIsShownAndTheEndStepsFinish)
{
    useCleanMaps(2, 2);
    host.spillEveryRow = true;
    host.mergeError = "Cannot open temp_log2.txt";

    EXPECT_EQ(run(), CheckRun::Outcome::Finished);

    EXPECT_EQ(host.errors, std::vector<std::string>({ "Cannot open temp_log2.txt" }));
    EXPECT_EQ(host.course, RunCourse::Ended);
    EXPECT_EQ(host.resultsReplaced, true);
}

/** Errors that stop the run: shown, and the host can run again at once. */
struct StopCase
{
    const char *name;
    std::function<void(FakeCheckHost &, MapFixture &)> breakIt;
    const char *error; ///< the start of the shown text
    bool scanBegun;
};

class StoppingErrorTest : public CheckRunTest, public ::testing::WithParamInterface<StopCase>
{
};

TEST_P(StoppingErrorTest, IsShownAndLeavesTheHostAbleToRunAgain)
{
    const StopCase &c = GetParam();
    useCleanMaps(3, 4);
    host.setRect("-1", "0", "2", "3");
    host.errorPointList->append(7, 7, PointKind::Critical);
    c.breakIt(host, files);

    EXPECT_EQ(run(), CheckRun::Outcome::Stopped);

    ASSERT_EQ(host.errors.size(), 1u);
    EXPECT_TRUE(host.errors[0].starts_with(c.error)) << host.errors[0];
    EXPECT_EQ(host.unmatched.openUpdates, 0);
    EXPECT_EQ(host.critical.openUpdates, 0);
    EXPECT_EQ(host.course, RunCourse::Ended);
    EXPECT_EQ(host.resultsReplaced, c.scanBegun);
    EXPECT_EQ(host.points().empty(), false) << "a point was recorded in either case";
    EXPECT_EQ(host.percent, c.scanBegun ? "" : "untouched");

    files.writeTerrainDefinitions();
    useCleanMaps(3, 4);
    host.onProcessEvents = nullptr;
    host.spillError.clear();
    host.errors.clear();
    host.setRect("-1", "0", "2", "3");
    EXPECT_EQ(run(), CheckRun::Outcome::Finished);
    EXPECT_TRUE(host.errors.empty());
    EXPECT_EQ(host.points().size(), 4u);
}

INSTANTIATE_TEST_SUITE_P(Cases, StoppingErrorTest,
    ::testing::Values(StopCase { "BadCoordinateInValidation",
                          [](FakeCheckHost &h, MapFixture &) { h.coordinates[0] = "1 "; },
                          "'1 ' is not a valid integer value", false },
        StopCase { "BadCoordinateDuringScan",
            [](FakeCheckHost &h, MapFixture &) {
                h.onProcessEvents = [&h](int) { h.coordinates[2] = "abc"; };
            },
            "'abc' is not a valid integer value", true },
        StopCase { "Y2BecomesZero",
            [](FakeCheckHost &h, MapFixture &) {
                h.onProcessEvents = [&h](int) { h.coordinates[3] = "0"; };
            },
            "Division by zero", true },
        StopCase { "BitmapGone",
            [](FakeCheckHost &, MapFixture &f) { std::filesystem::remove(f.altitudePath()); },
            "Cannot load", false },
        StopCase { "BitmapUnreadable",
            [](FakeCheckHost &, MapFixture &f) { f.writeFile("terrain.bmp", "BM not really"); },
            "Cannot load", false },
        StopCase { "DefinitionsUnparsable",
            [](FakeCheckHost &, MapFixture &f) {
                f.writeFile("Terrain.xml", "<Terrains><Terrain");
            },
            "Cannot load", false },
        StopCase { "BitmapCutShortDuringScan",
            [](FakeCheckHost &h, MapFixture &f) {
                // Rows this wide are read two at a time: row 2 is read after row 1's events.
                f.writeCleanMaps(40000, 4);
                h.onProcessEvents
                    = [&f](int) { std::filesystem::resize_file(f.terrainPath(), 1000); };
            },
            "Cannot load", true },
        StopCase { "SpillFails",
            [](FakeCheckHost &h, MapFixture &) { h.spillError = "Cannot create temp_log1.txt"; },
            "Cannot create temp_log1.txt", true }),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
