#include "BmpTestSupport.h"
#include "FullDiskFolder.h"
#include "TestFiles.h"
#include "support/PathText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <utility>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace {

const QString Examples = QStringLiteral(MAPVET_EXAMPLES_DIR);
const QByteArray Header = "Format: X,Y - Terrain (R,G,B - type) - Altitude (R,G,B - type)\r\n"
                          "--------------------------------------------------------------\r\n";

struct Result
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

/** Runs build/mapvet-check with the logs going to a temporary folder. */
class CliTest : public ::testing::Test
{
protected:
    Result check(QStringList arguments)
    {
        if (!arguments.contains("--out"))
            arguments << "--out" << outDir.path();
        QProcess process;
        process.start(QStringLiteral(MAPVET_BINARY_DIR "/mapvet-check"), arguments);
        EXPECT_TRUE(process.waitForFinished(60000)) << process.errorString().toStdString();
        return { process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput(), process.readAllStandardError() };
    }

    Result checkExamples(const QStringList &options)
    {
        return check(QStringList { "--terrain", Examples + "/terrain.bmp", "--altitude",
                         Examples + "/altitude.bmp", "--definitions", Examples }
            + options);
    }

    QByteArray log(const char *name) const
    {
        QFile file(QDir(outDir.path()).filePath(QString::fromLatin1(name)));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
    }

    /** Puts a log of a previous check at name in the output folder. */
    void writeOldLog(const char *name, const QByteArray &bytes) const
    {
        QFile file(QDir(outDir.path()).filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    /** Everything in the output folder, hidden files included. */
    QStringList outEntries() const
    {
        return QDir(outDir.path())
            .entryList(
                QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }

    /** A definitions folder: the example files under the given names, with bytes replaced. */
    QString definitionsFolder(const QString &altitudeName, const QString &terrainName,
        const QByteArray &from = {}, const QByteArray &to = {})
    {
        const QString folder = QDir(definitionsDir.path()).filePath(QStringLiteral("defs"));
        QDir().mkpath(folder);
        for (const auto &[example, name] : { std::pair { "Altitude.xml", altitudeName },
                 std::pair { "Terrain.xml", terrainName } }) {
            QFile source(Examples + '/' + example);
            EXPECT_TRUE(source.open(QIODevice::ReadOnly));
            QByteArray bytes = source.readAll();
            if (!from.isEmpty())
                bytes.replace(from, to);
            QFile target(QDir(folder).filePath(name));
            EXPECT_TRUE(target.open(QIODevice::WriteOnly));
            target.write(bytes);
        }
        return folder;
    }

    Result checkExampleMaps(const QString &definitions, const QStringList &options)
    {
        return check(QStringList { "--terrain", Examples + "/terrain.bmp", "--altitude",
                         Examples + "/altitude.bmp", "--definitions", definitions }
            + options);
    }

    QTemporaryDir outDir;
    QTemporaryDir definitionsDir;
};

TEST_F(CliTest, WritesTheExampleLogsLineForLine)
{
    const Result result = checkExamples({});

    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, "76800 pixels checked, 32 critical lines, 0 unmatched lines\n");
    EXPECT_EQ(log("critical_log.txt"),
        Header
            + "92, 10 - (222,208,130 ???) - (160,128,64 land)\r\n"
              "92, 11 - (222,208,130 ???) - (160,128,64 land)\r\n"
              "92, 12 - (222,208,130 ???) - (160,128,64 land)\r\n"
              "200, 30 - (0,160,0 land) - (255,128,0 ???)\r\n"
              "201, 30 - (0,160,0 land) - (255,128,0 ???)\r\n"
              "202, 30 - (0,160,0 land) - (255,128,0 ???)\r\n"
              "203, 30 - (0,160,0 land) - (255,128,0 ???)\r\n"
              "150, 60 - (255,0,255 ???) - (160,128,64 land)\r\n"
              "151, 60 - (255,0,255 ???) - (160,128,64 land)\r\n"
              "152, 60 - (255,0,255 ???) - (160,128,64 land)\r\n"
              "150, 61 - (255,0,255 ???) - (160,128,64 land)\r\n"
              "151, 61 - (255,0,255 ???) - (160,128,64 land)\r\n"
              "152, 61 - (255,0,255 ???) - (160,128,64 land)\r\n"
              "120, 100 - (0,160,0 land) - (0,153,0 land) - Wrong Z 35\r\n"
              "120, 101 - (0,160,0 land) - (0,153,0 land) - Wrong Z 35\r\n"
              "120, 102 - (0,160,0 land) - (0,153,0 land) - Wrong Z 35\r\n"
              "120, 103 - (0,160,0 land) - (0,153,0 land) - Wrong Z 35\r\n"
              "120, 104 - (0,160,0 land) - (0,153,0 land) - Wrong Z 35\r\n"
              "180, 180 - (0,158,2 ???) - (160,128,64 land)\r\n"
              "181, 180 - (0,158,2 ???) - (160,128,64 land)\r\n"
              "182, 180 - (0,158,2 ???) - (160,128,64 land)\r\n"
              "183, 180 - (0,158,2 ???) - (160,128,64 land)\r\n"
              "180, 181 - (0,158,2 ???) - (160,128,64 land)\r\n"
              "181, 181 - (0,158,2 ???) - (160,128,64 land)\r\n"
              "182, 181 - (0,158,2 ???) - (160,128,64 land)\r\n"
              "183, 181 - (0,158,2 ???) - (160,128,64 land)\r\n"
              "220, 200 - (0,160,0 land) - (160,130,66 ???)\r\n"
              "221, 200 - (0,160,0 land) - (160,130,66 ???)\r\n"
              "300, 200 - (255,0,255 ???) - (0,153,0 land) - Wrong Z 35\r\n"
              "300, 200 - (255,0,255 ???) - (0,153,0 land)\r\n"
              "220, 201 - (0,160,0 land) - (160,130,66 ???)\r\n"
              "221, 201 - (0,160,0 land) - (160,130,66 ???)\r\n");
    EXPECT_EQ(log("unmatched_log.txt"), Header) << "the count lines are not in the log";
    const QByteArray definitions = "mapvet-check: --definitions " + Examples.toUtf8() + ": ";
    EXPECT_EQ(result.err,
        definitions + "Loaded : 6 from Altitude.xml\n" + definitions
            + "Loaded : 7 from Terrain.xml\n");
}

/** The example numbers of examples/README.md. */
struct OptionsCase
{
    const char *name;
    QStringList options;
    const char *summary;
    int exitCode;
};

class CliOptionsTest : public CliTest, public ::testing::WithParamInterface<OptionsCase>
{
};

TEST_P(CliOptionsTest, GivesTheDocumentedCounts)
{
    const Result result = checkExamples(GetParam().options);

    EXPECT_EQ(result.exitCode, GetParam().exitCode);
    EXPECT_EQ(result.out, GetParam().summary);
}

INSTANTIATE_TEST_SUITE_P(Cases, CliOptionsTest,
    ::testing::Values(OptionsCase { "CheckGroups", { "--check-groups" },
                          "76800 pixels checked, 32 critical lines, 630 unmatched lines\n", 1 },
        OptionsCase { "RockAsMountain", { "--check-groups", "--rock-as-mountain" },
            "76800 pixels checked, 32 critical lines, 30 unmatched lines\n", 1 },
        OptionsCase { "CleanRectangle", { "--check-groups", "--rect", "0,0,79,239" },
            "19200 pixels checked, 0 critical lines, 0 unmatched lines\n", 0 },
        OptionsCase { "UntrimmedRectangleFields", { "--rect", " 150, 60,$98,0x3D" },
            "6 pixels checked, 6 critical lines, 0 unmatched lines\n", 1 }),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(CliTest, NegativeCornerReadsOutsideTheBitmap)
{
    const Result result = checkExamples({ "--rect", "-1,5,1,6" });

    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(log("critical_log.txt"),
        Header
            + "-1, 5 - (255,255,255 ???) - (255,255,255 ???)\r\n"
              "-1, 6 - (255,255,255 ???) - (255,255,255 ???)\r\n");
}

/** Refusals: exit status 2, the reason on standard error, no logs. */
struct RefusalCase
{
    const char *name;
    QStringList arguments; ///< "EX" stands for the examples folder
    const char *error;
    /** The option or path the message names before its reason; "EX" as above. */
    const char *subject = "";
};

class CliRefusalTest : public CliTest, public ::testing::WithParamInterface<RefusalCase>
{
};

TEST_P(CliRefusalTest, ExitsWithTwoAndSaysWhy)
{
    QStringList arguments = GetParam().arguments;
    arguments.replaceInStrings(QStringLiteral("EX"), Examples);

    const Result result = check(arguments);

    EXPECT_EQ(result.exitCode, 2);
    EXPECT_TRUE(result.err.contains(GetParam().error)) << result.err.toStdString();
    const QByteArray subject = QByteArray(GetParam().subject).replace("EX", Examples.toUtf8());
    EXPECT_TRUE(result.err.startsWith("mapvet-check: " + subject)) << result.err.toStdString();
    EXPECT_TRUE(result.out.isEmpty());
    EXPECT_EQ(log("critical_log.txt"), "(missing)");
}

const QStringList Files { "--terrain", "EX/terrain.bmp", "--altitude", "EX/altitude.bmp" };

INSTANTIATE_TEST_SUITE_P(Cases, CliRefusalTest,
    ::testing::Values(RefusalCase { "MissingOption", Files, "Missing option: --definitions" },
        RefusalCase { "UnknownOption", Files + QStringList { "--definitions", "EX", "--colour" },
            "Unknown option 'colour'" },
        RefusalCase { "ThreeFields",
            Files + QStringList { "--definitions", "EX", "--rect", "1,2,3" },
            "--rect needs four numbers" },
        RefusalCase { "FiveFields",
            Files + QStringList { "--definitions", "EX", "--rect", "1,2,3,4,5" },
            "--rect needs four numbers" },
        RefusalCase { "BadPreset", Files + QStringList { "--definitions", "EX", "--preset", "6" },
            "--preset needs a number from 0 to 5" },
        RefusalCase { "RectAndPreset",
            Files + QStringList { "--definitions", "EX", "--preset", "1", "--rect", "1,1,2,2" },
            "not both" },
        RefusalCase { "NoSuchBitmap",
            { "--terrain", "EX/none.bmp", "--altitude", "EX/altitude.bmp", "--definitions", "EX" },
            "Please set right paths to BMP files!", "--terrain EX/none.bmp: " },
        RefusalCase { "NoSuchAltitudeBitmap",
            { "--terrain", "EX/terrain.bmp", "--altitude", "EX/none.bmp", "--definitions", "EX" },
            "Please set right paths to BMP files!", "--altitude EX/none.bmp: " },
        RefusalCase { "BitmapIsAFolder",
            { "--terrain", "EX", "--altitude", "EX/altitude.bmp", "--definitions", "EX" },
            "Please set right paths to BMP files!", "--terrain EX: " },
        RefusalCase { "NotABitmap",
            { "--terrain", "EX/Terrain.xml", "--altitude", "EX/altitude.bmp", "--definitions",
                "EX" },
            "Cannot load", "--terrain EX/Terrain.xml: " },
        RefusalCase { "NoDefinitions", Files + QStringList { "--definitions", "EX/terrain.bmp" },
            "Please set right path to XML files!", "--definitions EX/terrain.bmp: " },
        RefusalCase { "PresetLargerThanTheMap",
            Files + QStringList { "--definitions", "EX", "--preset", "3" },
            "One or both X coordinates is higher than Bitmap size!", "--preset 3: " },
        RefusalCase { "RowBeyondTheMap",
            Files + QStringList { "--definitions", "EX", "--rect", "0,0,319,240" },
            "One or both Y coordinates is higher than Bitmap size!", "--rect 0,0,319,240: " },
        RefusalCase { "ZeroCorner",
            Files + QStringList { "--definitions", "EX", "--rect", "0,0,0,5" },
            "X2 and Y2 cannot be 0!", "--rect 0,0,0,5: " },
        RefusalCase { "EmptyRows",
            Files + QStringList { "--definitions", "EX", "--rect", "0,5,10,4" },
            "The rectangle 0,5,10,4 holds no pixel", "--rect 0,5,10,4: " },
        RefusalCase { "EmptyColumns",
            Files + QStringList { "--definitions", "EX", "--rect", "10,10,5,15" },
            "The rectangle 10,10,5,15 holds no pixel", "--rect 10,10,5,15: " },
        RefusalCase { "RectangleLargerThanAnyBitmap",
            Files + QStringList { "--definitions", "EX", "--rect", "-2147483648,0,5,5" },
            "The rectangle -2147483648,0,5,5 (2147483654 x 6 pixels) is larger than any bitmap",
            "--rect -2147483648,0,5,5: " },
        RefusalCase { "TrailingBlank",
            Files + QStringList { "--definitions", "EX", "--rect", "1 ,0,2,1" },
            "'1 ' is not a valid integer value", "--rect 1 ,0,2,1: " },
        RefusalCase { "UnknownSummaryFormat",
            Files + QStringList { "--definitions", "EX", "--summary=xml" },
            "--summary takes table or json, not \"xml\"" },
        RefusalCase { "UnknownSummaryFormatAfterASpace",
            Files + QStringList { "--definitions", "EX", "--summary", "xml" },
            "--summary takes table or json, not \"xml\"" },
        RefusalCase { "FixWithoutFolder",
            Files + QStringList { "--definitions", "EX", "--fix-nearest", "5" },
            "Give --fix-nearest and --fixed-out together." },
        RefusalCase { "NegativeDistance",
            Files
                + QStringList { "--definitions", "EX", "--fix-nearest", "-1", "--fixed-out", "EX" },
            "--fix-nearest needs a distance of 0 or more, not \"-1\"" },
        RefusalCase { "FixedCopiesOverTheOriginals",
            Files
                + QStringList { "--definitions", "EX", "--fix-nearest", "5", "--fixed-out", "EX" },
            "--fixed-out would replace the terrain bitmap" },
        RefusalCase { "OutputIsAFile",
            Files + QStringList { "--definitions", "EX", "--out", "EX/terrain.bmp" },
            "not a folder", "--out EX/terrain.bmp: " },
        RefusalCase { "NoOutputFolder",
            Files + QStringList { "--definitions", "EX", "--out", "EX/none" }, "no such folder",
            "--out EX/none: " }),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(CliTest, DefinitionsMessagesGoToStandardErrorAndTheCheckGoesOn)
{
    QTemporaryDir definitions;
    QFile altitude(definitions.filePath("Altitude.xml"));
    ASSERT_TRUE(altitude.open(QIODevice::WriteOnly));
    altitude.write("<A><Altitude a=\"0\" t=\"land\" z=\"0\" r=\"160\" g=\"128\" "
                   "b=\"64\"/><Altitude a=\"0\"/></A>");
    altitude.close();
    ASSERT_TRUE(QFile::copy(Examples + "/Terrain.xml", definitions.filePath("Terrain.xml")));

    const Result result = check({ "--terrain", Examples + "/terrain.bmp", "--altitude",
        Examples + "/altitude.bmp", "--definitions", definitions.path(), "--rect", "96,1,97,1" });

    const QByteArray subject = "mapvet-check: --definitions " + definitions.path().toUtf8() + ": ";
    EXPECT_EQ(result.err,
        subject + "Error while loading XML (Altitude) definitions!\n" + subject
            + "Loaded : 7 from Terrain.xml\n");
    EXPECT_EQ(result.exitCode, 0) << "grass over land is still defined";
    EXPECT_EQ(log("critical_log.txt"), Header);
}

TEST_F(CliTest, HelpNamesEveryOption)
{
    const Result result = check({ "--help" });

    EXPECT_EQ(result.exitCode, 0);
    for (const char *option : { "--terrain", "--altitude", "--definitions", "--rect", "--preset",
             "--check-groups", "--rock-as-mountain", "--out", "--summary", "--quiet", "--version",
             "--fix-nearest", "--fixed-out", "Exit status", "map4.mul - Tokuno - 1448x1448" })
        EXPECT_TRUE(result.out.contains(option)) << option;
}

/** The long options a text names: "--name" where an option's name begins. */
QStringList longOptionsIn(const QString &text)
{
    QStringList options;
    const QRegularExpression option(QStringLiteral("(?:^|[\\s\\[,|(])(--[a-z][a-z-]*)"));
    for (QRegularExpressionMatchIterator it = option.globalMatch(text); it.hasNext();)
        options << it.next().captured(1);
    options.removeDuplicates();
    options.sort();
    return options;
}

// The manual page documents exactly the options the program offers, no more, no fewer.
TEST_F(CliTest, ManualPageListsTheOptionsOfHelp)
{
    QFile page(QStringLiteral(MAPVET_MANUAL_PAGE));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly)) << MAPVET_MANUAL_PAGE;
    const QString manual = QString::fromUtf8(page.readAll());
    const qsizetype begin = manual.indexOf(QStringLiteral(".SH OPTIONS"));
    const qsizetype end = manual.indexOf(QStringLiteral(".SH"), begin + 1);
    ASSERT_GE(begin, 0);
    // An option's entry starts on the line after .TP; troff writes each '-' as '\-'.
    QString entries;
    const QStringList lines = manual.mid(begin, end - begin).split(QLatin1Char('\n'));
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (lines[i - 1] == QStringLiteral(".TP"))
            entries += QString(lines[i]).replace(QStringLiteral("\\-"), QStringLiteral("-"))
                + QLatin1Char('\n');
    }
    QString help = QString::fromUtf8(check({ "--help" }).out);
    // Only the option lines: Qt's list starts at "Options:", before the presets.
    help = help.mid(help.indexOf(QStringLiteral("Options:")));
    help = help.left(help.indexOf(QStringLiteral("Map-size presets")));

    EXPECT_EQ(longOptionsIn(entries).join(QLatin1Char(' ')).toStdString(),
        longOptionsIn(help).join(QLatin1Char(' ')).toStdString());
    EXPECT_TRUE(longOptionsIn(help).contains(QStringLiteral("--fixed-out")));
}

TEST_F(CliTest, SummaryTableFollowsTheCountLineAndTheLogsStayTheSame)
{
    const Result plain = checkExamples({ "--check-groups" });
    const QByteArray plainLog = log("critical_log.txt");

    const Result result = checkExamples({ "--check-groups", "--summary" });

    EXPECT_EQ(result.exitCode, 1);
    // clang-format off
    EXPECT_EQ(result.out,
        plain.out
            + "kind        terrain           altitude           pixels  first     nearest defined (RGB distance)\n"
              "unmatched   128,128,128 rock  96,96,96 mountain     600  240, 40\n"
              "unmatched   0,0,128 water     160,128,64 land        30  150, 150  terrain 0,160,0 land (204.90); altitude 0,0,255 water (280.12)\n"
              "critical    0,158,2 ???       160,128,64 land         8  180, 180  terrain 0,160,0 land (2.83)\n"
              "critical    255,0,255 ???     160,128,64 land         6  150, 60   terrain 200,200,200 other (214.59)\n"
              "Wrong Z 35  0,160,0 land      0,153,0 land            5  120, 100  altitude 96,96,96 mountain (147.24)\n"
              "critical    0,160,0 land      255,128,0 ???           4  200, 30   altitude 160,128,64 land (114.55)\n"
              "critical    0,160,0 land      160,130,66 ???          4  220, 200  altitude 160,128,64 land (2.83)\n"
              "critical    222,208,130 ???   160,128,64 land         3  92, 10    terrain 224,208,128 land (2.83)\n"
              "Wrong Z 35  255,0,255 ???     0,153,0 land            1  300, 200  altitude 96,96,96 mountain (147.24)\n"
              "critical    255,0,255 ???     0,153,0 land            1  300, 200  terrain 200,200,200 other (214.59)\n");
    // clang-format on
    EXPECT_EQ(log("critical_log.txt"), plainLog);
}

TEST_F(CliTest, SummaryJsonIsAllThatStandardOutputHolds)
{
    const Result result = checkExamples({ "--summary", "json", "--rect", "0,0,319,100" });

    EXPECT_EQ(result.exitCode, 1);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(result.out, &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << result.out.toStdString();
    EXPECT_EQ(document["totals"].toObject(),
        QJsonObject({ { "pixelsChecked", 320 * 101 }, { "criticalLines", 14 },
            { "unmatchedLines", 0 }, { "wrongZ35Lines", 1 } }));
    const QJsonArray rows = document["offences"].toArray();
    ASSERT_EQ(rows.size(), 4);
    QJsonObject first = rows[0].toObject();
    const QJsonObject suggestions = first.take("suggestions").toObject();
    EXPECT_EQ(first,
        QJsonObject({ { "kind", "critical" },
            { "terrain",
                QJsonObject {
                    { "r", 255 }, { "g", 0 }, { "b", 255 }, { "name", QJsonValue::Null } } },
            { "altitude",
                QJsonObject { { "r", 160 }, { "g", 128 }, { "b", 64 }, { "name", "land" } } },
            { "pixels", 6 }, { "first", QJsonObject { { "x", 150 }, { "y", 60 } } } }));
    const auto brief = [&rows](int i) {
        const QJsonObject row = rows[i].toObject();
        const QJsonObject first = row["first"].toObject();
        return QStringLiteral("%1 %2 @ %3,%4")
            .arg(row["kind"].toString())
            .arg(row["pixels"].toInt())
            .arg(first["x"].toInt())
            .arg(first["y"].toInt())
            .toStdString();
    };
    EXPECT_EQ(brief(1), "critical 4 @ 200,30");
    EXPECT_EQ(brief(2), "critical 3 @ 92,10");
    EXPECT_EQ(brief(3), "Wrong Z 35 1 @ 120,100")
        << "only the first of its rows lies in the rectangle";

    // The undefined terrain colour's three nearest terrain colours; its altitude is defined.
    const QJsonArray terrain = suggestions["terrain"].toArray();
    ASSERT_EQ(terrain.size(), 3);
    QJsonObject nearest = terrain[0].toObject();
    EXPECT_NEAR(
        nearest.take("distance").toDouble(), std::sqrt(55 * 55 + 200 * 200 + 55 * 55), 1e-9);
    EXPECT_EQ(
        nearest, QJsonObject({ { "r", 200 }, { "g", 200 }, { "b", 200 }, { "name", "other" } }));
    EXPECT_EQ(terrain[1].toObject()["name"], "rock");
    EXPECT_EQ(terrain[2].toObject()["name"], "land");
    EXPECT_TRUE(suggestions["altitude"].toArray().isEmpty());
}

TEST_F(CliTest, DefinitionFilesAreFoundInAnyLetterCase)
{
    const Result plain = checkExamples({});

    const Result result = checkExampleMaps(definitionsFolder("altitude.xml", "TERRAIN.XML"), {});

    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, plain.out);
}

TEST_F(CliTest, TwoNamesForOneDefinitionFileAreRefusedNamingBoth)
{
    const QString folder = definitionsFolder("Altitude.xml", "terrain.xml");
    QFile::copy(QDir(folder).filePath("terrain.xml"), QDir(folder).filePath("TERRAIN.XML"));

    const Result result = checkExampleMaps(folder, {});

    EXPECT_EQ(result.exitCode, 2);
    EXPECT_TRUE(result.err.contains("TERRAIN.XML and terrain.xml")) << result.err.toStdString();
    EXPECT_TRUE(result.err.contains("Please set right path to XML files!"));
    EXPECT_EQ(log("critical_log.txt"), "(missing)");
}

// The logs keep the definitions' bytes; what a person reads is decoded by the declared code
// page, and a line break in a name never splits a report line.
TEST_F(CliTest, NamesAreShownInTheirCodePageAndLinesStayWhole)
{
    const QString folder = definitionsFolder(
        "Altitude.xml", "Terrain.xml", "Type=\"Land\" Z=\"0\"", "Type=\"Sk\xE1la&#10;2\" Z=\"0\"");
    const QStringList rect { "--rect", "150,60,152,60" };

    const Result json = checkExampleMaps(folder, rect + QStringList { "--summary=json" });
    const Result table = checkExampleMaps(folder, rect + QStringList { "--summary" });

    EXPECT_EQ(log("critical_log.txt"),
        Header
            + "150, 60 - (255,0,255 ???) - (160,128,64 sk\xE1la 2)\r\n"
              "151, 60 - (255,0,255 ???) - (160,128,64 sk\xE1la 2)\r\n"
              "152, 60 - (255,0,255 ???) - (160,128,64 sk\xE1la 2)\r\n");
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json.out, &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << json.out.toStdString();
    EXPECT_EQ(
        document["offences"].toArray()[0].toObject()["altitude"].toObject()["name"].toString(),
        u"skála 2"_qs);
    EXPECT_TRUE(table.out.contains(u"160,128,64 skála 2"_qs.toUtf8())) << table.out.toStdString();
}

// The nearest defined colours are named as the offences are: in the declared code page.
TEST_F(CliTest, SuggestedNamesAreShownInTheirCodePage)
{
    const QString folder = definitionsFolder(
        "Altitude.xml", "Terrain.xml", "Type=\"Land\" Z=\"0\"", "Type=\"Sk\xE1la\" Z=\"0\"");
    QTemporaryDir fixed;

    const Result json = checkExampleMaps(folder, { "--summary=json" });
    const Result table = checkExampleMaps(folder, { "--summary" });
    const Result fix
        = checkExampleMaps(folder, { "--fix-nearest", "5", "--fixed-out", fixed.path() });

    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json.out, &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << json.out.toStdString();
    QStringList suggested;
    for (const QJsonValue offence : document["offences"].toArray()) {
        for (const QJsonValue suggestion : offence["suggestions"]["altitude"].toArray())
            suggested << suggestion["name"].toString();
    }
    EXPECT_TRUE(suggested.contains(u"skála"_qs)) << suggested.join(',').toStdString();
    EXPECT_FALSE(suggested.join(',').contains(QChar::ReplacementCharacter));
    EXPECT_TRUE(table.out.contains(u"altitude 160,128,64 skála (2.83)"_qs.toUtf8()))
        << table.out.toStdString();
    EXPECT_TRUE(fix.out.contains(u"160,128,64 skála"_qs.toUtf8())) << fix.out.toStdString();
}

// A named pipe opens only once a program writes to it: one in place of an input is refused
// at once, also by the repair, which reads the bitmaps before any check.
TEST_F(CliTest, NamedPipeInPlaceOfTheTerrainBitmapIsRefused)
{
    QTemporaryDir pipes;
    const QString pipe = QDir(pipes.path()).filePath(QStringLiteral("terrain.bmp"));
    ASSERT_TRUE(mapvet::test::makeNamedPipe(pipe));
    QTemporaryDir fixed;

    const Result result = check({ "--terrain", pipe, "--altitude", Examples + "/altitude.bmp",
        "--definitions", Examples, "--fix-nearest", "5", "--fixed-out", fixed.path() });

    EXPECT_EQ(result.exitCode, 2);
    EXPECT_TRUE(result.err.contains(
        ("Cannot read " + pipe + ": not a regular file (a named pipe)").toUtf8()))
        << result.err.toStdString();
}

TEST_F(CliTest, SummaryOfACleanCheckIsEmpty)
{
    const QStringList clean { "--rect", "0,0,79,239" };

    EXPECT_EQ(QJsonDocument::fromJson(checkExamples(clean + QStringList { "--summary=json" }).out)
                  .object(),
        QJsonObject({ { "totals",
                          QJsonObject { { "pixelsChecked", 19200 }, { "criticalLines", 0 },
                              { "unmatchedLines", 0 }, { "wrongZ35Lines", 0 } } },
            { "offences", QJsonArray() } }));
    EXPECT_EQ(checkExamples(clean + QStringList { "--summary=table" }).out,
        "19200 pixels checked, 0 critical lines, 0 unmatched lines\n"
        "kind  terrain  altitude  pixels  first  nearest defined (RGB distance)\n");
}

/** A check that does not finish: the old logs stay byte for byte, nothing is left beside them. */
struct UnfinishedCase
{
    const char *name;
    QStringList arguments; ///< "EX" stands for the examples folder
    const char *folderAt; ///< a log name that is a folder, or nullptr
    const char *error;
};

class CliUnfinishedTest : public CliTest, public ::testing::WithParamInterface<UnfinishedCase>
{
};

TEST_P(CliUnfinishedTest, KeepsBothOldLogs)
{
    const UnfinishedCase &c = GetParam();
    const QByteArray oldCritical = "old critical\r\n";
    const QByteArray oldUnmatched = "old unmatched\r\n";
    for (const char *name : { "critical_log.txt", "unmatched_log.txt" }) {
        if (c.folderAt && qstrcmp(name, c.folderAt) == 0)
            ASSERT_TRUE(QDir(outDir.path()).mkdir(QString::fromLatin1(name)));
        else
            writeOldLog(name, qstrcmp(name, "critical_log.txt") == 0 ? oldCritical : oldUnmatched);
    }
    const QStringList before = outEntries();
    QStringList arguments = c.arguments;
    arguments.replaceInStrings(QStringLiteral("EX"), Examples);
    QString error = QString::fromLatin1(c.error);
    error.replace(QStringLiteral("OUT"), QDir::toNativeSeparators(outDir.path()));

    const Result result = check(arguments);

    EXPECT_EQ(result.exitCode, 2);
    EXPECT_TRUE(result.err.contains(error.toUtf8())) << result.err.toStdString();
    EXPECT_EQ(outEntries(), before) << "a file was left beside the logs";
    if (!c.folderAt || qstrcmp(c.folderAt, "critical_log.txt") != 0) {
        EXPECT_EQ(log("critical_log.txt"), oldCritical);
    }
    if (!c.folderAt || qstrcmp(c.folderAt, "unmatched_log.txt") != 0) {
        EXPECT_EQ(log("unmatched_log.txt"), oldUnmatched);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CliUnfinishedTest,
    ::testing::Values(UnfinishedCase { "RefusedRectangle",
                          Files + QStringList { "--definitions", "EX", "--rect", "0,0,0,5" },
                          nullptr, "X2 and Y2 cannot be 0!" },
        UnfinishedCase { "UnreadableBitmap",
            { "--terrain", "EX/terrain.bmp", "--altitude", "EX/Terrain.xml", "--definitions",
                "EX" },
            nullptr, "Cannot load " },
        UnfinishedCase { "UnmatchedLogIsAFolder", Files + QStringList { "--definitions", "EX" },
            "unmatched_log.txt", "Cannot write OUT/unmatched_log.txt: Is a directory" },
        UnfinishedCase { "CriticalLogIsAFolder", Files + QStringList { "--definitions", "EX" },
            "critical_log.txt", "Cannot write OUT/critical_log.txt: Is a directory" }),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(CliTest, LinksAtTheLogNamesAreReplacedNotFollowed)
{
    QTemporaryDir elsewhere;
    for (const char *name : { "critical_log.txt", "unmatched_log.txt" }) {
        const QString target = elsewhere.filePath(QString::fromLatin1(name));
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("precious\r\n");
        file.close();
        ASSERT_TRUE(QFile::link(target, QDir(outDir.path()).filePath(QString::fromLatin1(name))));
    }

    const Result result = checkExamples({});

    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(log("unmatched_log.txt"), Header);
    EXPECT_TRUE(log("critical_log.txt").startsWith(Header));
    for (const char *name : { "critical_log.txt", "unmatched_log.txt" }) {
        QFile target(elsewhere.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(target.open(QIODevice::ReadOnly));
        EXPECT_EQ(target.readAll(), "precious\r\n") << name;
        EXPECT_FALSE(
            QFileInfo(QDir(outDir.path()).filePath(QString::fromLatin1(name))).isSymLink());
    }
}

TEST_F(CliTest, FullDiskNamesTheReasonAndKeepsTheOldLogs)
{
    mapvet::test::FullDiskFolder disk;
    if (!disk.mount())
        GTEST_SKIP() << "mounting a small file system needs root";
    const QString out = mapvet::textFromPath(disk.path());
    for (const char *name : { "critical_log.txt", "unmatched_log.txt" }) {
        QFile file(out + QString::fromLatin1(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("old\r\n");
    }
    mapvet::test::FullDiskFolder::fill(mapvet::pathFromText(out));

    const Result result = checkExamples({ "--out", out });

    EXPECT_EQ(result.exitCode, 2);
    const QByteArray firstError = result.err.split('\n').value(2);
    EXPECT_EQ(firstError,
        "mapvet-check: Cannot write " + QDir::toNativeSeparators(out).toUtf8()
            + "critical_log.txt: No space left on device")
        << result.err.toStdString();
    for (const char *name : { "critical_log.txt", "unmatched_log.txt" }) {
        QFile file(out + QString::fromLatin1(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), "old\r\n") << name;
    }
}

TEST_F(CliTest, SummaryTakesItsFormatAfterASpaceOrAnEqualsSign)
{
    const QStringList groups { "--check-groups", "--rect", "90,0,160,239" };
    const QByteArray table = checkExamples(groups + QStringList { "--summary=table" }).out;
    const QByteArray json = checkExamples(groups + QStringList { "--summary=json" }).out;
    ASSERT_TRUE(table.contains("kind")) << table.toStdString();
    ASSERT_TRUE(json.startsWith('{')) << json.toStdString();

    EXPECT_EQ(checkExamples(groups + QStringList { "--summary", "table" }).out, table);
    EXPECT_EQ(checkExamples(groups + QStringList { "--summary", "json" }).out, json);
    EXPECT_EQ(checkExamples(groups + QStringList { "--summary" }).out, table);
    EXPECT_EQ(checkExamples(QStringList { "--summary" } + groups).out, table)
        << "an option after --summary is no format";
}

/** --quiet: errors only on standard error, no one-line summary; what --summary asks for stays. */
struct QuietCase
{
    const char *name;
    QStringList options;
    int exitCode;
    const char *out; ///< "{" stands for any JSON object
    const char *err;
};

class CliQuietTest : public CliTest, public ::testing::WithParamInterface<QuietCase>
{
};

TEST_P(CliQuietTest, KeepsTheErrorsOnly)
{
    const Result result = checkExamples(QStringList { "--quiet" } + GetParam().options);

    EXPECT_EQ(result.exitCode, GetParam().exitCode);
    if (QByteArray(GetParam().out) == "{")
        EXPECT_TRUE(QJsonDocument::fromJson(result.out).isObject()) << result.out.toStdString();
    else
        EXPECT_EQ(result.out, GetParam().out);
    EXPECT_EQ(result.err, GetParam().err);
}

INSTANTIATE_TEST_SUITE_P(Cases, CliQuietTest,
    ::testing::Values(QuietCase { "Reports", {}, 1, "", "" },
        QuietCase { "Clean", { "--rect", "0,0,79,239" }, 0, "", "" },
        QuietCase { "Json", { "--summary", "json" }, 1, "{", "" },
        QuietCase { "Table", { "--summary", "--rect", "0,0,79,239" }, 0,
            "kind  terrain  altitude  pixels  first  nearest defined (RGB distance)\n", "" },
        QuietCase { "Refusal", { "--rect", "0,0,0,5" }, 2, "",
            "mapvet-check: --rect 0,0,0,5: X2 and Y2 cannot be 0!\n" }),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(CliTest, QuietRunWritesTheSameLogs)
{
    checkExamples({ "--check-groups" });
    const QByteArray critical = log("critical_log.txt");
    const QByteArray unmatched = log("unmatched_log.txt");

    checkExamples({ "--check-groups", "--quiet" });

    EXPECT_EQ(log("critical_log.txt"), critical);
    EXPECT_EQ(log("unmatched_log.txt"), unmatched);
}

TEST_F(CliTest, OutputFolderWithoutRoomForFilesIsRefusedBeforeTheCheck)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into a read-only folder";
    QFile(outDir.path()).setPermissions(QFile::ReadOwner | QFile::ExeOwner);

    const Result result = checkExamples({});
    QFile(outDir.path()).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.err,
        "mapvet-check: --out " + outDir.path().toUtf8()
            + ": no new file can be made in it\nTry 'mapvet-check --help'.\n");
    EXPECT_TRUE(result.out.isEmpty());
}

/** --version of each program: the version record the about window reads. */
struct VersionCase
{
    const char *program;
    bool built;
};

class ProgramVersionTest : public ::testing::TestWithParam<VersionCase>
{
};

TEST_P(ProgramVersionTest, PrintsTheVersionWithoutADisplay)
{
    if (!GetParam().built)
        GTEST_SKIP() << GetParam().program << " is not built";
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : { "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM" })
        environment.remove(QString::fromLatin1(name));
    QProcess process;
    process.setProcessEnvironment(environment);

    process.start(QStringLiteral(MAPVET_BINARY_DIR "/") + GetParam().program, { "--version" });

    ASSERT_TRUE(process.waitForFinished(60000)) << process.errorString().toStdString();
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    EXPECT_EQ(process.readAllStandardOutput(),
        QByteArray(GetParam().program) + " " MAPVET_VERSION_TEXT "\n");
}

INSTANTIATE_TEST_SUITE_P(Programs, ProgramVersionTest,
    ::testing::Values(
        VersionCase { "mapvet-check", true }, VersionCase { "mapvet", MAPVET_APP_BUILT }),
    [](const auto &info) {
        std::string name = info.param.program;
        std::replace(name.begin(), name.end(), '-', '_');
        return name;
    });

/** --fix-nearest on the examples: which stray shades each distance repairs. */
struct FixCase
{
    const char *name;
    const char *distance;
    QByteArray out;
    /** Colour values of the examples and what the copies hold instead. */
    QMap<QRgb, QRgb> replaced;
};

class CliFixTest : public CliTest, public ::testing::WithParamInterface<FixCase>
{
};

TEST_P(CliFixTest, ChecksCopiesWithTheNearShadesReplaced)
{
    QTemporaryDir fixed;

    const Result result
        = checkExamples({ "--fix-nearest", GetParam().distance, "--fixed-out", fixed.path() });

    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, GetParam().out);
    for (const char *name : { "/terrain.bmp", "/altitude.bmp" }) {
        QFile original(Examples + name);
        QFile copy(fixed.path() + name);
        ASSERT_TRUE(original.open(QIODevice::ReadOnly) && copy.open(QIODevice::ReadOnly));
        const QByteArray originalBytes = original.readAll();
        const QByteArray copyBytes = copy.readAll();
        ASSERT_EQ(copyBytes.size(), originalBytes.size());
        EXPECT_EQ(copyBytes.left(54), originalBytes.left(54)) << name << ": the headers";
        const QImage before = QImage::fromData(originalBytes, "BMP");
        const QImage after = QImage::fromData(copyBytes, "BMP");
        for (int y = 0; y < before.height(); ++y) {
            for (int x = 0; x < before.width(); ++x) {
                const QRgb colour = before.pixel(x, y);
                ASSERT_EQ(after.pixel(x, y), GetParam().replaced.value(colour, colour))
                    << name << " at " << x << ", " << y;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CliFixTest,
    ::testing::Values(
        FixCase { "StrayShades", "5",
            "bitmap    colour       replaced by       distance  pixels\n"
            "terrain   0,158,2      0,160,0 land          2.83       8\n"
            "terrain   222,208,130  224,208,128 land      2.83       3\n"
            "altitude  160,130,66   160,128,64 land       2.83       4\n"
            "76800 pixels checked, 17 critical lines, 0 unmatched lines\n",
            { { qRgb(0, 158, 2), qRgb(0, 160, 0) }, { qRgb(222, 208, 130), qRgb(224, 208, 128) },
                { qRgb(160, 130, 66), qRgb(160, 128, 64) } } },
        // The shades lie 2.83 away: a smaller distance changes nothing.
        FixCase { "NothingThatClose", "2.5",
            "bitmap  colour  replaced by  distance  pixels\n"
            "76800 pixels checked, 32 critical lines, 0 unmatched lines\n",
            {} }),
    [](const auto &info) { return std::string(info.param.name); });

/**
 * Folders and bitmaps laid out as a careless user or an attacker would: the examples copied,
 * renamed and linked in a folder of their own. "DIR" in arguments stands for that folder and
 * "EX" for the examples.
 */
class CliInputsTest : public CliTest
{
public:
    // QTemporaryDir finds names that are no UTF-8 by Qt's conversion, which loses them.
    ~CliInputsTest() override { std::filesystem::remove_all(dir.path().toStdString()); }

    QString dirPath(const char *name) const
    {
        return QDir(dir.path()).filePath(QString::fromLatin1(name));
    }

protected:
    void copyExample(const char *example, const char *name) const
    {
        ASSERT_TRUE(QFile::copy(Examples + '/' + example, dirPath(name)));
    }
    QByteArray bytesOf(const QString &path) const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
    }
    Result checkIn(QStringList arguments)
    {
        arguments.replaceInStrings(QStringLiteral("DIR"), dir.path());
        arguments.replaceInStrings(QStringLiteral("EX"), Examples);
        return check(arguments);
    }
    QStringList dirEntries() const
    {
        return QDir(dir.path())
            .entryList(
                QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }

    QTemporaryDir dir;
};

/** A --fixed-out or --out whose files would land on an input of the check. */
struct InputOverwriteCase
{
    const char *name;
    /** Lays out DIR: which example goes under which name, and which names link to which. */
    std::vector<std::pair<const char *, const char *>> copies;
    std::vector<std::pair<const char *, const char *>> hardLinks;
    std::vector<std::pair<const char *, const char *>> symbolicLinks;
    QStringList arguments;
    const char *error;
};

class CliInputOverwriteTest : public CliInputsTest,
                              public ::testing::WithParamInterface<InputOverwriteCase>
{
};

TEST_P(CliInputOverwriteTest, IsRefusedBeforeAnythingIsWritten)
{
    for (const auto &[example, name] : GetParam().copies)
        copyExample(example, name);
    for (const auto &[from, to] : GetParam().hardLinks)
        ASSERT_EQ(::link(QFile::encodeName(dirPath(from)).constData(),
                      QFile::encodeName(dirPath(to)).constData()),
            0);
    for (const auto &[from, to] : GetParam().symbolicLinks)
        ASSERT_TRUE(QFile::link(dirPath(from), dirPath(to)));
    const QStringList entries = dirEntries();
    QMap<QString, QByteArray> before;
    for (const QString &entry : entries)
        before[entry] = bytesOf(QDir(dir.path()).filePath(entry));

    const Result result = checkIn(GetParam().arguments);

    EXPECT_EQ(result.exitCode, 2);
    const QByteArray error = QByteArray(GetParam().error).replace("DIR", dir.path().toUtf8());
    EXPECT_TRUE(result.err.startsWith("mapvet-check: " + error)) << result.err.toStdString();
    EXPECT_EQ(result.err.count('\n'), result.err.contains("Try 'mapvet-check") ? 2 : 1)
        << result.err.toStdString();
    EXPECT_TRUE(result.out.isEmpty()) << result.out.toStdString();
    EXPECT_EQ(dirEntries(), entries);
    for (const QString &entry : entries)
        EXPECT_EQ(bytesOf(QDir(dir.path()).filePath(entry)), before[entry]) << entry.toStdString();
    EXPECT_EQ(log("critical_log.txt"), "(missing)");
}

INSTANTIATE_TEST_SUITE_P(Cases, CliInputOverwriteTest,
    ::testing::Values(
        InputOverwriteCase { "SwappedBitmapNames",
            { { "terrain.bmp", "altitude.bmp" }, { "altitude.bmp", "terrain.bmp" } }, {}, {},
            { "--terrain", "DIR/altitude.bmp", "--altitude", "DIR/terrain.bmp", "--definitions",
                "EX", "--fix-nearest", "5", "--fixed-out", "DIR" },
            "--fixed-out DIR: --fixed-out would replace the altitude bitmap DIR/terrain.bmp with "
            "the repaired terrain.bmp; an input of the check is never written over, choose "
            "another folder\n" },
        InputOverwriteCase { "OneInputInTheFolder", { { "terrain.bmp", "altitude.bmp" } }, {}, {},
            { "--terrain", "DIR/altitude.bmp", "--altitude", "EX/altitude.bmp", "--definitions",
                "EX", "--fix-nearest", "5", "--fixed-out", "DIR" },
            "--fixed-out DIR: --fixed-out would replace the terrain bitmap DIR/altitude.bmp with "
            "the repaired altitude.bmp" },
        InputOverwriteCase { "BitmapLinkedFromTheFolder", { { "terrain.bmp", "map.bmp" } }, {},
            { { "map.bmp", "terrain.bmp" } },
            { "--terrain", "DIR/map.bmp", "--altitude", "EX/altitude.bmp", "--definitions", "EX",
                "--fix-nearest", "5", "--fixed-out", "DIR" },
            "--fixed-out DIR: --fixed-out would replace the terrain bitmap DIR/map.bmp with the "
            "repaired terrain.bmp" },
        InputOverwriteCase { "DefinitionsFileAtACopyName",
            { { "Altitude.xml", "Altitude.xml" }, { "Terrain.xml", "Terrain.xml" } },
            { { "Terrain.xml", "altitude.bmp" } }, {},
            { "--terrain", "EX/terrain.bmp", "--altitude", "EX/altitude.bmp", "--definitions",
                "DIR", "--fix-nearest", "5", "--fixed-out", "DIR" },
            "--fixed-out DIR: --fixed-out would replace the definitions file DIR/Terrain.xml" },
        InputOverwriteCase { "LogNameIsABitmap", { { "terrain.bmp", "critical_log.txt" } }, {}, {},
            { "--terrain", "DIR/critical_log.txt", "--altitude", "EX/altitude.bmp", "--definitions",
                "EX", "--out", "DIR" },
            "--out DIR: the log critical_log.txt would replace the terrain bitmap "
            "DIR/critical_log.txt, an input of the check; choose another folder\n" },
        InputOverwriteCase { "LogNameLinksToADefinitionsFile",
            { { "Altitude.xml", "Altitude.xml" }, { "Terrain.xml", "Terrain.xml" } },
            { { "Altitude.xml", "unmatched_log.txt" } }, {},
            { "--terrain", "EX/terrain.bmp", "--altitude", "EX/altitude.bmp", "--definitions",
                "DIR", "--out", "DIR" },
            "--out DIR: the log unmatched_log.txt would replace the definitions file "
            "DIR/Altitude.xml" }),
    [](const auto &info) { return std::string(info.param.name); });

/** The second repaired copy cannot be written: the folder keeps its previous pair. */
struct HalfFixCase
{
    const char *name;
    /** Sets up DIR/altitude.bmp's trouble and gives the --altitude bitmap. */
    std::function<QString(CliInputsTest &)> prepare;
    const char *error;
};

class CliHalfFixTest : public CliInputsTest, public ::testing::WithParamInterface<HalfFixCase>
{
};

TEST_P(CliHalfFixTest, KeepsBothPreviousCopies)
{
    QDir(dir.path()).mkdir(QStringLiteral("fixed"));
    const QString fixed = dirPath("fixed");
    QFile old(fixed + QStringLiteral("/terrain.bmp"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("previous terrain copy");
    old.close();
    const QString altitude = GetParam().prepare(*this);
    const QStringList entries = QDir(fixed).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);

    const Result result = check({ "--terrain", Examples + "/terrain.bmp", "--altitude", altitude,
        "--definitions", Examples, "--fix-nearest", "5", "--fixed-out", fixed });

    EXPECT_EQ(result.exitCode, 2);
    const QByteArray error = QByteArray(GetParam().error).replace("DIR", dir.path().toUtf8());
    EXPECT_EQ(result.err, "mapvet-check: --fixed-out " + fixed.toUtf8() + ": " + error + '\n');
    EXPECT_EQ(bytesOf(fixed + QStringLiteral("/terrain.bmp")), "previous terrain copy");
    EXPECT_EQ(
        QDir(fixed).entryList(
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name),
        entries);
}

INSTANTIATE_TEST_SUITE_P(Cases, CliHalfFixTest,
    ::testing::Values(HalfFixCase { "FolderAtTheName",
                          [](CliInputsTest &test) {
                              QDir(test.dirPath("fixed")).mkdir(QStringLiteral("altitude.bmp"));
                              return Examples + "/altitude.bmp";
                          },
                          "Cannot write DIR/fixed/altitude.bmp: Is a directory" },
        // Every pixel the stray shade 160,130,66; 160,128,64 is not among the two colours
        // that one bit can index.
        HalfFixCase { "ColourTheBitmapCannotStore",
            [](CliInputsTest &test) {
                const mapvet::test::BmpFixture altitude { 320, 240, 1, 0,
                    { 160 + 130 * 256 + 66 * 65536, 0 }, {},
                    std::vector<std::vector<std::uint32_t>>(
                        240, std::vector<std::uint32_t>(320, 0)),
                    {} };
                const QString path = test.dirPath("one-bit.bmp");
                QFile file(path);
                file.open(QIODevice::WriteOnly);
                file.write(QByteArray::fromStdString(altitude.bytes()));
                return path;
            },
            "Cannot repair DIR/one-bit.bmp: the colour 160,128,64 is not in the palette, and "
            "its 2 entries are all that 1-bit pixels can index" }),
    [](const auto &info) { return std::string(info.param.name); });

/**
 * Runs mapvet-check with arguments given as bytes, as a shell passes names that are no valid
 * UTF-8 (QProcess would turn such bytes into U+FFFD).
 */
Result runWithByteArguments(const std::vector<QByteArray> &arguments, const QString &scratch)
{
    const QByteArray program = MAPVET_BINARY_DIR "/mapvet-check";
    std::vector<char *> argv { const_cast<char *>(program.constData()) };
    for (const QByteArray &argument : arguments)
        argv.push_back(const_cast<char *>(argument.constData()));
    argv.push_back(nullptr);
    const QByteArray outPath = QFile::encodeName(scratch + QStringLiteral("/stdout"));
    const QByteArray errPath = QFile::encodeName(scratch + QStringLiteral("/stderr"));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(
        &actions, 1, outPath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(
        &actions, 2, errPath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    const int spawned
        = posix_spawn(&pid, program.constData(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    Result result;
    int status = 0;
    if (spawned != 0 || ::waitpid(pid, &status, 0) != pid)
        return result;
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    for (const auto &[path, bytes] :
        { std::pair { &outPath, &result.out }, { &errPath, &result.err } }) {
        QFile file(QFile::decodeName(*path));
        if (file.open(QIODevice::ReadOnly))
            *bytes = file.readAll();
    }
    return result;
}

/** Makes a folder or copies an example under a name of bytes inside folder. */
void makeFolderOfBytes(const QByteArray &path)
{
    ASSERT_EQ(::mkdir(path.constData(), 0755), 0) << path.toStdString();
}

void copyExampleToBytes(const char *example, const QByteArray &path)
{
    QFile source(Examples + '/' + example);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray bytes = source.readAll();
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0) << path.toStdString();
    EXPECT_EQ(::write(fd, bytes.constData(), std::size_t(bytes.size())), ssize_t(bytes.size()));
    ::close(fd);
}

QByteArray bytesAt(const QByteArray &path)
{
    QByteArray bytes;
    const int fd = ::open(path.constData(), O_RDONLY);
    if (fd < 0)
        return "(missing)";
    char buffer[65536];
    for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;)
        bytes.append(buffer, got);
    ::close(fd);
    return bytes;
}

TEST_F(CliInputsTest, NamesThatAreNoUtf8AreOpenedByTheirBytes)
{
    // Latin-1 names, as an old archive unpacks them: "mapa/terén", "definice/", "výstup/".
    const QByteArray root = QFile::encodeName(dir.path());
    const QByteArray maps = root + "/map\xe1";
    const QByteArray definitions = root
        + "/defin\xed"
          "ce";
    const QByteArray out = root + "/v\xfdstup";
    const QByteArray fixed = root + "/opraven\xe9";
    makeFolderOfBytes(maps);
    makeFolderOfBytes(definitions);
    makeFolderOfBytes(out);
    copyExampleToBytes("terrain.bmp", maps + "/ter\xe9n.bmp");
    copyExampleToBytes("altitude.bmp", maps + "/v\xfd\x9aka.bmp");
    copyExampleToBytes("Altitude.xml", definitions + "/Altitude.xml");
    // Found in another letter case: the folder is listed by its bytes too.
    copyExampleToBytes("Terrain.xml", definitions + "/terrain.xml");

    const Result result
        = runWithByteArguments({ "--terrain", maps + "/ter\xe9n.bmp", "--altitude",
                                   maps + "/v\xfd\x9aka.bmp", "--definitions", definitions, "--out",
                                   out, "--fix-nearest", "5", "--fixed-out", fixed },
            outDir.path());

    EXPECT_EQ(result.exitCode, 1) << result.err.toStdString();
    EXPECT_TRUE(result.out.endsWith("76800 pixels checked, 17 critical lines, 0 unmatched lines\n"))
        << result.out.toStdString();
    EXPECT_TRUE(bytesAt(out + "/critical_log.txt").startsWith(Header));
    EXPECT_EQ(bytesAt(out + "/unmatched_log.txt"), Header);
    EXPECT_NE(bytesAt(fixed + "/terrain.bmp"), "(missing)");
    EXPECT_NE(bytesAt(fixed + "/altitude.bmp"), "(missing)");
}

/** A path in a message never breaks its line: control characters and stray bytes escaped. */
struct ShownPathCase
{
    const char *name;
    std::vector<QByteArray> arguments; ///< "EX" stands for the examples folder
    QByteArray firstLine;
};

class CliShownPathTest : public CliTest, public ::testing::WithParamInterface<ShownPathCase>
{
};

TEST_P(CliShownPathTest, MessagesStayOneLineEach)
{
    std::vector<QByteArray> arguments = GetParam().arguments;
    for (QByteArray &argument : arguments)
        argument.replace("EX", QFile::encodeName(Examples));

    const Result result = runWithByteArguments(arguments, outDir.path());

    EXPECT_EQ(result.exitCode, 2);
    const QList<QByteArray> lines = result.err.split('\n');
    EXPECT_EQ(lines.value(0),
        QByteArray(GetParam().firstLine).replace("EX", QFile::encodeName(Examples)));
    for (const QByteArray &line : lines)
        EXPECT_FALSE(line.startsWith("mapvet-check: forged")) << result.err.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Cases, CliShownPathTest,
    ::testing::Values(ShownPathCase { "OutputFolder",
                          { "--terrain", "EX/terrain.bmp", "--altitude", "EX/altitude.bmp",
                              "--definitions", "EX", "--out", "EX/x\nmapvet-check: forged" },
                          "mapvet-check: --out EX/x\\nmapvet-check: forged: no such folder" },
        ShownPathCase { "TerrainWithEscapes",
            { "--terrain", "EX/\x1b[2J\r\xff.bmp", "--altitude", "EX/altitude.bmp", "--definitions",
                "EX" },
            "mapvet-check: --terrain EX/\\x1b[2J\\r\\xff.bmp: Please set right paths to BMP "
            "files!" },
        ShownPathCase { "DefinitionsFolder",
            { "--terrain", "EX/terrain.bmp", "--altitude", "EX/altitude.bmp", "--definitions",
                "EX/\nmapvet-check: forged" },
            "mapvet-check: --definitions EX/\\nmapvet-check: forged: EX/\\nmapvet-check: "
            "forged/Altitude.xml: no such file, in any letter case" },
        ShownPathCase { "FixedCopiesFolder",
            { "--terrain", "EX/terrain.bmp", "--altitude", "EX/altitude.bmp", "--definitions", "EX",
                "--fix-nearest", "5", "--fixed-out", "EX/terrain.bmp/\nmapvet-check: forged" },
            "mapvet-check: --fixed-out EX/terrain.bmp/\\nmapvet-check: forged: Cannot create "
            "the folder EX/terrain.bmp/\\nmapvet-check: forged: Not a directory" }),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
