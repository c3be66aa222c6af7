#include "BitmapFixing.h"
#include "CheckRequest.h"
#include "CliHost.h"
#include "SummaryOutput.h"

#include "accessories/FileVersion.h"
#include "files/FileAccess.h"
#include "check/CheckRun.h"
#include "files/FileAccess.h"
#include "files/SignalCleanup.h"
#include "support/PathText.h"

#include <QCoreApplication>

#include <cstdio>
#include <exception>

using namespace mapvet;

namespace {

enum ExitCode { Clean = 0, Reported = 1, Failed = 2 };

void print(std::FILE *stream, const QByteArray &bytes)
{
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stream);
}

void print(std::FILE *stream, const QString &text)
{
    print(stream, text.toUtf8());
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
        host.showError(QString::fromUtf8(error.what()));
        return Failed;
    }

    const CheckTotals totals { run.pixelsChecked(), host.criticalLog().reportCount(),
        host.unmatchedLog().reportCount() };
    const RunDefinitions *definitions = host.summary().definitions().get();
    if (request.summary == SummaryFormat::Json) {
        printSummaryJson(totals, host.summary(), definitions);
    } else if (!request.quiet) {
        print(stdout,
            QStringLiteral("%1 pixels checked, %2 critical lines, %3 unmatched lines\n")
                .arg(totals.pixelsChecked)
                .arg(totals.criticalLines)
                .arg(totals.unmatchedLines));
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
            QStringLiteral("mapvet-check: --fixed-out %1: %2\n")
                .arg(QString::fromStdString(shownPath(pathFromText(request.fixedOut))),
                    QString::fromUtf8(error.what())));
        return Failed;
    }
    return check(request);
}

/**
 * The arguments as given, byte for byte: paths are opened by the bytes they came as, even
 * where those are no valid UTF-8 (QCoreApplication::arguments() would replace such bytes).
 */
QStringList argumentsOf(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << textFromPath(argv[i]);
    return arguments;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("mapvet-check"));
    // Ctrl+C, a closed terminal or a timeout takes the run's unfinished files with it.
    SignalCleanup::install();

    const ParsedArguments parsed = parseArguments(argumentsOf(argc, argv));
    if (parsed.helpWanted) {
        print(stdout, parsed.helpText);
        return Clean;
    }
    if (parsed.versionWanted) {
        print(stdout,
            QString::fromStdString(programVersionLine(
                "mapvet-check", pathFromText(QCoreApplication::applicationFilePath())))
                + QLatin1Char('\n'));
        return Clean;
    }
    if (!parsed.request) {
        print(stderr,
            QStringLiteral("mapvet-check: %1\nTry 'mapvet-check --help'.\n")
                .arg(parsed.usageError));
        return Failed;
    }
    if (parsed.request->fixNearest)
        return fixAndCheck(*parsed.request);
    return check(*parsed.request);
}
