#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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

    QTemporaryDir outDir;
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
    EXPECT_EQ(result.err, "Loaded : 6 from Altitude.xml\nLoaded : 7 from Terrain.xml\n");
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
            "Please set right paths to BMP files!" },
        RefusalCase { "BitmapIsAFolder",
            { "--terrain", "EX", "--altitude", "EX/altitude.bmp", "--definitions", "EX" },
            "Please set right paths to BMP files!" },
        RefusalCase { "NoDefinitions", Files + QStringList { "--definitions", "EX/terrain.bmp" },
            "Please set right path to XML files!" },
        RefusalCase { "PresetLargerThanTheMap",
            Files + QStringList { "--definitions", "EX", "--preset", "3" },
            "One or both X coordinates is higher than Bitmap size!" },
        RefusalCase { "RowBeyondTheMap",
            Files + QStringList { "--definitions", "EX", "--rect", "0,0,319,240" },
            "One or both Y coordinates is higher than Bitmap size!" },
        RefusalCase { "ZeroCorner",
            Files + QStringList { "--definitions", "EX", "--rect", "0,0,0,5" },
            "X2 and Y2 cannot be 0!" },
        RefusalCase { "TrailingBlank",
            Files + QStringList { "--definitions", "EX", "--rect", "1 ,0,2,1" },
            "'1 ' is not a valid integer value" },
        RefusalCase { "UnknownSummaryFormat",
            Files + QStringList { "--definitions", "EX", "--summary=xml" },
            "--summary takes table or json, not \"xml\"" },
        RefusalCase { "UnwritableOutput",
            Files + QStringList { "--definitions", "EX", "--out", "EX/terrain.bmp" },
            "Cannot create" }),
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

    EXPECT_EQ(result.err,
        "Error while loading XML (Altitude) definitions!\nLoaded : 7 from Terrain.xml\n");
    EXPECT_EQ(result.exitCode, 0) << "grass over land is still defined";
    EXPECT_EQ(log("critical_log.txt"), Header);
}

TEST_F(CliTest, HelpNamesEveryOption)
{
    const Result result = check({ "--help" });

    EXPECT_EQ(result.exitCode, 0);
    for (const char *option : { "--terrain", "--altitude", "--definitions", "--rect", "--preset",
             "--check-groups", "--rock-as-mountain", "--out", "--summary", "Exit status",
             "map4.mul - Tokuno - 1448x1448" })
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
    const Result result = checkExamples({ "--summary=json", "--rect", "0,0,319,100" });

    EXPECT_EQ(result.exitCode, 1);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(result.out, &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << result.out.toStdString();
    const QJsonArray rows = document.array();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].toObject(),
        QJsonObject({ { "kind", "critical" },
            { "terrain",
                QJsonObject { { "r", 255 }, { "g", 0 }, { "b", 255 }, { "name", "???" } } },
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

    EXPECT_EQ(checkExamples(clean + QStringList { "--summary=json" }).out.simplified(), "[ ]");
    EXPECT_EQ(checkExamples(clean + QStringList { "--summary=table" }).out,
        "19200 pixels checked, 0 critical lines, 0 unmatched lines\n"
        "kind  terrain  altitude  pixels  first\n");
}

} // namespace
