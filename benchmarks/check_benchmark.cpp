#include "CliHost.h"
#include "MapMaker.h"

#include "check/CheckRun.h"
#include "check/ErrorPointList.h"
#include "check/ReportList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <optional>

using namespace mapvet;

namespace {

const QString MapsFolder = QStringLiteral(MAPVET_BENCH_MAPS_DIR);

/** The largest preset's maps, made once into the build folder. */
void ensureLargeMaps()
{
    if (!QFileInfo::exists(MapsFolder + "/altitude.bmp")) {
        std::fprintf(
            stderr, "Writing the 7168 x 4096 benchmark maps to %s ...\n", qPrintable(MapsFolder));
        bench::makeLargeMaps(MapsFolder);
    }
}

/** A figure of /proc/self/status in bytes ("VmRSS", "VmHWM"), where the system has one. */
std::optional<double> processMemory(const QByteArray &field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return std::nullopt;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').first().toDouble() * 1024.0;
    }
    return std::nullopt;
}

/** Lets the peak figure start again from the present size (Linux). */
void resetPeakMemory()
{
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    if (clearRefs.open(QIODevice::WriteOnly))
        clearRefs.write("5");
}

/** The checker's host with the window's storage: both lists and the points in memory. */
class InMemoryHost : public CliHost
{
public:
    using CliHost::CliHost;

    ReportSink &unmatchedList() override { return unmatched; }
    ReportSink &criticalList() override { return critical; }
    ErrorPointList *errorPoints() override { return &points; }
    void appendUnmatchedLine(std::string_view line) override { unmatched.appendText(line); }

    ReportList unmatched;
    ReportList critical;
    ErrorPointList points;
};

CheckRequest largeMapRequest(const char *definitions)
{
    CheckRequest request;
    request.terrainPath = MapsFolder + "/terrain.bmp";
    request.altitudePath = MapsFolder + "/altitude.bmp";
    request.definitionsFolder = MapsFolder + '/' + definitions;
    request.checkGroups = true;
    return request;
}

/** The whole run on the largest map into the window's storage, without a process around it. */
void checkIntoMemory(benchmark::State &state, const char *definitions)
{
    ensureLargeMaps();
    for (auto _ : state) {
        state.PauseTiming();
        const double before = processMemory("VmRSS").value_or(0);
        resetPeakMemory();
        auto host = std::make_unique<InMemoryHost>(largeMapRequest(definitions));
        CheckRun run(*host);
        state.ResumeTiming();

        run.run();

        state.PauseTiming();
        if (run.outcome() != CheckRun::Outcome::Finished)
            state.SkipWithError("the check did not finish");
        const double lines = double(host->critical.lineCount() + host->unmatched.lineCount());
        state.counters["pixels"] = double(run.pixelsChecked());
        state.counters["report_lines"] = lines;
        // After the run the bitmaps are released: what stays is the lists and the points.
        if (const auto held = processMemory("VmRSS"))
            state.counters["held_bytes_per_line"] = (*held - before) / std::max(lines, 1.0);
        if (const auto peak = processMemory("VmHWM"))
            state.counters["peak_MB_above_start"] = (*peak - before) / 1e6;
        host.reset();
        state.ResumeTiming();
    }
}

void BM_CheckCleanMapIntoMemory(benchmark::State &state)
{
    checkIntoMemory(state, "definitions");
}

void BM_CheckAllCriticalIntoMemory(benchmark::State &state)
{
    checkIntoMemory(state, "nothing");
}

BENCHMARK(BM_CheckCleanMapIntoMemory)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_CheckAllCriticalIntoMemory)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
