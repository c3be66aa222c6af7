#include "check/CheckLogs.h"
#include "check/ReportCatalog.h"
#include "check/ReportList.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

using namespace mapvet;

namespace {

/** One report line per pixel of the largest preset's map: 7168 × 4096. */
constexpr std::int32_t Width = 7168;
constexpr std::int32_t Height = 4096;

/** A list of rows × Width report lines, as the run fills a list for an all-faulty map. */
void fill(ReportList &list, const ReportedPair &pair, std::int32_t rows)
{
    for (std::int32_t y = 0; y < rows; ++y) {
        for (std::int32_t x = 0; x < Width; ++x)
            list.appendReport(x, y, pair, false);
    }
}

void reportThroughput(benchmark::State &state, std::int64_t lines, std::int64_t bytes)
{
    state.counters["lines/s"] = benchmark::Counter(double(lines), benchmark::Counter::kIsRate);
    state.counters["MB/s"] = benchmark::Counter(double(bytes) / 1e6, benchmark::Counter::kIsRate);
}

/** "Save log" of a critical list holding a line for every pixel of the map. */
void BM_SaveLogOfTheLargestMap(benchmark::State &state)
{
    QTemporaryDir folder;
    const CheckLogs logs(folder.path());
    const auto catalogue = ReportCatalog::create();
    ReportList list;
    fill(list, catalogue->add(0xFF, "???", 0x009900, "mountain"), Height);
    for (auto _ : state)
        logs.saveCriticalLog(list);
    const std::int64_t bytes = QFileInfo(logs.criticalLogPath()).size();
    reportThroughput(
        state, std::int64_t(state.iterations()) * list.lineCount(), state.iterations() * bytes);
}

/** A run's spills of every row of unmatched pixels, then the merge of all temporary logs. */
void BM_SpillAndMergeOfTheLargestMap(benchmark::State &state)
{
    QTemporaryDir folder;
    const CheckLogs logs(folder.path());
    const auto catalogue = ReportCatalog::create();
    const ReportedPair &pair = catalogue->add(0xC80000, "water", 0x00FF00, "land");
    std::int64_t bytes = 0;
    for (auto _ : state) {
        ReportList list;
        int spillCount = 0;
        for (std::int32_t y = 0; y < Height; ++y) {
            fill(list, pair, 1);
            logs.spill(list, spillCount);
        }
        logs.merge(spillCount, list, [](int) { return true; });
        bytes = QFileInfo(logs.unmatchedLogPath()).size();
        state.counters["temporary logs"] = spillCount;
    }
    reportThroughput(
        state, std::int64_t(state.iterations()) * Width * Height, state.iterations() * bytes);
}

} // namespace

BENCHMARK(BM_SaveLogOfTheLargestMap)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_SpillAndMergeOfTheLargestMap)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

BENCHMARK_MAIN();
