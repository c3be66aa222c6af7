#include "check/CheckLogs.h"
#include "check/ReportCatalog.h"
#include "check/ReportList.h"
#include "support/PathText.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

using namespace mapvet;

namespace {

/** One report line per pixel of the largest preset's map: 7168 × 4096. */
constexpr std::int32_t Width = 7168;
constexpr std::int32_t Height = 4096;

/** A list of rows × Width report lines, as the run fills a list for an all-faulty map. */
void fill(ReportList &list, const ReportedPair &pair, std::int32_t rows)
{
    for (std::int32_t y = 0; y < rows; ++y) {
        list.beginUpdate();
        list.appendReports(0, Width - 1, y, pair, false, true);
        list.endUpdate();
    }
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

/** Seconds that mapvet-baselines takes to write bytes in 1 MB blocks over path. */
double writeBound(const QString &path, qint64 bytes)
{
    QElapsedTimer clock;
    clock.start();
    QProcess bound;
    bound.start(QStringLiteral(MAPVET_BINARY_DIR "/mapvet-baselines"),
        { QStringLiteral("write"), path, QString::number(bytes) });
    if (!bound.waitForFinished(-1) || bound.exitCode() != 0)
        return 0;
    return clock.nsecsElapsed() / 1e9;
}

/**
 * Writes out everything written to the folder's file system and waits for it, so that a
 * timed run starts with nothing of the run before it still dirty or being written out: each
 * pays the disk writes of its own bytes only as far as the kernel makes it, never for the
 * other's.
 */
void settle(const QString &folder)
{
    const int fd
        = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::syncfs(fd);
        ::close(fd);
    }
}

/**
 * Times the case (its seconds become the iteration's time) alternating with the write bound
 * of the bytes it wrote, in the same folder and replacing a file of that size, and reports
 * the medians and their ratio. Each timed run starts on a settled file system.
 */
template <typename Case>
void againstWriteBound(benchmark::State &state, const QString &folder, Case &&timedCase)
{
    std::vector<double> caseSeconds;
    std::vector<double> boundSeconds;
    const QString boundPath = folder + QStringLiteral("/bound_log.txt");
    qint64 bytes = 0;
    for (auto _ : state) {
        settle(folder);
        QElapsedTimer clock;
        clock.start();
        bytes = timedCase();
        caseSeconds.push_back(clock.nsecsElapsed() / 1e9);
        state.SetIterationTime(caseSeconds.back());
        settle(folder);
        boundSeconds.push_back(writeBound(boundPath, bytes));
    }
    const double caseMedian = median(caseSeconds);
    const double boundMedian = median(boundSeconds);
    state.counters["MB"] = double(bytes) / 1e6;
    state.counters["median s"] = caseMedian;
    state.counters["bound median s"] = boundMedian;
    state.counters["ratio"] = boundMedian > 0 ? caseMedian / boundMedian : 0;
}

/** "Save log" of a critical list holding a line for every pixel of the map (target: 3). */
void BM_SaveLogOfTheLargestMap(benchmark::State &state)
{
    QTemporaryDir folder;
    const CheckLogs logs(pathFromText(folder.path()));
    const auto catalogue = ReportCatalog::create();
    ReportList list;
    fill(list, catalogue->add(0xFF, "???", 0x009900, "mountain"), Height);
    logs.saveCriticalLog(list); // the case replaces a log of its size, as the bound does
    againstWriteBound(state, folder.path(), [&] {
        logs.saveCriticalLog(list);
        return std::int64_t(std::filesystem::file_size(logs.criticalLogPath()));
    });
}

/**
 * A run's spills of every row of unmatched pixels, then the merge of all temporary logs
 * (target: 2).
 */
void BM_SpillAndMergeOfTheLargestMap(benchmark::State &state)
{
    QTemporaryDir folder;
    const CheckLogs logs(pathFromText(folder.path()));
    const auto catalogue = ReportCatalog::create();
    const ReportedPair &pair = catalogue->add(0xC80000, "water", 0x00FF00, "land");
    // The parts of each run's time: filling the list as the scan does, spilling, merging.
    std::vector<double> fillSeconds;
    std::vector<double> spillSeconds;
    std::vector<double> mergeSeconds;
    againstWriteBound(state, folder.path(), [&] {
        ReportList list;
        int spillCount = 0;
        QElapsedTimer clock;
        qint64 fillNs = 0;
        qint64 spillNs = 0;
        for (std::int32_t y = 0; y < Height; ++y) {
            clock.start();
            fill(list, pair, 1);
            fillNs += clock.nsecsElapsed();
            clock.start();
            logs.spill(list, spillCount);
            spillNs += clock.nsecsElapsed();
        }
        clock.start();
        logs.merge(spillCount, list, [](int) { return true; });
        mergeSeconds.push_back(clock.nsecsElapsed() / 1e9);
        fillSeconds.push_back(fillNs / 1e9);
        spillSeconds.push_back(spillNs / 1e9);
        state.counters["temporary logs"] = spillCount;
        return std::int64_t(std::filesystem::file_size(logs.unmatchedLogPath()));
    });
    state.counters["fill median s"] = median(fillSeconds);
    state.counters["spill median s"] = median(spillSeconds);
    state.counters["merge median s"] = median(mergeSeconds);
}

} // namespace

BENCHMARK(BM_SaveLogOfTheLargestMap)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_SpillAndMergeOfTheLargestMap)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);

BENCHMARK_MAIN();
