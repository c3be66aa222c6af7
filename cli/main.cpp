#include "BitmapFixing.h"
#include "CheckRequest.h"
#include "CliHost.h"
#include "SummaryOutput.h"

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
    try {
        host.criticalLog().finish();
        host.unmatchedLog().finish();
    } catch (const std::exception &error) {
        host.showError(QString::fromUtf8(error.what()));
        return Failed;
    }
    if (run.outcome() != CheckRun::Outcome::Finished)
        return Failed;

    const qint64 critical = host.criticalLog().reportCount();
    const qint64 unmatched = host.unmatchedLog().reportCount();
    const RunDefinitions *definitions = host.summary().definitions().get();
    if (request.summary == SummaryFormat::Json) {
        print(stdout, summaryJson(host.summary().rows(), definitions));
    } else {
        print(stdout,
            QStringLiteral("%1 pixels checked, %2 critical lines, %3 unmatched lines\n")
                .arg(run.pixelsChecked())
                .arg(critical)
                .arg(unmatched));
    }
    if (request.summary == SummaryFormat::Table)
        print(stdout, summaryTable(host.summary().rows(), definitions));
    return critical + unmatched > 0 ? Reported : Clean;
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
        print(stderr, QString::fromUtf8(error.what()) + QLatin1Char('\n'));
        return Failed;
    }
    return check(request);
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
