#include "BitmapFixing.h"
#include "CheckRequest.h"
#include "CliHost.h"
#include "SummaryOutput.h"

#include "accessories/FileVersion.h"
#include "check/CheckRun.h"
#include "check/SummaryJson.h"
#include "files/FileAccess.h"
#include "files/SignalCleanup.h"
#include "platform/Platform.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

using namespace mapvet;

namespace {

enum ExitCode { Clean = 0, Reported = 1, Failed = 2 };

void print(std::FILE *stream, std::string_view bytes)
{
    std::fwrite(bytes.data(), 1, bytes.size(), stream);
}

/** The JSON summary to standard output, written as it is made. */
void printSummaryJson(
    const CheckTotals &totals, const RunSummary &summary, const RunDefinitions *definitions)
{
    SummaryJsonWriter json(
        [](std::string_view bytes) { std::fwrite(bytes.data(), 1, bytes.size(), stdout); },
        definitions);
    summary.forEachRow([&json](const SummaryRow &row) { json.addOffence(row); });
    json.finish(totals);
}

/**
 * "mapvet-check" and the version text of the running executable, as the about window shows
 * it; the name alone when the executable carries no record.
 */
std::string versionLine()
{
    // The running executable, whichever name started it.
    const std::string version = GetFileVersionText(platform::programFile());
    return version.empty() ? "mapvet-check" : "mapvet-check " + version;
}

int check(const CheckRequest &request)
{
    CliHost host(request);
    CheckRun run(host);
    run.run();
    // Only a finished run replaces the logs; any other leaves the previous ones as they were.
    if (run.outcome() != CheckRun::Outcome::Finished)
        return Failed;
    try {
        host.commitLogs();
    } catch (const std::exception &error) {
        host.showError({ MessageKind::PlainText, { error.what() }, {} });
        return Failed;
    }

    const CheckTotals totals { run.pixelsChecked(), host.criticalLog().reportCount(),
        host.unmatchedLog().reportCount() };
    const RunDefinitions *definitions = host.summary().definitions().get();
    if (request.summary == SummaryFormat::Json) {
        printSummaryJson(totals, host.summary(), definitions);
    } else if (!request.quiet) {
        print(stdout,
            std::to_string(totals.pixelsChecked) + " pixels checked, "
                + std::to_string(totals.criticalLines) + " critical lines, "
                + std::to_string(totals.unmatchedLines) + " unmatched lines\n");
    }
    if (request.summary == SummaryFormat::Table)
        print(stdout, summaryTable(host.summary().rows(), definitions));
    return totals.criticalLines + totals.unmatchedLines > 0 ? Reported : Clean;
}

/** Writes the repaired copies, prints what they replaced and checks the copies instead. */
int fixAndCheck(CheckRequest request)
{
    try {
        const FixedCopies copies = writeFixedCopies(request);
        // Standard output stays one JSON document when it carries the JSON summary.
        print(request.summary == SummaryFormat::Json ? stderr : stdout,
            fixedColoursTable(copies.colours));
        request.terrainPath = copies.terrainPath;
        request.altitudePath = copies.altitudePath;
    } catch (const std::exception &error) {
        print(stderr,
            "mapvet-check: --fixed-out " + shownPath(request.fixedOut) + ": " + error.what()
                + '\n');
        return Failed;
    }
    return check(request);
}

} // namespace

int main(int argc, char *argv[])
{
    // Ctrl+C, a closed terminal or a timeout takes the run's unfinished files with it.
    SignalCleanup::install();

    platform::setUpStandardOutput();
    // The arguments as given, byte for byte: paths are opened by the bytes they came as, even
    // where those are no valid UTF-8.
    const ParsedArguments parsed = parseArguments(platform::commandLineArguments(argc, argv));
    if (parsed.helpWanted) {
        print(stdout, parsed.helpText);
        return Clean;
    }
    if (parsed.versionWanted) {
        print(stdout, versionLine() + '\n');
        return Clean;
    }
    if (!parsed.request) {
        print(stderr, "mapvet-check: " + parsed.usageError + "\nTry 'mapvet-check --help'.\n");
        return Failed;
    }
    if (parsed.request->fixNearest)
        return fixAndCheck(*parsed.request);
    return check(*parsed.request);
}
