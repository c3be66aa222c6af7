#include "CheckRequest.h"
#include "CliHost.h"
#include "SummaryOutput.h"

#include "accessories/FileVersion.h"
#include "check/CheckRun.h"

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
    if (request.summary == SummaryFormat::Json) {
        print(stdout, summaryJson(totals, host.summary().rows()));
    } else if (!request.quiet) {
        print(stdout,
            QStringLiteral("%1 pixels checked, %2 critical lines, %3 unmatched lines\n")
                .arg(totals.pixelsChecked)
                .arg(totals.criticalLines)
                .arg(totals.unmatchedLines));
    }
    if (request.summary == SummaryFormat::Table)
        print(stdout, summaryTable(host.summary().rows()));
    return totals.criticalLines + totals.unmatchedLines > 0 ? Reported : Clean;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("mapvet-check"));

    const ParsedArguments parsed = parseArguments(QCoreApplication::arguments());
    if (parsed.helpWanted) {
        print(stdout, parsed.helpText);
        return Clean;
    }
    if (parsed.versionWanted) {
        print(stdout, programVersionLine(QStringLiteral("mapvet-check")) + QLatin1Char('\n'));
        return Clean;
    }
    if (!parsed.request) {
        print(stderr,
            QStringLiteral("mapvet-check: %1\nTry 'mapvet-check --help'.\n")
                .arg(parsed.usageError));
        return Failed;
    }
    return check(*parsed.request);
}
