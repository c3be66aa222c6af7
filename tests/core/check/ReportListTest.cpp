#include "check/ReportList.h"
#include "check/ReportCatalog.h"
#include "definitions/DefinitionIndex.h"
#include "definitions/Definitions.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace mapvet;

namespace {

/** Records what the list told it, as "cleared" and "first+count". */
class RecordingObserver : public ReportList::Observer
{
public:
    void listCleared() override { events.push_back("cleared"); }
    void linesAppended(std::ptrdiff_t first, std::ptrdiff_t count) override
    {
        events.push_back(std::to_string(first) + "+" + std::to_string(count));
    }

    std::vector<std::string> events;
};

class ReportListTest : public ::testing::Test
{
protected:
    void SetUp() override { list.setObserver(&observer); }

    std::shared_ptr<ReportCatalog> catalogue = ReportCatalog::create();
    const ReportedPair &pair = catalogue->add(0xFF, "???", 0x009900, "mountain");
    ReportList list;
    RecordingObserver observer;
};

TEST_F(ReportListTest, MakesEachLineOnDemand)
{
    list.appendText("Format");
    list.appendReport(12, 34, pair, true);
    list.appendReport(-1, 5, pair, false);

    ASSERT_EQ(list.lineCount(), 3);
    EXPECT_EQ(list.line(0), "Format");
    EXPECT_EQ(list.line(1), "12, 34 - (255,0,0 ???) - (0,153,0 mountain) - Wrong Z 35");
    EXPECT_EQ(list.line(2), "-1, 5 - (255,0,0 ???) - (0,153,0 mountain)");
}

TEST_F(ReportListTest, KeepsTheTextsAfterTheRunDroppedItsCatalogue)
{
    list.appendReport(1, 2, pair, false);
    std::weak_ptr<ReportCatalog> watch = catalogue;
    catalogue.reset();

    EXPECT_FALSE(watch.expired());
    EXPECT_EQ(list.line(0), "1, 2 - (255,0,0 ???) - (0,153,0 mountain)");

    list.clear();
    EXPECT_TRUE(watch.expired()) << "clearing lets the catalogue go";
}

TEST_F(ReportListTest, TakesPairsOfAnotherCatalogueWithoutMixingThemUp)
{
    auto other = ReportCatalog::create();
    const ReportedPair &otherPair = other->add(1, "water", 2, "land");
    ASSERT_EQ(otherPair.index, pair.index);

    list.appendReport(1, 1, pair, false);
    list.appendReport(2, 2, otherPair, false);

    EXPECT_EQ(list.line(0), "1, 1 - (255,0,0 ???) - (0,153,0 mountain)");
    EXPECT_EQ(list.line(1), "2, 2 - (1,0,0 water) - (2,0,0 land)");

    list.clear();
    list.appendReport(3, 3, otherPair, true);
    EXPECT_EQ(list.line(0), "3, 3 - (1,0,0 water) - (2,0,0 land) - Wrong Z 35");
}

TEST_F(ReportListTest, TellsTheObserverOncePerUpdate)
{
    list.appendText("outside an update");
    list.beginUpdate();
    list.appendReport(1, 1, pair, false);
    list.appendReport(2, 1, pair, true);
    list.endUpdate();
    list.beginUpdate();
    list.endUpdate();
    list.clear();

    EXPECT_EQ(observer.events, std::vector<std::string>({ "0+1", "1+2", "cleared" }));
}

TEST_F(ReportListTest, ClearInsideAnUpdateReportsTheLinesAfterIt)
{
    list.appendText("old");
    list.beginUpdate();
    list.clear();
    list.appendText("new");
    list.endUpdate();

    EXPECT_EQ(observer.events, std::vector<std::string>({ "0+1", "cleared", "0+1" }));
    EXPECT_EQ(list.line(0), "new");
}

TEST_F(ReportListTest, HoldsLinesAcrossManyStorageChunks)
{
    list.beginUpdate();
    for (int i = 0; i < 200000; ++i)
        list.appendReport(i, -i, pair, i % 3 == 0);
    list.endUpdate();

    ASSERT_EQ(list.lineCount(), 200000);
    EXPECT_EQ(list.line(131072), "131072, -131072 - (255,0,0 ???) - (0,153,0 mountain)");
    EXPECT_EQ(
        list.line(199998), "199998, -199998 - (255,0,0 ???) - (0,153,0 mountain) - Wrong Z 35");
}

TEST_F(ReportListTest, WritesTheLinesOfRunsAsItGivesThemOneByOne)
{
    // Runs across every change in the number of digits, of negative x, of both endings, of
    // two pairs in turn, broken by texts and by a row change.
    const auto other = catalogue->add(0xFF00, "water", 0xFF, "land");
    list.appendText("header");
    list.appendReports(0, 1005, 7, pair, false, true);
    list.appendReports(1006, 1010, 8, pair, false, true);
    list.appendReports(-12, 3, 99, other, true, false);
    list.appendReports(8, 12, 9, pair, true, true);
    list.appendText("9");
    list.appendReport(10, 9, pair, false);
    list.appendReport(11, 9, other, false);
    list.appendReport(12, 9, pair, false);
    list.appendReports(2147483645, 2147483647, 0, pair, false, true);

    std::string expected;
    for (std::ptrdiff_t i = 0; i < list.lineCount(); ++i)
        expected += list.line(i) + "\r\n";
    // Small blocks, so that runs also continue across calls.
    std::string written;
    for (std::ptrdiff_t i = 0; i < list.lineCount();) {
        char block[200];
        char *out = block;
        i = list.writeLines(i, out, block + sizeof block, "\r\n");
        written.append(block, out);
    }
    const auto differ
        = std::mismatch(written.begin(), written.end(), expected.begin(), expected.end());
    EXPECT_TRUE(written == expected)
        << "first difference at byte " << (differ.first - written.begin()) << " of "
        << written.size();
}

/** A run of equal pixels appended in one call: which lines each pixel gets, in an update or not. */
struct RunCase
{
    const char *name;
    bool wrongZ;
    bool plain;
    bool inUpdate;
};

class ReportRunTest : public ::testing::TestWithParam<RunCase>
{
};

TEST_P(ReportRunTest, GivesTheLinesAndNoticesOfOneAppendPerLine)
{
    const RunCase &c = GetParam();
    auto catalogue = ReportCatalog::create();
    const ReportedPair &pair = catalogue->add(0xFF, "???", 0x009900, "mountain");
    auto other = ReportCatalog::create();
    const ReportedPair &otherPair = other->add(1, "water", 2, "land");
    const auto fill = [&](ReportSink &sink, bool inRuns) {
        if (c.inUpdate)
            sink.beginUpdate();
        sink.appendText("header");
        // A run of the list's catalogue, one of another catalogue (kept as text), and one
        // of the first again.
        const auto run = [&](std::int32_t from, std::int32_t to, const ReportedPair &of) {
            if (inRuns) {
                sink.appendReports(from, to, 9, of, c.wrongZ, c.plain);
                return;
            }
            for (std::int32_t x = from; x <= to; ++x) {
                if (c.wrongZ)
                    sink.appendReport(x, 9, of, true);
                if (c.plain)
                    sink.appendReport(x, 9, of, false);
            }
        };
        run(-2, 1, pair);
        run(5, 6, otherPair);
        run(7, 7, pair);
        if (c.inUpdate)
            sink.endUpdate();
    };
    ReportList single;
    RecordingObserver singleNotices;
    single.setObserver(&singleNotices);
    fill(single, false);
    ReportList runs;
    RecordingObserver runNotices;
    runs.setObserver(&runNotices);
    fill(runs, true);

    const int perPixel = int(c.wrongZ) + int(c.plain);
    ASSERT_EQ(runs.lineCount(), 1 + 7 * perPixel);
    ASSERT_EQ(runs.lineCount(), single.lineCount());
    // The header is no report; the other catalogue's lines, kept as text, are.
    EXPECT_EQ(runs.reportCount(), 7 * perPixel);
    EXPECT_EQ(single.reportCount(), 7 * perPixel);
    for (std::ptrdiff_t i = 0; i < runs.lineCount(); ++i)
        EXPECT_EQ(runs.line(i), single.line(i)) << "line " << i;
    EXPECT_EQ(runNotices.events, singleNotices.events);
    EXPECT_EQ(runs.line(1),
        c.wrongZ ? "-2, 9 - (255,0,0 ???) - (0,153,0 mountain) - Wrong Z 35"
                 : "-2, 9 - (255,0,0 ???) - (0,153,0 mountain)");
    EXPECT_EQ(runs.line(1 + 4 * perPixel).substr(0, 22), "5, 9 - (1,0,0 water) -");
}

INSTANTIATE_TEST_SUITE_P(Cases, ReportRunTest,
    ::testing::Values(RunCase { "WrongZAndCritical", true, true, true },
        RunCase { "WrongZOnly", true, false, true }, RunCase { "PlainOnly", false, true, true },
        RunCase { "OutsideAnUpdate", true, true, false }),
    [](const auto &info) { return std::string(info.param.name); });

/** A pixel report of a pair that the catalogue had no room for, and the line it must give. */
struct MomentaryCase
{
    const char *name;
    std::int32_t x;
    std::int32_t y;
    std::int32_t terrain;
    std::int32_t altitude;
    bool wrongZ;
    const char *line;
};

/**
 * A catalogue with no room (limit 0), so every pair is made for the moment: the list must
 * keep such lines by their colours, or by their text where those do not fit a record.
 */
class MomentaryPairTest : public ::testing::TestWithParam<MomentaryCase>
{
protected:
    static DefinitionTables tables()
    {
        DefinitionTables made { std::make_unique<THashTable>(256),
            std::make_unique<THashTable>(256), {} };
        made.TerrainTable->Insert(ColourKey(0xFFFFFF), "other");
        made.AltitudeTable->Insert(ColourKey(0x009900), "mountain");
        return made;
    }

    std::shared_ptr<ReportCatalog> catalogue
        = ReportCatalog::create(std::make_shared<const DefinitionIndex>(tables()), 0);
};

TEST_P(MomentaryPairTest, GivesTheLineOfThePairsColours)
{
    const MomentaryCase &c = GetParam();
    ReportList list;
    ReportedPair pair;
    catalogue->describe(c.terrain, c.altitude, pair);
    ASSERT_EQ(pair.index, ReportedPair::Uncatalogued);

    list.appendReport(c.x, c.y, pair, c.wrongZ);
    // The pair made for the moment is made again for the next pixel.
    catalogue->describe(1, 2, pair);
    catalogue.reset();

    EXPECT_EQ(list.line(0), c.line);
}

INSTANTIATE_TEST_SUITE_P(Cases, MomentaryPairTest,
    ::testing::Values(MomentaryCase { "Plain", 12, 34, 0x123456, 0x654321, false,
                          "12, 34 - (86,52,18 ???) - (33,67,101 ???)" },
        MomentaryCase { "WrongZ", 0, 0, 0xFFFFFF, 0x009900, true,
            "0, 0 - (255,255,255 other) - (0,153,0 mountain) - Wrong Z 35" },
        MomentaryCase { "LargestPacked", 4194303, 4194303, 0xFFFFFF, 0, false,
            "4194303, 4194303 - (255,255,255 other) - (0,0,0 ???)" },
        MomentaryCase { "MixedPositionBits", 0x2AAAAA, 0x155555, 0xABCDEF, 0xFEDCBA, true,
            "2796202, 1398101 - (239,205,171 ???) - (186,220,254 ???) - Wrong Z 35" },
        MomentaryCase {
            "TooWideKeepsText", 4194304, 1, 1, 2, false, "4194304, 1 - (1,0,0 ???) - (2,0,0 ???)" },
        MomentaryCase { "NegativeKeepsText", -1, 5, -1, -1, false,
            "-1, 5 - (255,255,255 ???) - (255,255,255 ???)" },
        MomentaryCase { "WideColourKeepsText", 3, 4, 0x1000000, 0x009900, false,
            "3, 4 - (0,0,0 ???) - (0,153,0 mountain)" }),
    [](const auto &info) { return std::string(info.param.name); });

TEST(MomentaryPairWithoutNames, KeepsItsText)
{
    // A catalogue without the run's definitions cannot make the text again.
    const auto catalogue = ReportCatalog::create(nullptr, 0);
    ReportedPair pair;
    pair.catalogue = catalogue.get();
    pair.index = ReportedPair::Uncatalogued;
    pair.terrainColour = 1;
    pair.altitudeColour = 2;
    pair.text = " - (1,0,0 x) - (2,0,0 y";
    ReportList list;

    list.appendReport(5, 6, pair, false);
    pair.text.clear();

    EXPECT_EQ(list.line(0), "5, 6 - (1,0,0 x) - (2,0,0 y)");
}

} // namespace
