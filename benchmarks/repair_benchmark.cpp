#include "CliHost.h"
#include "MapMaker.h"
#include "SummaryOutput.h"

#include "check/CheckRun.h"
#include "check/RunSummary.h"
#include "check/SummaryJson.h"
#include "files/ReplacingFile.h"
#include "repair/ColourReplacement.h"
#include "repair/ColourSuggestions.h"
#include "support/PathText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>

using namespace mapvet;

namespace {

const QString MapsFolder = QStringLiteral(MAPVET_BENCH_MAPS_DIR "/strays");
/** Distinct undefined colours on the map, and colours of each definitions file. */
constexpr int StrayCount = 1000;

/** The largest preset's map with its stray shades, made once into the build folder. */
void ensureStrayMaps()
{
    if (!QFileInfo::exists(MapsFolder + QStringLiteral("/altitude.bmp"))) {
        std::fprintf(
            stderr, "Writing the 7168 x 4096 stray-shade maps to %s ...\n", qPrintable(MapsFolder));
        bench::makeStrayMaps(MapsFolder, StrayCount);
    }
}

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

/**
 * The headless check of the map (logs written as mapvet-check writes them); then what the
 * suggestions add to its summary table and to its JSON, as shares of the check's time measured
 * in the same iteration, and the time of the nearest-colour searches alone.
 */
void BM_SuggestionsAgainstTheCheck(benchmark::State &state)
{
    ensureStrayMaps();
    QTemporaryDir out;
    for (auto _ : state) {
        CheckRequest request;
        request.terrainPath = pathFromText(MapsFolder + QStringLiteral("/terrain.bmp"));
        request.altitudePath = pathFromText(MapsFolder + QStringLiteral("/altitude.bmp"));
        request.definitionsFolder = pathFromText(MapsFolder + QStringLiteral("/definitions"));
        request.checkGroups = true;
        request.outputFolder = pathFromText(out.path());
        CliHost host(request);
        CheckRun run(host);
        auto start = std::chrono::steady_clock::now();
        run.run();
        host.criticalLog().finish();
        host.unmatchedLog().finish();
        const std::vector<SummaryRow> rows = host.summary().rows();
        const double check = secondsSince(start);

        const RunDefinitions *definitions = host.summary().definitions().get();
        // What --summary and --summary=json add: each output with suggestions against the same
        // output without.
        const auto extraSeconds = [&](auto output) {
            auto from = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(output(rows, nullptr));
            const double without = secondsSince(from);
            from = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(output(rows, definitions));
            return secondsSince(from) - without;
        };
        const double table = extraSeconds(summaryTable);
        const double json = extraSeconds([](const auto &rows, const RunDefinitions *definitions) {
            std::size_t bytes = 0;
            SummaryJsonWriter writer(
                [&bytes](std::string_view piece) { bytes += piece.size(); }, definitions);
            for (const SummaryRow &row : rows)
                writer.addOffence(row);
            writer.finish({});
            return bytes;
        });
        start = std::chrono::steady_clock::now();
        for (const SummaryRow &row : rows)
            benchmark::DoNotOptimize(suggestionsFor(row, *definitions));
        const double nearest = secondsSince(start);

        if (run.outcome() != CheckRun::Outcome::Finished)
            state.SkipWithError("the check did not finish");
        state.counters["summary_rows"] = double(rows.size());
        state.counters["terrain_definitions"] = double(definitions->terrain().size());
        state.counters["check_ms"] = check * 1e3;
        state.counters["nearest_ms"] = nearest * 1e3;
        state.counters["table_share_%"] = table / check * 100;
        state.counters["json_share_%"] = json / check * 100;
    }
}

/** Reads a file and writes it again through a ReplacingFile: what any repaired copy costs. */
void copyFile(const QString &source, const QString &target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        throw FileError(messageBecause(MessageKind::CannotRead, { source.toStdString() },
            { MessageKind::PlainText, { in.errorString().toStdString() }, {} }));
    const QByteArray bytes = in.readAll();
    ReplacingFile out(pathFromText(target));
    out.open();
    out.write(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    out.commit();
}

/**
 * A repaired copy of the 24-bit terrain (every stray shade replaced by its nearest defined
 * colour, the batch form's work) against a plain copy of the same file, in one iteration.
 */
void BM_RepairedCopyAgainstACopy(benchmark::State &state)
{
    ensureStrayMaps();
    QTemporaryDir out;
    const QString source = MapsFolder + QStringLiteral("/terrain.bmp");
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        copyFile(source, out.filePath(QStringLiteral("copy.bmp")));
        const double copy = secondsSince(start);

        DefinitionTables tables;
        class Quiet final : public DefinitionsHost
        {
        public:
            std::filesystem::path definitionsFolder() override
            {
                return pathFromText(MapsFolder + QStringLiteral("/definitions"));
            }
            void showMessage(const Message &) override { }
        } host;
        LoadDefinitions(host, tables);
        const DefinedColours terrain = runDefinitions(tables).terrain();
        start = std::chrono::steady_clock::now();
        const auto replaced = writeRepairedCopy(pathFromText(source),
            pathFromText(out.filePath(QStringLiteral("fixed.bmp"))),
            [&terrain](std::int32_t colour) -> std::optional<std::int32_t> {
                if (const auto nearest = nearestReplacement(terrain, colour, 1000, false))
                    return nearest->colour;
                return std::nullopt;
            });
        const double repair = secondsSince(start);

        std::int64_t pixels = 0;
        for (const ReplacedColour &colour : replaced)
            pixels += colour.pixels;
        state.counters["replaced_colours"] = double(replaced.size());
        state.counters["replaced_pixels"] = double(pixels);
        state.counters["copy_ms"] = copy * 1e3;
        state.counters["repair_ms"] = repair * 1e3;
        state.counters["repair_over_copy"] = repair / copy;
    }
}

/** count distinct random colours, ascending, named by turns as the four terrain groups. */
DefinedColours randomDefinedColours(std::size_t count, std::mt19937 &random)
{
    std::vector<bool> taken(std::size_t { 1 } << 24);
    DefinedColours colours;
    const char *groups[] = { "water", "land", "rock", "other" };
    while (colours.size() < count) {
        const auto colour = std::int32_t(random() & 0xFFFFFF);
        if (!taken[std::size_t(colour)]) {
            taken[std::size_t(colour)] = true;
            colours.push_back({ colour, groups[colours.size() % 4] });
        }
    }
    std::sort(colours.begin(), colours.end(),
        [](const DefinedColour &a, const DefinedColour &b) { return a.colour < b.colour; });
    return colours;
}

/**
 * The suggestions of a full summary (65,536 rows of undefined colours on both sides) against a
 * million defined colours of each bitmap: the defined colours' indexes made once, then every
 * row's suggestions, beside the plain walk over all defined colours timed on a few rows and
 * scaled to all of them.
 */
void BM_SuggestionsForAFullSummaryAgainstAMillionColours(benchmark::State &state)
{
    constexpr std::size_t Defined = 1'000'000;
    constexpr std::size_t Rows = 65'536;
    constexpr std::size_t WalkedRows = 64;
    std::mt19937 random(12);
    DefinedColours terrain = randomDefinedColours(Defined, random);
    DefinedColours altitude = randomDefinedColours(Defined, random);
    std::vector<SummaryRow> rows(Rows);
    for (SummaryRow &row : rows) {
        row.kind = SummaryKind::Critical;
        row.terrainColour = std::int32_t(random() & 0xFFFFFF);
        row.altitudeColour = std::int32_t(random() & 0xFFFFFF);
    }
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        const RunDefinitions definitions(terrain, altitude);
        // The indexes are made on first use: made here, so that they are timed on their own.
        benchmark::DoNotOptimize(&definitions.terrainIndex());
        benchmark::DoNotOptimize(&definitions.altitudeIndex());
        const double index = secondsSince(start);
        start = std::chrono::steady_clock::now();
        for (const SummaryRow &row : rows)
            benchmark::DoNotOptimize(suggestionsFor(row, definitions));
        const double suggestions = secondsSince(start);
        start = std::chrono::steady_clock::now();
        for (std::size_t i = 0; i < WalkedRows; ++i) {
            benchmark::DoNotOptimize(
                nearestColours(terrain, rows[i].terrainColour, SuggestionCount));
            benchmark::DoNotOptimize(
                nearestColours(altitude, rows[i].altitudeColour, SuggestionCount));
        }
        const double walk = secondsSince(start) * (double(Rows) / WalkedRows);
        state.counters["index_ms"] = index * 1e3;
        state.counters["suggestions_ms"] = suggestions * 1e3;
        state.counters["plain_walk_estimate_s"] = walk;
    }
}

BENCHMARK(BM_SuggestionsAgainstTheCheck)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();
BENCHMARK(BM_RepairedCopyAgainstACopy)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_SuggestionsForAFullSummaryAgainstAMillionColours)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
