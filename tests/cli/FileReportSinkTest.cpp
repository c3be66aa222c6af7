#include "FileReportSink.h"
#include "TestFolder.h"

#include "check/ReportCatalog.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <limits>

using namespace mapvet;

namespace {

/** A run of equal pixels given to appendReports in one call. */
struct RunCase
{
    const char *name;
    std::int32_t from;
    std::int32_t to;
    std::int32_t y;
    bool wrongZ;
    bool plain;
};

class FileReportSinkRunTest : public ::testing::TestWithParam<RunCase>
{
protected:
    /** What a sink writes to a log when fill() is given it. */
    template <typename Fill> std::string logOf(const char *name, Fill fill)
    {
        const std::filesystem::path path = m_dir / name;
        FileReportSink sink(path);
        sink.clear();
        fill(sink);
        sink.finish();
        sink.commit();
        return mapvet::test::readFileBytes(path);
    }

    mapvet::test::TestFolder m_dir;
};

// A run's lines share their text after the column; they must still be the lines that the
// pixels would give one by one, whatever the run's length, columns and endings.
TEST_P(FileReportSinkRunTest, WritesTheLinesOfEachPixelInTurn)
{
    const RunCase &run = GetParam();
    const auto catalogue = ReportCatalog::create();
    const ReportedPair &pair = catalogue->add(-1, "???", 0x009900, "mountain");

    const std::string together = logOf("together.txt", [&](FileReportSink &sink) {
        sink.appendReports(run.from, run.to, run.y, pair, run.wrongZ, run.plain);
        EXPECT_EQ(sink.reportCount(),
            (std::int64_t(run.to) - run.from + 1) * (int(run.wrongZ) + int(run.plain)));
    });
    const std::string oneByOne = logOf("one-by-one.txt", [&](FileReportSink &sink) {
        for (std::int64_t x = run.from; x <= run.to; ++x) {
            if (run.wrongZ)
                sink.appendReport(std::int32_t(x), run.y, pair, true);
            if (run.plain)
                sink.appendReport(std::int32_t(x), run.y, pair, false);
        }
    });
    EXPECT_EQ(together, oneByOne);
    EXPECT_FALSE(together.empty());
}

constexpr std::int32_t MaxColumn = std::numeric_limits<std::int32_t>::max();

INSTANTIATE_TEST_SUITE_P(Runs, FileReportSinkRunTest,
    ::testing::Values(RunCase { "ShortPlain", 7, 9, 3, false, true },
        RunCase { "LongPlainLeftOfTheBitmap", -12, -1, 5, false, true },
        RunCase { "LongWrongZAndPlainAcrossADigit", 95, 104, 0, true, true },
        RunCase { "LongWrongZOnANegativeRow", 0, 5, -3, true, false },
        RunCase { "UpToTheLargestColumn", MaxColumn - 6, MaxColumn, 4095, true, true }),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
