#include "FullDiskForLogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>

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

    QTemporaryDir outDir;
};

TEST_F(CliTest, WritesTheExampleLogsLineForLine)
{
    const Result result = checkExamples({});

    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, "76800 pixels checked, 17 critical lines, 0 unmatched lines\n");
    EXPECT_EQ(log("critical_log.txt"),
        Header
            + "200, 30 - (0,160,0 land) - (255,128,0 ???)\r\n"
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
              "300, 200 - (255,0,255 ???) - (0,153,0 land) - Wrong Z 35\r\n"
              "300, 200 - (255,0,255 ???) - (0,153,0 land)\r\n");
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
                          "76800 pixels checked, 17 critical lines, 630 unmatched lines\n", 1 },
        OptionsCase { "RockAsMountain", { "--check-groups", "--rock-as-mountain" },
            "76800 pixels checked, 17 critical lines, 30 unmatched lines\n", 1 },
        OptionsCase { "CleanRectangle", { "--check-groups", "--rect", "0,0,79,239" },
            "19200 pixels checked, 0 critical lines, 0 unmatched lines\n", 0 },
        OptionsCase { "UntrimmedRectangleFields", { "--rect", " 150, 60,$98,0x3D" },
            "6 pixels checked, 6 critical lines, 0 unmatched lines\n", 1 },
        OptionsCase { "EmptyRows", { "--rect", "0,5,10,4" },
            "0 pixels checked, 0 critical lines, 0 unmatched lines\n", 0 }),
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
        RefusalCase { "TrailingBlank",
            Files + QStringList { "--definitions", "EX", "--rect", "1 ,0,2,1" },
            "'1 ' is not a valid integer value", "--rect 1 ,0,2,1: " },
        RefusalCase { "UnknownSummaryFormat",
            Files + QStringList { "--definitions", "EX", "--summary=xml" },
            "--summary takes table or json, not \"xml\"" },
        RefusalCase { "UnknownSummaryFormatAfterASpace",
            Files + QStringList { "--definitions", "EX", "--summary", "xml" },
            "--summary takes table or json, not \"xml\"" },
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
             "Exit status", "map4.mul - Tokuno - 1448x1448" })
        EXPECT_TRUE(result.out.contains(option)) << option;
}

TEST_F(CliTest, SummaryTableFollowsTheCountLineAndTheLogsStayTheSame)
{
    const Result plain = checkExamples({ "--check-groups" });
    const QByteArray plainLog = log("critical_log.txt");

    const Result result = checkExamples({ "--check-groups", "--summary" });

    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out,
        plain.out
            + "kind        terrain           altitude           pixels  first\n"
              "unmatched   128,128,128 rock  96,96,96 mountain     600  240, 40\n"
              "unmatched   0,0,128 water     160,128,64 land        30  150, 150\n"
              "critical    255,0,255 ???     160,128,64 land         6  150, 60\n"
              "Wrong Z 35  0,160,0 land      0,153,0 land            5  120, 100\n"
              "critical    0,160,0 land      255,128,0 ???           4  200, 30\n"
              "Wrong Z 35  255,0,255 ???     0,153,0 land            1  300, 200\n"
              "critical    255,0,255 ???     0,153,0 land            1  300, 200\n");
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
        QJsonObject({ { "pixelsChecked", 320 * 101 }, { "criticalLines", 11 },
            { "unmatchedLines", 0 }, { "wrongZ35Lines", 1 } }));
    const QJsonArray rows = document["offences"].toArray();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].toObject(),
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
    EXPECT_EQ(brief(2), "Wrong Z 35 1 @ 120,100")
        << "only the first of its rows lies in the rectangle";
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
        "kind  terrain  altitude  pixels  first\n");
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
        "Cannot write " + QDir::toNativeSeparators(out).toUtf8()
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
            "kind  terrain  altitude  pixels  first\n", "" },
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

} // namespace
