#include "FullDiskFolder.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>

#include <utility>

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>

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
    const QString out = disk.path();
    for (const char *name : { "critical_log.txt", "unmatched_log.txt" }) {
        QFile file(out + QString::fromLatin1(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("old\r\n");
    }
    mapvet::test::FullDiskFolder::fill(out);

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

} // namespace
