#include "CheckRequest.h"

#include "files/FileAccess.h"
#include "check/CheckLogs.h"
#include "check/MapPresets.h"
#include "definitions/Definitions.h"
#include "files/FileAccess.h"
#include "files/FileIdentity.h"
#include "support/PathText.h"

#include <QCommandLineParser>
#include <QDir>

#include <cmath>

namespace mapvet {

namespace {

const char *const Description
    = R"(Checks a terrain bitmap and an altitude bitmap against Terrain.xml and Altitude.xml.

Writes critical_log.txt and unmatched_log.txt into the output folder: each starts with the
two header lines and holds one line per reported pixel, every line ended by CR LF.
Without --rect or --preset the whole bitmap is checked.

Exit status: 0 no pixel reported, 1 pixels reported, 2 usage error, refused input
(the message names the reason) or an error that stopped the check.
A one-line summary goes to standard output; messages, the definitions' counts and,
on a terminal, a progress bar go to standard error. Every message there starts with
"mapvet-check:" and names the option or file it is about. --quiet keeps the error
messages only and drops the one-line summary; what --summary asks for still comes.

--summary (the same as --summary table or --summary=table) adds, after the one-line
summary, a table of the distinct offences: kind ("critical", "unmatched" or
"Wrong Z 35"), terrain and altitude colour with their names, pixels and the first pixel,
most pixels first. --summary json prints instead of the one-line summary a JSON object:
"totals" {pixelsChecked, criticalLines, unmatchedLines, wrongZ35Lines} (the critical
lines include the "Wrong Z 35" lines) and "offences", an array of objects with kind,
terrain {r,g,b,name}, altitude {r,g,b,name}, pixels and first {x,y}; the name of an
undefined colour is null.
Both name, for each faulty colour, the nearest defined colours of its bitmap with their
Euclidean distance in R, G, B: the table the nearest one, the JSON the three nearest
(suggestions {terrain, altitude}, each [{r,g,b,name,distance}]). For "Wrong Z 35" they are
the nearest other altitude colours; for an unmatched pair the colours of the other bitmap's
name; the reserved green 0,153,0 is never suggested.

--fix-nearest DISTANCE --fixed-out DIR writes terrain.bmp and altitude.bmp into DIR, copies
of the bitmaps in their own pixel format in which every undefined colour lying at most
DISTANCE (Euclidean in R, G, B) from a defined colour of its bitmap's definitions is replaced
by the nearest one (ties: the lowest colour value); defined colours stay. It prints a table
of what was replaced (to standard error with --summary=json), then checks the copies with
the other options and writes the logs and exit status for them. Nothing is changed without
these options; DIR must not hold the input bitmaps themselves.)";

const QString SummaryOption = QStringLiteral("--summary");

struct Options
{
    QCommandLineOption terrain { "terrain", "The terrain bitmap.", "FILE" };
    QCommandLineOption altitude { "altitude", "The altitude bitmap.", "FILE" };
    QCommandLineOption definitions { "definitions", "The folder with Altitude.xml and Terrain.xml.",
        "DIR" };
    QCommandLineOption rect { "rect",
        "The rectangle to check, both corners included; each number "
        "may be negative or hexadecimal ($1F, 0x1F).",
        "X1,Y1,X2,Y2" };
    QCommandLineOption preset { "preset",
        "The rectangle of map-size preset N (0 to 5, listed above).", "N" };
    QCommandLineOption checkGroups { "check-groups",
        "Report terrain groups that differ from the altitude type." };
    QCommandLineOption rockAsMountain { "rock-as-mountain",
        "Let rock terrain over mountain altitude pass." };
    QCommandLineOption out { "out", "The folder for the two logs (default: the current folder).",
        "DIR" };
    QCommandLineOption summary { "summary",
        "The offences summed up on standard output as a table or as JSON (see above).",
        "table|json" };
    QCommandLineOption quiet { "quiet",
        "Error messages only: no progress bar, no counts, no one-line summary." };
    QCommandLineOption version { "version", "Prints the version and exits." };
    QCommandLineOption fixNearest { "fix-nearest",
        "Check copies in which undefined colours this close to a defined one are replaced "
        "by it (see above; needs --fixed-out).",
        "DISTANCE" };
    QCommandLineOption fixedOut { "fixed-out",
        "The folder for the repaired copies terrain.bmp and altitude.bmp.", "DIR" };
};

/**
 * "--summary" takes the next argument as its value ("--summary json") unless that is an
 * option; alone it stands for "--summary=table". The parser knows only options that always
 * or never take a value, and this command has no other arguments that stand alone.
 */
QStringList withSummaryValue(const QStringList &arguments)
{
    QStringList joined;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        if (i == 0 || arguments[i] != SummaryOption) {
            joined << arguments[i];
        } else if (i + 1 < arguments.size() && !arguments[i + 1].startsWith(QLatin1Char('-'))) {
            joined << SummaryOption + QLatin1Char('=') + arguments[i + 1];
            ++i;
        } else {
            joined << SummaryOption + QStringLiteral("=table");
        }
    }
    return joined;
}

std::optional<SummaryFormat> summaryFormat(const QString &text)
{
    if (text == QLatin1String("table"))
        return SummaryFormat::Table;
    if (text == QLatin1String("json"))
        return SummaryFormat::Json;
    return std::nullopt;
}

std::optional<double> colourDistance(const QString &text)
{
    bool ok = false;
    const double distance = text.toDouble(&ok);
    if (!ok || !std::isfinite(distance) || distance < 0)
        return std::nullopt;
    return distance;
}

QString presetList()
{
    QString list = QStringLiteral("\n\nMap-size presets (--preset N: X1,Y1,X2,Y2):");
    for (std::size_t i = 0; i < MapPresets.size(); ++i) {
        const MapPreset &preset = MapPresets[i];
        list += QStringLiteral("\n  %1  %2,%3,%4,%5  %6")
                    .arg(i)
                    .arg(QLatin1String(preset.x1), QLatin1String(preset.y1),
                        QLatin1String(preset.x2), QLatin1String(preset.y2),
                        QLatin1String(preset.text));
    }
    return list;
}

std::optional<std::array<QString, 4>> presetRectangle(const QString &text)
{
    bool ok = false;
    const int index = text.toInt(&ok);
    if (!ok || index < 0 || index >= int(MapPresets.size()))
        return std::nullopt;
    const MapPreset &preset = MapPresets[std::size_t(index)];
    return std::array<QString, 4> { QString::fromLatin1(preset.x1), QString::fromLatin1(preset.y1),
        QString::fromLatin1(preset.x2), QString::fromLatin1(preset.y2) };
}

ParsedArguments usageError(const QString &message)
{
    ParsedArguments parsed;
    parsed.usageError = message;
    return parsed;
}

/** Why the logs cannot go into the request's output folder, or nothing when they can. */
QString outputFolderProblem(const CheckRequest &request)
{
    const QString &folder = request.outputFolder;
    const FileKind kind = fileKind(pathFromText(folder));
    if (kind == FileKind::Missing)
        return QStringLiteral("no such folder");
    if (kind != FileKind::Folder)
        return QStringLiteral("not a folder");
    if (!CheckLogs::acceptsNewFiles(folder))
        return QStringLiteral("no new file can be made in it");
    for (const char *log : { "critical_log.txt", "unmatched_log.txt" }) {
        if (const auto input = inputAt(request, QDir(folder).filePath(QLatin1String(log))))
            return QStringLiteral("the log %1 would replace the %2 %3, an input of the check; "
                                  "choose another folder")
                .arg(QLatin1String(log), QLatin1String(input->role),
                    QString::fromStdString(shownPath(pathFromText(input->path))));
    }
    return {};
}

} // namespace

std::optional<CheckInput> inputAt(const CheckRequest &request, const QString &path)
{
    const std::array<CheckInput, 4> inputs { {
        { "terrain bitmap", request.terrainPath },
        { "altitude bitmap", request.altitudePath },
        { "definitions file",
            textFromPath(
                findDefinitionsFile(pathFromText(request.definitionsFolder), AltitudeFileName)
                    .path) },
        { "definitions file",
            textFromPath(
                findDefinitionsFile(pathFromText(request.definitionsFolder), TerrainFileName)
                    .path) },
    } };
    std::vector<std::filesystem::path> paths;
    for (const CheckInput &input : inputs)
        paths.push_back(pathFromText(input.path));
    const std::ptrdiff_t index = indexOfSameFile(pathFromText(path), paths);
    if (index < 0)
        return std::nullopt;
    return inputs[std::size_t(index)];
}

ParsedArguments parseArguments(const QStringList &arguments)
{
    Options options;
    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromUtf8(Description) + presetList());
    const QCommandLineOption help = parser.addHelpOption();
    parser.addOptions({ options.terrain, options.altitude, options.definitions, options.rect,
        options.preset, options.checkGroups, options.rockAsMountain, options.out, options.summary,
        options.quiet, options.version, options.fixNearest, options.fixedOut });

    if (!parser.parse(withSummaryValue(arguments)))
        return usageError(parser.errorText());
    if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all"))) {
        ParsedArguments parsed;
        parsed.helpWanted = true;
        parsed.helpText = parser.helpText();
        return parsed;
    }
    if (parser.isSet(options.version)) {
        ParsedArguments parsed;
        parsed.versionWanted = true;
        return parsed;
    }
    if (!parser.positionalArguments().isEmpty())
        return usageError("Unexpected argument: " + parser.positionalArguments().first());
    for (const QCommandLineOption *required :
        { &options.terrain, &options.altitude, &options.definitions }) {
        if (!parser.isSet(*required))
            return usageError("Missing option: --" + required->names().first());
    }
    if (parser.isSet(options.rect) && parser.isSet(options.preset))
        return usageError(QStringLiteral("Give --rect or --preset, not both."));

    CheckRequest request;
    request.terrainPath = parser.value(options.terrain);
    request.altitudePath = parser.value(options.altitude);
    request.definitionsFolder = parser.value(options.definitions);
    request.checkGroups = parser.isSet(options.checkGroups);
    request.rockAsMountain = parser.isSet(options.rockAsMountain);
    request.quiet = parser.isSet(options.quiet);
    if (parser.isSet(options.out))
        request.outputFolder = parser.value(options.out);
    if (parser.isSet(options.rect)) {
        // The fields stay untrimmed: they are converted as the coordinate fields are.
        const QStringList fields = parser.value(options.rect).split(QLatin1Char(','));
        if (fields.size() != 4)
            return usageError(
                "--rect needs four numbers X1,Y1,X2,Y2, not \"" + parser.value(options.rect) + '"');
        request.rectangle = std::array<QString, 4> { fields[0], fields[1], fields[2], fields[3] };
        request.rectangleOption = QStringLiteral("--rect ") + parser.value(options.rect);
    }
    if (parser.isSet(options.preset)) {
        request.rectangle = presetRectangle(parser.value(options.preset));
        if (!request.rectangle)
            return usageError(
                "--preset needs a number from 0 to 5, not \"" + parser.value(options.preset) + '"');
        request.rectangleOption = QStringLiteral("--preset ") + parser.value(options.preset);
    }
    if (parser.isSet(options.summary)) {
        const std::optional<SummaryFormat> format = summaryFormat(parser.value(options.summary));
        if (!format)
            return usageError(
                "--summary takes table or json, not \"" + parser.value(options.summary) + '"');
        request.summary = *format;
    }
    if (parser.isSet(options.fixNearest) != parser.isSet(options.fixedOut))
        return usageError(QStringLiteral("Give --fix-nearest and --fixed-out together."));
    if (parser.isSet(options.fixNearest)) {
        const std::optional<double> distance = colourDistance(parser.value(options.fixNearest));
        if (!distance)
            return usageError("--fix-nearest needs a distance of 0 or more, not \""
                + parser.value(options.fixNearest) + '"');
        request.fixNearest = distance;
        request.fixedOut = parser.value(options.fixedOut);
    }
    // Refused before any work, so that a long check does not end without its logs.
    if (const QString problem = outputFolderProblem(request); !problem.isEmpty())
        return usageError("--out "
            + QString::fromStdString(shownPath(pathFromText(request.outputFolder))) + ": "
            + problem);
    ParsedArguments parsed;
    parsed.request = request;
    return parsed;
}

} // namespace mapvet
