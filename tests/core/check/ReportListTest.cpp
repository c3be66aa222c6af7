#include "check/ReportList.h"
#include "check/ReportCatalog.h"

#include <gtest/gtest.h>

using namespace mapvet;

namespace {

/** Records what the list told it, as "cleared" and "first+count". */
class RecordingObserver : public ReportList::Observer
{
public:
    void listCleared() override { events.push_back("cleared"); }
    void linesAppended(qsizetype first, qsizetype count) override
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

} // namespace
