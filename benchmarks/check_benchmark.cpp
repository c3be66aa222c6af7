#include "CliHost.h"
#include "MapMaker.h"

#include "check/CheckRun.h"
#include "check/ErrorPointList.h"
#include "check/ReportList.h"
#include "support/PathText.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <sys/resource.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <optional>

using namespace mapvet;

namespace {

const QString MapsFolder = QStringLiteral(MAPVET_BENCH_MAPS_DIR);

/** The largest preset's maps, made once into the build folder. */
void ensureLargeMaps()
{
    if (!QFileInfo::exists(MapsFolder + QStringLiteral("/altitude.bmp"))) {
        std::fprintf(
            stderr, "Writing the 7168 x 4096 benchmark maps to %s ...\n", qPrintable(MapsFolder));
        bench::makeLargeMaps(MapsFolder);
    }
}

/** The random-colour map of the largest preset's size, made once into the build folder. */
QString randomMaps()
{
    const QString folder = MapsFolder + QStringLiteral("/random");
    if (!QFileInfo::exists(folder + QStringLiteral("/altitude.bmp"))) {
        std::fprintf(stderr, "Writing the random-colour maps to %s ...\n", qPrintable(folder));
        bench::makeRandomMaps(folder);
    }
    return folder;
}

/** A 1024 x 1024 random map with a million definition entries per file, made once. */
QString manyDefinitions()
{
    const QString folder = MapsFolder + QStringLiteral("/many-definitions");
    if (!QFileInfo::exists(folder + QStringLiteral("/definitions/Altitude.xml"))) {
        std::fprintf(stderr, "Writing a million definitions to %s ...\n", qPrintable(folder));
        bench::makeManyDefinitions(folder);
    }
    return folder;
}

/** User plus system CPU time of this process, in seconds. */
double cpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval &t) { return double(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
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

    ReportList unmatched;
    ReportList critical;
    ErrorPointList points;
};

CheckRequest mapRequest(const QString &maps, const QString &definitions)
{
    CheckRequest request;
    request.terrainPath = pathFromText(maps + QStringLiteral("/terrain.bmp"));
    request.altitudePath = pathFromText(maps + QStringLiteral("/altitude.bmp"));
    request.definitionsFolder = pathFromText(maps + QLatin1Char('/') + definitions);
    request.checkGroups = true;
    return request;
}

/** The whole run on the largest map into the window's storage, without a process around it. */
void checkIntoMemory(benchmark::State &state, const QString &maps, const char *definitions)
{
    for (auto _ : state) {
        state.PauseTiming();
        const double before = processMemory("VmRSS").value_or(0);
        resetPeakMemory();
        auto host
            = std::make_unique<InMemoryHost>(mapRequest(maps, QString::fromUtf8(definitions)));
        CheckRun run(*host);
        const double cpuBefore = cpuSeconds();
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
        state.counters["cpu_s"] = cpuSeconds() - cpuBefore;
        host.reset();
        state.ResumeTiming();
    }
}

void BM_CheckCleanMapIntoMemory(benchmark::State &state)
{
    ensureLargeMaps();
    checkIntoMemory(state, MapsFolder, "definitions");
}

void BM_CheckAllCriticalIntoMemory(benchmark::State &state)
{
    ensureLargeMaps();
    checkIntoMemory(state, MapsFolder, "nothing");
}

/** Every pixel critical, nearly each with a colour pair of its own. */
void BM_CheckRandomColoursIntoMemory(benchmark::State &state)
{
    checkIntoMemory(state, randomMaps(), "definitions");
}

/** Loads the definitions the way a run does, and counts nothing else. */
class SilentDefinitionsHost : public DefinitionsHost
{
public:
    explicit SilentDefinitionsHost(const QString &folder)
        : m_folder(pathFromText(folder))
    {
    }
    std::filesystem::path definitionsFolder() override { return m_folder; }
    void showMessage(const Message &message) override
    {
        std::fprintf(stderr, "%s\n", englishText(message).c_str());
    }

private:
    std::filesystem::path m_folder;
};

/** Wall and CPU seconds of something measured. */
struct Seconds
{
    double wall = 0;
    double cpu = 0;
};

template <typename Work> Seconds timed(Work work)
{
    QElapsedTimer clock;
    clock.start();
    const double cpuBefore = cpuSeconds();
    work();
    return { clock.nsecsElapsed() / 1e9, cpuSeconds() - cpuBefore };
}

/** Loading the definitions of a folder as a run loads them; nothing else (not their release). */
Seconds definitionsLoad(const QString &folder)
{
    SilentDefinitionsHost definitionsHost(folder);
    DefinitionTables tables;
    return timed([&] { LoadDefinitions(definitionsHost, tables); });
}

/**
 * A million entries in each definitions file and a 1024 x 1024 map of random colours: the
 * whole run (loading, checking, releasing) against the loading of its definitions alone.
 * check_over_load is the run's time over the loading time, in wall time and, less disturbed
 * by other work on the machine, in CPU time; each repetition measures both, and the median
 * row gives the figures to quote.
 */
void BM_CheckWithAMillionDefinitions(benchmark::State &state)
{
    const QString maps = manyDefinitions();
    for (auto _ : state) {
        const Seconds load = definitionsLoad(maps + QStringLiteral("/definitions"));

        auto host = std::make_unique<InMemoryHost>(mapRequest(maps, QStringLiteral("definitions")));
        CheckRun run(*host);
        const Seconds whole = timed([&] { run.run(); });
        if (run.outcome() != CheckRun::Outcome::Finished)
            state.SkipWithError("the check did not finish");
        state.counters["load_s"] = load.wall;
        state.counters["run_s"] = whole.wall;
        state.counters["check_over_load"] = whole.wall / load.wall;
        state.counters["load_cpu_s"] = load.cpu;
        state.counters["run_cpu_s"] = whole.cpu;
        state.counters["check_over_load_cpu"] = whole.cpu / load.cpu;
        state.counters["report_lines"]
            = double(host->critical.lineCount() + host->unmatched.lineCount());
    }
}

BENCHMARK(BM_CheckCleanMapIntoMemory)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_CheckAllCriticalIntoMemory)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->UseRealTime();
BENCHMARK(BM_CheckRandomColoursIntoMemory)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();
BENCHMARK(BM_CheckWithAMillionDefinitions)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
