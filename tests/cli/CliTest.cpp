#include "BmpTestSupport.h"
#include "ChildProcess.h"
#include "FullDiskFolder.h"
#include "TestFiles.h"
#include "TestFolder.h"
#include "bitmap/BmpImage.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;
using mapvet::test::pathArgument;
using mapvet::test::readFileBytes;
using mapvet::test::TestFolder;
using mapvet::test::writeFileBytes;
using Arguments = std::vector<std::string>;
using Names = std::vector<std::string>;

const std::string Examples = MAPVET_EXAMPLES_DIR;
const fs::path Program = MAPVET_BINARY_DIR "/mapvet-check";
const std::string Header = "Format: X,Y - Terrain (R,G,B - type) - Altitude (R,G,B - type)\r\n"
                           "--------------------------------------------------------------\r\n";
/** What readFileBytes gives for a file that is not there. */
const std::string Missing = "<missing>";

Arguments operator+(Arguments left, const Arguments &right)
{
    left.insert(left.end(), right.begin(), right.end());
    return left;
}

bool contains(const std::string &text, const std::string &part)
{
    return text.find(part) != std::string::npos;
}

bool startsWith(const std::string &text, const std::string &start)
{
    return text.compare(0, start.size(), start) == 0;
}

bool endsWith(const std::string &text, const std::string &end)
{
    return text.size() >= end.size()
        && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

/** text with every from replaced by to. */
std::string replaced(std::string text, const std::string &from, const std::string &to)
{
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

/**
 * A message's paths as the checker shows the files it names itself: with the system's own
 * separators (on Windows every '/' of text, which must name paths only, becomes '\\').
 */
std::string withNativeSeparators(std::string text)
{
#ifdef _WIN32
    std::replace(text.begin(), text.end(), '/', '\\');
#endif
    return text;
}

Arguments replaced(Arguments arguments, const std::string &from, const std::string &to)
{
    for (std::string &argument : arguments)
        argument = replaced(argument, from, to);
    return arguments;
}

std::vector<std::string> lines(const std::string &text)
{
    std::vector<std::string> parts { {} };
    for (const char c : text) {
        if (c == '\n')
            parts.emplace_back();
        else
            parts.back() += c;
    }
    return parts;
}

/** A path as the checker's messages show it: UTF-8, with the system's own separators. */
std::string shown(fs::path path)
{
    const std::u8string text = path.make_preferred().u8string();
    return { text.begin(), text.end() };
}

/** Everything in folder, hidden files included, by name. */
Names entriesOf(const fs::path &folder)
{
    return mapvet::test::namesIn(folder);
}

/** The JSON text parsed, or a discarded value when it is no JSON. */
nlohmann::json parsedJson(const std::string &text)
{
    return nlohmann::json::parse(text, nullptr, false);
}

/** A JSON string's text; empty for any other value. */
std::string textOf(const nlohmann::json &value)
{
    return value.is_string() ? value.get<std::string>() : std::string();
}

/** Whether actual holds the bytes of expected; if not, where they part. */
::testing::AssertionResult sameBytes(const std::string &actual, const std::string &expected)
{
    if (actual == expected)
        return ::testing::AssertionSuccess();
    const auto [differs, ignored] = std::mismatch(actual.begin(),
        actual.begin() + std::ptrdiff_t(std::min(actual.size(), expected.size())),
        expected.begin());
    const std::size_t at = std::size_t(differs - actual.begin());
    const std::size_t from = at - std::min<std::size_t>(at, 40);
    return ::testing::AssertionFailure()
        << actual.size() << " bytes instead of " << expected.size() << ", parting at byte " << at
        << ":\n  got      " << ::testing::PrintToString(actual.substr(from, 80)) << "\n  expected "
        << ::testing::PrintToString(expected.substr(from, 80));
}

struct Result
{
    int exitCode = -1;
    std::string out;
    std::string err;
};

Result run(const Arguments &arguments)
{
    mapvet::test::ChildResult result = mapvet::test::runChild(Program, arguments);
    return { result.exitCode, std::move(result.out), std::move(result.err) };
}

/** Runs build/mapvet-check with the logs going to a temporary folder. */
class CliTest : public ::testing::Test
{
protected:
    Result check(Arguments arguments)
    {
        if (std::find(arguments.begin(), arguments.end(), "--out") == arguments.end())
            arguments = arguments + Arguments { "--out", pathArgument(outDir.path()) };
        return run(arguments);
    }

    Result checkExamples(const Arguments &options)
    {
        return check(Arguments { "--terrain", Examples + "/terrain.bmp", "--altitude",
                         Examples + "/altitude.bmp", "--definitions", Examples }
            + options);
    }

    std::string log(const char *name) const { return readFileBytes(outDir / name); }

    /** Puts a log of a previous check at name in the output folder. */
    void writeOldLog(const char *name, const std::string &bytes) const
    {
        ASSERT_TRUE(writeFileBytes(outDir / name, bytes));
    }

    /** Everything in the output folder, hidden files included. */
    Names outEntries() const { return entriesOf(outDir.path()); }

    /** A definitions folder: the example files under the given names, with bytes replaced. */
    fs::path definitionsFolder(const std::string &altitudeName, const std::string &terrainName,
        const std::string &from = {}, const std::string &to = {})
    {
        const fs::path folder = definitionsDir / "defs";
        fs::create_directories(folder);
        for (const auto &[example, name] : { std::pair { "Altitude.xml", altitudeName },
                 std::pair { "Terrain.xml", terrainName } }) {
            std::string bytes = readFileBytes(Examples + '/' + example);
            EXPECT_NE(bytes, Missing) << example;
            if (!from.empty())
                bytes = replaced(bytes, from, to);
            EXPECT_TRUE(writeFileBytes(folder / name, bytes));
        }
        return folder;
    }

    Result checkExampleMaps(const fs::path &definitions, const Arguments &options)
    {
        return check(Arguments { "--terrain", Examples + "/terrain.bmp", "--altitude",
                         Examples + "/altitude.bmp", "--definitions", pathArgument(definitions) }
            + options);
    }

    TestFolder outDir;
    TestFolder definitionsDir;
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
    const std::string definitions = "mapvet-check: --definitions " + Examples + ": ";
    EXPECT_EQ(result.err,
        definitions + "Loaded : 6 from Altitude.xml\n" + definitions
            + "Loaded : 7 from Terrain.xml\n");
}

// The demo map's logs and JSON summary are the same, byte for byte, wherever the checker runs:
// the copies in expected/ come from the Linux program.
TEST_F(CliTest, DemoMapGivesTheExpectedLogsAndSummary)
{
    const fs::path expected = fs::path(MAPVET_TEST_SOURCE_DIR) / "expected";

    const Result result = checkExamples({ "--check-groups", "--summary", "json", "--quiet" });

    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, "");
    for (const char *name : { "critical_log.txt", "unmatched_log.txt" })
        EXPECT_TRUE(sameBytes(log(name), readFileBytes(expected / name))) << name;
    EXPECT_TRUE(sameBytes(result.out, readFileBytes(expected / "summary.json")));
}

/** The example numbers of examples/README.md. */
struct OptionsCase
{
    const char *name;
    Arguments options;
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
    Arguments arguments; ///< "EX" stands for the examples folder
    const char *error;
    /** The option or path the message names before its reason; "EX" as above. */
    const char *subject = "";
};

class CliRefusalTest : public CliTest, public ::testing::WithParamInterface<RefusalCase>
{
};

TEST_P(CliRefusalTest, ExitsWithTwoAndSaysWhy)
{
    const Result result = check(replaced(GetParam().arguments, "EX", Examples));

    EXPECT_EQ(result.exitCode, 2);
    EXPECT_TRUE(contains(result.err, GetParam().error)) << result.err;
    const std::string subject = replaced(GetParam().subject, "EX", Examples);
    EXPECT_TRUE(startsWith(result.err, "mapvet-check: " + subject)) << result.err;
    EXPECT_TRUE(result.out.empty());
    EXPECT_EQ(log("critical_log.txt"), Missing);
}

const Arguments Files { "--terrain", "EX/terrain.bmp", "--altitude", "EX/altitude.bmp" };

INSTANTIATE_TEST_SUITE_P(Cases, CliRefusalTest,
    ::testing::Values(RefusalCase { "MissingOption", Files, "Missing option: --definitions" },
        RefusalCase { "UnknownOption", Files + Arguments { "--definitions", "EX", "--colour" },
            "Unknown option 'colour'" },
        RefusalCase { "ThreeFields", Files + Arguments { "--definitions", "EX", "--rect", "1,2,3" },
            "--rect needs four numbers" },
        RefusalCase { "FiveFields",
            Files + Arguments { "--definitions", "EX", "--rect", "1,2,3,4,5" },
            "--rect needs four numbers" },
        RefusalCase { "BadPreset", Files + Arguments { "--definitions", "EX", "--preset", "6" },
            "--preset needs a number from 0 to 5" },
        RefusalCase { "RectAndPreset",
            Files + Arguments { "--definitions", "EX", "--preset", "1", "--rect", "1,1,2,2" },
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
        RefusalCase { "NoDefinitions", Files + Arguments { "--definitions", "EX/terrain.bmp" },
            "Please set right path to XML files!", "--definitions EX/terrain.bmp: " },
        RefusalCase { "PresetLargerThanTheMap",
            Files + Arguments { "--definitions", "EX", "--preset", "3" },
            "One or both X coordinates is higher than Bitmap size!", "--preset 3: " },
        RefusalCase { "RowBeyondTheMap",
            Files + Arguments { "--definitions", "EX", "--rect", "0,0,319,240" },
            "One or both Y coordinates is higher than Bitmap size!", "--rect 0,0,319,240: " },
        RefusalCase { "ZeroCorner",
            Files + Arguments { "--definitions", "EX", "--rect", "0,0,0,5" },
            "X2 and Y2 cannot be 0!", "--rect 0,0,0,5: " },
        RefusalCase { "EmptyRows",
            Files + Arguments { "--definitions", "EX", "--rect", "0,5,10,4" },
            "The rectangle 0,5,10,4 holds no pixel", "--rect 0,5,10,4: " },
        RefusalCase { "EmptyColumns",
            Files + Arguments { "--definitions", "EX", "--rect", "10,10,5,15" },
            "The rectangle 10,10,5,15 holds no pixel", "--rect 10,10,5,15: " },
        RefusalCase { "RectangleLargerThanAnyBitmap",
            Files + Arguments { "--definitions", "EX", "--rect", "-2147483648,0,5,5" },
            "The rectangle -2147483648,0,5,5 (2147483654 x 6 pixels) is larger than any bitmap",
            "--rect -2147483648,0,5,5: " },
        RefusalCase { "TrailingBlank",
            Files + Arguments { "--definitions", "EX", "--rect", "1 ,0,2,1" },
            "'1 ' is not a valid integer value", "--rect 1 ,0,2,1: " },
        RefusalCase { "UnknownSummaryFormat",
            Files + Arguments { "--definitions", "EX", "--summary=xml" },
            "--summary takes table or json, not \"xml\"" },
        RefusalCase { "UnknownSummaryFormatAfterASpace",
            Files + Arguments { "--definitions", "EX", "--summary", "xml" },
            "--summary takes table or json, not \"xml\"" },
        RefusalCase { "FixWithoutFolder",
            Files + Arguments { "--definitions", "EX", "--fix-nearest", "5" },
            "Give --fix-nearest and --fixed-out together." },
        RefusalCase { "NegativeDistance",
            Files + Arguments { "--definitions", "EX", "--fix-nearest", "-1", "--fixed-out", "EX" },
            "--fix-nearest needs a distance of 0 or more, not \"-1\"" },
        RefusalCase { "FixedCopiesOverTheOriginals",
            Files + Arguments { "--definitions", "EX", "--fix-nearest", "5", "--fixed-out", "EX" },
            "--fixed-out would replace the terrain bitmap" },
        RefusalCase { "OutputIsAFile",
            Files + Arguments { "--definitions", "EX", "--out", "EX/terrain.bmp" }, "not a folder",
            "--out EX/terrain.bmp: " },
        RefusalCase { "NoOutputFolder",
            Files + Arguments { "--definitions", "EX", "--out", "EX/none" }, "no such folder",
            "--out EX/none: " }),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(CliTest, DefinitionsMessagesGoToStandardErrorAndTheCheckGoesOn)
{
    TestFolder definitions;
    ASSERT_TRUE(writeFileBytes(definitions / "Altitude.xml",
        "<A><Altitude a=\"0\" t=\"land\" z=\"0\" r=\"160\" g=\"128\" "
        "b=\"64\"/><Altitude a=\"0\"/></A>"));
    fs::copy_file(Examples + "/Terrain.xml", definitions / "Terrain.xml");

    const Result result
        = check({ "--terrain", Examples + "/terrain.bmp", "--altitude", Examples + "/altitude.bmp",
            "--definitions", pathArgument(definitions.path()), "--rect", "96,1,97,1" });

    const std::string subject
        = "mapvet-check: --definitions " + pathArgument(definitions.path()) + ": ";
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
        EXPECT_TRUE(contains(result.out, option)) << option;
}

/** The long options a text names: "--name" where an option's name begins. */
std::set<std::string> longOptionsIn(const std::string &text)
{
    const auto isLower = [](char c) { return c >= 'a' && c <= 'z'; };
    std::set<std::string> options;
    for (std::size_t at = text.find("--"); at != std::string::npos; at = text.find("--", at + 2)) {
        const bool starts = at == 0
            || std::string_view(" \t\n\r\f\v[,|(").find(text[at - 1]) != std::string_view::npos;
        if (!starts || at + 2 >= text.size() || !isLower(text[at + 2]))
            continue;
        std::size_t end = at + 2;
        while (end < text.size() && (isLower(text[end]) || text[end] == '-'))
            ++end;
        options.insert(text.substr(at, end - at));
    }
    return options;
}

std::string joined(const std::set<std::string> &words)
{
    std::string text;
    for (const std::string &word : words)
        text += (text.empty() ? "" : " ") + word;
    return text;
}

// The manual page documents exactly the options the program offers, no more, no fewer.
TEST_F(CliTest, ManualPageListsTheOptionsOfHelp)
{
    const std::string manual = readFileBytes(MAPVET_MANUAL_PAGE);
    ASSERT_NE(manual, Missing) << MAPVET_MANUAL_PAGE;
    const std::size_t begin = manual.find(".SH OPTIONS");
    ASSERT_NE(begin, std::string::npos);
    const std::size_t end = manual.find(".SH", begin + 1);
    // An option's entry starts on the line after .TP; troff writes each '-' as '\-'.
    std::string entries;
    const std::vector<std::string> pageLines = lines(manual.substr(begin, end - begin));
    for (std::size_t i = 1; i < pageLines.size(); ++i) {
        if (pageLines[i - 1] == ".TP")
            entries += replaced(pageLines[i], "\\-", "-") + '\n';
    }
    std::string help = check({ "--help" }).out;
    // Only the option lines: the list starts at "Options:", before the presets.
    if (const std::size_t options = help.find("Options:"); options != std::string::npos)
        help.erase(0, options);
    help = help.substr(0, help.find("Map-size presets"));

    EXPECT_EQ(joined(longOptionsIn(entries)), joined(longOptionsIn(help)));
    EXPECT_TRUE(longOptionsIn(help).count("--fixed-out"));
}

TEST_F(CliTest, SummaryTableFollowsTheCountLineAndTheLogsStayTheSame)
{
    const Result plain = checkExamples({ "--check-groups" });
    const std::string plainLog = log("critical_log.txt");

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
    nlohmann::json document = parsedJson(result.out);
    ASSERT_FALSE(document.is_discarded()) << result.out;
    EXPECT_EQ(document["totals"],
        nlohmann::json({ { "pixelsChecked", 320 * 101 }, { "criticalLines", 14 },
            { "unmatchedLines", 0 }, { "wrongZ35Lines", 1 } }));
    nlohmann::json rows = document["offences"];
    ASSERT_EQ(rows.size(), 4u);
    nlohmann::json first = rows[0];
    nlohmann::json suggestions = first["suggestions"];
    first.erase("suggestions");
    EXPECT_EQ(first,
        nlohmann::json({ { "kind", "critical" },
            { "terrain", { { "r", 255 }, { "g", 0 }, { "b", 255 }, { "name", nullptr } } },
            { "altitude", { { "r", 160 }, { "g", 128 }, { "b", 64 }, { "name", "land" } } },
            { "pixels", 6 }, { "first", { { "x", 150 }, { "y", 60 } } } }));
    const auto brief = [&rows](std::size_t i) {
        nlohmann::json &row = rows[i];
        const auto number = [](const nlohmann::json &value) {
            return value.is_number() ? std::to_string(value.get<int>()) : std::string("?");
        };
        return textOf(row["kind"]) + " " + number(row["pixels"]) + " @ " + number(row["first"]["x"])
            + "," + number(row["first"]["y"]);
    };
    EXPECT_EQ(brief(1), "critical 4 @ 200,30");
    EXPECT_EQ(brief(2), "critical 3 @ 92,10");
    EXPECT_EQ(brief(3), "Wrong Z 35 1 @ 120,100")
        << "only the first of its rows lies in the rectangle";

    // The undefined terrain colour's three nearest terrain colours; its altitude is defined.
    const nlohmann::json terrain = suggestions["terrain"];
    ASSERT_EQ(terrain.size(), 3u);
    nlohmann::json nearest = terrain[0];
    EXPECT_NEAR(nearest["distance"].get<double>(), std::sqrt(55 * 55 + 200 * 200 + 55 * 55), 1e-9);
    nearest.erase("distance");
    EXPECT_EQ(
        nearest, nlohmann::json({ { "r", 200 }, { "g", 200 }, { "b", 200 }, { "name", "other" } }));
    EXPECT_EQ(textOf(terrain[1]["name"]), "rock");
    EXPECT_EQ(textOf(terrain[2]["name"]), "land");
    EXPECT_TRUE(suggestions["altitude"].empty());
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
#ifdef _WIN32
    GTEST_SKIP() << "a folder holds no two names that differ in letter case only";
#endif
    const fs::path folder = definitionsFolder("Altitude.xml", "terrain.xml");
    fs::copy_file(folder / "terrain.xml", folder / "TERRAIN.XML");

    const Result result = checkExampleMaps(folder, {});

    EXPECT_EQ(result.exitCode, 2);
    EXPECT_TRUE(contains(result.err, "TERRAIN.XML and terrain.xml")) << result.err;
    EXPECT_TRUE(contains(result.err, "Please set right path to XML files!"));
    EXPECT_EQ(log("critical_log.txt"), Missing);
}

// The logs keep the definitions' bytes; what a person reads is decoded by the declared code
// page, and a line break in a name never splits a report line.
TEST_F(CliTest, NamesAreShownInTheirCodePageAndLinesStayWhole)
{
    const fs::path folder = definitionsFolder(
        "Altitude.xml", "Terrain.xml", "Type=\"Land\" Z=\"0\"", "Type=\"Sk\xE1la&#10;2\" Z=\"0\"");
    const Arguments rect { "--rect", "150,60,152,60" };

    const Result json = checkExampleMaps(folder, rect + Arguments { "--summary=json" });
    const Result table = checkExampleMaps(folder, rect + Arguments { "--summary" });

    EXPECT_EQ(log("critical_log.txt"),
        Header
            + "150, 60 - (255,0,255 ???) - (160,128,64 sk\xE1la 2)\r\n"
              "151, 60 - (255,0,255 ???) - (160,128,64 sk\xE1la 2)\r\n"
              "152, 60 - (255,0,255 ???) - (160,128,64 sk\xE1la 2)\r\n");
    nlohmann::json document = parsedJson(json.out);
    ASSERT_FALSE(document.is_discarded()) << json.out;
    EXPECT_EQ(document["offences"][0]["altitude"]["name"], "sk\u00E1la 2");
    EXPECT_TRUE(contains(table.out, "160,128,64 sk\u00E1la 2")) << table.out;
}

// The nearest defined colours are named as the offences are: in the declared code page.
TEST_F(CliTest, SuggestedNamesAreShownInTheirCodePage)
{
    const fs::path folder = definitionsFolder(
        "Altitude.xml", "Terrain.xml", "Type=\"Land\" Z=\"0\"", "Type=\"Sk\xE1la\" Z=\"0\"");
    TestFolder fixed;

    const Result json = checkExampleMaps(folder, { "--summary=json" });
    const Result table = checkExampleMaps(folder, { "--summary" });
    const Result fix = checkExampleMaps(
        folder, { "--fix-nearest", "5", "--fixed-out", pathArgument(fixed.path()) });

    nlohmann::json document = parsedJson(json.out);
    ASSERT_TRUE(document.is_object()) << json.out;
    Names suggested;
    std::string allSuggested;
    for (nlohmann::json &offence : document["offences"]) {
        for (nlohmann::json &suggestion : offence["suggestions"]["altitude"]) {
            suggested.push_back(textOf(suggestion["name"]));
            allSuggested += suggested.back() + ',';
        }
    }
    EXPECT_NE(std::find(suggested.begin(), suggested.end(), "sk\u00E1la"), suggested.end())
        << allSuggested;
    EXPECT_FALSE(contains(allSuggested, "\uFFFD"));
    EXPECT_TRUE(contains(table.out, "altitude 160,128,64 sk\u00E1la (2.83)")) << table.out;
    EXPECT_TRUE(contains(fix.out, "160,128,64 sk\u00E1la")) << fix.out;
}

// A named pipe opens only once a program writes to it: one in place of an input is refused
// at once, also by the repair, which reads the bitmaps before any check.
#ifndef _WIN32
TEST_F(CliTest, NamedPipeInPlaceOfTheTerrainBitmapIsRefused)
{
    TestFolder pipes;
    const std::string pipe = pathArgument(pipes / "terrain.bmp");
    ASSERT_TRUE(mapvet::test::makeNamedPipe(pipe));
    TestFolder fixed;

    const Result result
        = check({ "--terrain", pipe, "--altitude", Examples + "/altitude.bmp", "--definitions",
            Examples, "--fix-nearest", "5", "--fixed-out", pathArgument(fixed.path()) });

    EXPECT_EQ(result.exitCode, 2);
    EXPECT_TRUE(contains(result.err, "Cannot read " + pipe + ": not a regular file (a named pipe)"))
        << result.err;
}
#endif

TEST_F(CliTest, SummaryOfACleanCheckIsEmpty)
{
    const Arguments clean { "--rect", "0,0,79,239" };

    EXPECT_EQ(parsedJson(checkExamples(clean + Arguments { "--summary=json" }).out),
        nlohmann::json({ { "totals",
                             { { "pixelsChecked", 19200 }, { "criticalLines", 0 },
                                 { "unmatchedLines", 0 }, { "wrongZ35Lines", 0 } } },
            { "offences", nlohmann::json::array() } }));
    EXPECT_EQ(checkExamples(clean + Arguments { "--summary=table" }).out,
        "19200 pixels checked, 0 critical lines, 0 unmatched lines\n"
        "kind  terrain  altitude  pixels  first  nearest defined (RGB distance)\n");
}

/** A check that does not finish: the old logs stay byte for byte, nothing is left beside them. */
struct UnfinishedCase
{
    const char *name;
    Arguments arguments; ///< "EX" stands for the examples folder
    const char *folderAt; ///< a log name that is a folder, or nullptr
    const char *error;
};

class CliUnfinishedTest : public CliTest, public ::testing::WithParamInterface<UnfinishedCase>
{
};

TEST_P(CliUnfinishedTest, KeepsBothOldLogs)
{
    const UnfinishedCase &c = GetParam();
    const std::string oldCritical = "old critical\r\n";
    const std::string oldUnmatched = "old unmatched\r\n";
    const std::string folderAt = c.folderAt ? c.folderAt : "";
    for (const std::string name : { "critical_log.txt", "unmatched_log.txt" }) {
        if (name == folderAt)
            ASSERT_TRUE(fs::create_directory(outDir / name));
        else
            writeOldLog(name.c_str(), name == "critical_log.txt" ? oldCritical : oldUnmatched);
    }
    const Names before = outEntries();
    const std::string error = replaced(withNativeSeparators(c.error), "OUT", shown(outDir.path()));

    const Result result = check(replaced(c.arguments, "EX", Examples));

    EXPECT_EQ(result.exitCode, 2);
    EXPECT_TRUE(contains(result.err, error)) << result.err;
    EXPECT_EQ(outEntries(), before) << "a file was left beside the logs";
    if (folderAt != "critical_log.txt") {
        EXPECT_EQ(log("critical_log.txt"), oldCritical);
    }
    if (folderAt != "unmatched_log.txt") {
        EXPECT_EQ(log("unmatched_log.txt"), oldUnmatched);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CliUnfinishedTest,
    ::testing::Values(UnfinishedCase { "RefusedRectangle",
                          Files + Arguments { "--definitions", "EX", "--rect", "0,0,0,5" }, nullptr,
                          "X2 and Y2 cannot be 0!" },
        UnfinishedCase { "UnreadableBitmap",
            { "--terrain", "EX/terrain.bmp", "--altitude", "EX/Terrain.xml", "--definitions",
                "EX" },
            nullptr, "Cannot load " },
        UnfinishedCase { "UnmatchedLogIsAFolder", Files + Arguments { "--definitions", "EX" },
            "unmatched_log.txt", "Cannot write OUT/unmatched_log.txt: Is a directory" },
        UnfinishedCase { "CriticalLogIsAFolder", Files + Arguments { "--definitions", "EX" },
            "critical_log.txt", "Cannot write OUT/critical_log.txt: Is a directory" }),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(CliTest, LinksAtTheLogNamesAreReplacedNotFollowed)
{
    TestFolder elsewhere;
    for (const char *name : { "critical_log.txt", "unmatched_log.txt" }) {
        ASSERT_TRUE(writeFileBytes(elsewhere / name, "precious\r\n"));
        std::error_code error;
        fs::create_symlink(elsewhere / name, outDir / name, error);
#ifdef _WIN32
        if (error)
            GTEST_SKIP() << "making a symbolic link needs a privilege here: " << error.message();
#endif
        ASSERT_FALSE(error) << error.message();
    }

    const Result result = checkExamples({});

    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(log("unmatched_log.txt"), Header);
    EXPECT_TRUE(startsWith(log("critical_log.txt"), Header));
    for (const char *name : { "critical_log.txt", "unmatched_log.txt" }) {
        EXPECT_EQ(readFileBytes(elsewhere / name), "precious\r\n") << name;
        EXPECT_FALSE(fs::is_symlink(outDir / name));
    }
}

TEST_F(CliTest, FullDiskNamesTheReasonAndKeepsTheOldLogs)
{
    mapvet::test::FullDiskFolder disk;
    if (!disk.mount())
        GTEST_SKIP() << "mounting a small file system needs root";
    const fs::path out = disk.path();
    for (const char *name : { "critical_log.txt", "unmatched_log.txt" })
        ASSERT_TRUE(writeFileBytes(out / name, "old\r\n"));
    mapvet::test::FullDiskFolder::fill(out);

    const Result result = checkExamples({ "--out", pathArgument(out) });

    EXPECT_EQ(result.exitCode, 2);
    const std::vector<std::string> errors = lines(result.err);
    EXPECT_EQ(errors.size() > 2 ? errors[2] : std::string(),
        "mapvet-check: Cannot write " + shown(out) + "critical_log.txt: No space left on device")
        << result.err;
    for (const char *name : { "critical_log.txt", "unmatched_log.txt" })
        EXPECT_EQ(readFileBytes(out / name), "old\r\n") << name;
}

TEST_F(CliTest, SummaryTakesItsFormatAfterASpaceOrAnEqualsSign)
{
    const Arguments groups { "--check-groups", "--rect", "90,0,160,239" };
    const std::string table = checkExamples(groups + Arguments { "--summary=table" }).out;
    const std::string json = checkExamples(groups + Arguments { "--summary=json" }).out;
    ASSERT_TRUE(contains(table, "kind")) << table;
    ASSERT_TRUE(startsWith(json, "{")) << json;

    EXPECT_EQ(checkExamples(groups + Arguments { "--summary", "table" }).out, table);
    EXPECT_EQ(checkExamples(groups + Arguments { "--summary", "json" }).out, json);
    EXPECT_EQ(checkExamples(groups + Arguments { "--summary" }).out, table);
    EXPECT_EQ(checkExamples(Arguments { "--summary" } + groups).out, table)
        << "an option after --summary is no format";
}

/** --quiet: errors only on standard error, no one-line summary; what --summary asks for stays. */
struct QuietCase
{
    const char *name;
    Arguments options;
    int exitCode;
    const char *out; ///< "{" stands for any JSON object
    const char *err;
};

class CliQuietTest : public CliTest, public ::testing::WithParamInterface<QuietCase>
{
};

TEST_P(CliQuietTest, KeepsTheErrorsOnly)
{
    const Result result = checkExamples(Arguments { "--quiet" } + GetParam().options);

    EXPECT_EQ(result.exitCode, GetParam().exitCode);
    if (std::string(GetParam().out) == "{")
        EXPECT_TRUE(parsedJson(result.out).is_object()) << result.out;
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
    const std::string critical = log("critical_log.txt");
    const std::string unmatched = log("unmatched_log.txt");

    checkExamples({ "--check-groups", "--quiet" });

    EXPECT_EQ(log("critical_log.txt"), critical);
    EXPECT_EQ(log("unmatched_log.txt"), unmatched);
}

#ifndef _WIN32
TEST_F(CliTest, OutputFolderWithoutRoomForFilesIsRefusedBeforeTheCheck)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into a read-only folder";
    fs::permissions(outDir.path(), fs::perms::owner_read | fs::perms::owner_exec);

    const Result result = checkExamples({});
    fs::permissions(outDir.path(), fs::perms::owner_all);

    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.err,
        "mapvet-check: --out " + pathArgument(outDir.path())
            + ": no new file can be made in it\nTry 'mapvet-check --help'.\n");
    EXPECT_TRUE(result.out.empty());
}
#endif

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
    const mapvet::test::ChildResult result
        = mapvet::test::runChild(fs::path(MAPVET_BINARY_DIR) / GetParam().program, { "--version" },
            std::chrono::seconds(60), { {}, { "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM" } });

    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, std::string(GetParam().program) + " " MAPVET_VERSION_TEXT "\n");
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
    std::string out;
    /** Colour values of the examples and what the copies hold instead. */
    std::map<std::int32_t, std::int32_t> replaced;
};

constexpr std::int32_t rgb(int red, int green, int blue)
{
    return red | green << 8 | blue << 16;
}

class CliFixTest : public CliTest, public ::testing::WithParamInterface<FixCase>
{
};

TEST_P(CliFixTest, ChecksCopiesWithTheNearShadesReplaced)
{
    TestFolder fixed;

    const Result result = checkExamples(
        { "--fix-nearest", GetParam().distance, "--fixed-out", pathArgument(fixed.path()) });

    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, GetParam().out);
    for (const char *name : { "terrain.bmp", "altitude.bmp" }) {
        const std::string originalBytes = readFileBytes(Examples + '/' + name);
        const std::string copyBytes = readFileBytes(fixed / name);
        ASSERT_NE(copyBytes, Missing) << name;
        ASSERT_EQ(copyBytes.size(), originalBytes.size());
        EXPECT_EQ(copyBytes.substr(0, 54), originalBytes.substr(0, 54)) << name << ": the headers";
        const auto before = mapvet::BmpImage::load(Examples + '/' + name);
        const auto after = mapvet::BmpImage::load(fixed / name);
        const std::map<std::int32_t, std::int32_t> &replaced = GetParam().replaced;
        for (int y = 0; y < before.height(); ++y) {
            for (int x = 0; x < before.width(); ++x) {
                const std::int32_t colour = before.pixel(x, y);
                const auto replacement = replaced.find(colour);
                ASSERT_EQ(
                    after.pixel(x, y), replacement == replaced.end() ? colour : replacement->second)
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
            { { rgb(0, 158, 2), rgb(0, 160, 0) }, { rgb(222, 208, 130), rgb(224, 208, 128) },
                { rgb(160, 130, 66), rgb(160, 128, 64) } } },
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
    fs::path dirPath(const char *name) const { return dir / name; }

protected:
    void copyExample(const char *example, const char *name) const
    {
        ASSERT_TRUE(fs::copy_file(Examples + '/' + example, dirPath(name)));
    }
    Result checkIn(const Arguments &arguments)
    {
        return check(
            replaced(replaced(arguments, "DIR", pathArgument(dir.path())), "EX", Examples));
    }
    Names dirEntries() const { return entriesOf(dir.path()); }

    TestFolder dir;
};

/** A --fixed-out or --out whose files would land on an input of the check. */
struct InputOverwriteCase
{
    const char *name;
    /** Lays out DIR: which example goes under which name, and which names link to which. */
    std::vector<std::pair<const char *, const char *>> copies;
    std::vector<std::pair<const char *, const char *>> hardLinks;
    std::vector<std::pair<const char *, const char *>> symbolicLinks;
    Arguments arguments;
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
        fs::create_hard_link(dirPath(from), dirPath(to));
    for (const auto &[from, to] : GetParam().symbolicLinks) {
        std::error_code error;
        fs::create_symlink(dirPath(from), dirPath(to), error);
#ifdef _WIN32
        if (error)
            GTEST_SKIP() << "making a symbolic link needs a privilege here: " << error.message();
#endif
        ASSERT_FALSE(error) << error.message();
    }
    const Names entries = dirEntries();
    std::map<std::string, std::string> before;
    for (const std::string &entry : entries)
        before[entry] = readFileBytes(dir / entry);

    const Result result = checkIn(GetParam().arguments);

    EXPECT_EQ(result.exitCode, 2);
    const std::string error = replaced(GetParam().error, "DIR", pathArgument(dir.path()));
    EXPECT_TRUE(startsWith(result.err, "mapvet-check: " + error)) << result.err;
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'),
        contains(result.err, "Try 'mapvet-check") ? 2 : 1)
        << result.err;
    EXPECT_TRUE(result.out.empty()) << result.out;
    EXPECT_EQ(dirEntries(), entries);
    for (const std::string &entry : entries)
        EXPECT_EQ(readFileBytes(dir / entry), before[entry]) << entry;
    EXPECT_EQ(log("critical_log.txt"), Missing);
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
    std::function<std::string(CliInputsTest &)> prepare;
    const char *error;
};

class CliHalfFixTest : public CliInputsTest, public ::testing::WithParamInterface<HalfFixCase>
{
};

TEST_P(CliHalfFixTest, KeepsBothPreviousCopies)
{
    const fs::path fixed = dirPath("fixed");
    fs::create_directory(fixed);
    ASSERT_TRUE(writeFileBytes(fixed / "terrain.bmp", "previous terrain copy"));
    const std::string altitude = GetParam().prepare(*this);
    const Names entries = entriesOf(fixed);

    const Result result = check({ "--terrain", Examples + "/terrain.bmp", "--altitude", altitude,
        "--definitions", Examples, "--fix-nearest", "5", "--fixed-out", pathArgument(fixed) });

    EXPECT_EQ(result.exitCode, 2);
    const std::string error
        = replaced(withNativeSeparators(GetParam().error), "DIR", pathArgument(dir.path()));
    EXPECT_EQ(result.err, "mapvet-check: --fixed-out " + pathArgument(fixed) + ": " + error + '\n');
    EXPECT_EQ(readFileBytes(fixed / "terrain.bmp"), "previous terrain copy");
    EXPECT_EQ(entriesOf(fixed), entries);
}

INSTANTIATE_TEST_SUITE_P(Cases, CliHalfFixTest,
    ::testing::Values(HalfFixCase { "FolderAtTheName",
                          [](CliInputsTest &test) {
                              fs::create_directory(test.dirPath("fixed") / "altitude.bmp");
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
                const fs::path path = test.dirPath("one-bit.bmp");
                EXPECT_TRUE(writeFileBytes(path, altitude.bytes()));
                return pathArgument(path);
            },
            "Cannot repair DIR/one-bit.bmp: the colour 160,128,64 is not in the palette, and "
            "its 2 entries are all that 1-bit pixels can index" }),
    [](const auto &info) { return std::string(info.param.name); });

#ifndef _WIN32
/** Copies an example to a path whose name is bytes that are no UTF-8. */
void copyExampleToBytes(const char *example, const fs::path &path)
{
    ASSERT_TRUE(writeFileBytes(path, readFileBytes(Examples + '/' + example))) << path;
}

// Only POSIX names are bytes; Windows names are UTF-16, which every argument can reach.
TEST_F(CliInputsTest, NamesThatAreNoUtf8AreOpenedByTheirBytes)
{
    // Latin-1 names, as an old archive unpacks them: "mapa/terén", "definice/", "výstup/".
    const std::string root = pathArgument(dir.path());
    const std::string maps = root + "/map\xe1";
    const std::string definitions = root
        + "/defin\xed"
          "ce";
    const std::string out = root + "/v\xfdstup";
    const std::string fixed = root + "/opraven\xe9";
    for (const std::string &folder : { maps, definitions, out })
        ASSERT_TRUE(fs::create_directory(folder)) << folder;
    copyExampleToBytes("terrain.bmp", maps + "/ter\xe9n.bmp");
    copyExampleToBytes("altitude.bmp", maps + "/v\xfd\x9aka.bmp");
    copyExampleToBytes("Altitude.xml", definitions + "/Altitude.xml");
    // Found in another letter case: the folder is listed by its bytes too.
    copyExampleToBytes("Terrain.xml", definitions + "/terrain.xml");

    const Result result = run({ "--terrain", maps + "/ter\xe9n.bmp", "--altitude",
        maps + "/v\xfd\x9aka.bmp", "--definitions", definitions, "--out", out, "--fix-nearest", "5",
        "--fixed-out", fixed });

    EXPECT_EQ(result.exitCode, 1) << result.err;
    EXPECT_TRUE(
        endsWith(result.out, "76800 pixels checked, 17 critical lines, 0 unmatched lines\n"))
        << result.out;
    EXPECT_TRUE(startsWith(readFileBytes(out + "/critical_log.txt"), Header));
    EXPECT_EQ(readFileBytes(out + "/unmatched_log.txt"), Header);
    EXPECT_NE(readFileBytes(fixed + "/terrain.bmp"), Missing);
    EXPECT_NE(readFileBytes(fixed + "/altitude.bmp"), Missing);
}
#endif

/** A path in a message never breaks its line: control characters and stray bytes escaped. */
struct ShownPathCase
{
    const char *name;
    Arguments arguments; ///< "EX" stands for the examples folder
    std::string firstLine;
};

class CliShownPathTest : public CliTest, public ::testing::WithParamInterface<ShownPathCase>
{
};

TEST_P(CliShownPathTest, MessagesStayOneLineEach)
{
#ifdef _WIN32
    if (std::string_view(GetParam().name) == "FixedCopiesFolder")
        GTEST_SKIP() << "Windows shows the folder it makes with its own separators";
#endif
    const Result result = run(replaced(GetParam().arguments, "EX", Examples));

    EXPECT_EQ(result.exitCode, 2);
    const std::vector<std::string> errors = lines(result.err);
    EXPECT_EQ(errors.front(), replaced(GetParam().firstLine, "EX", Examples));
    for (const std::string &line : errors)
        EXPECT_FALSE(startsWith(line, "mapvet-check: forged")) << result.err;
}

const std::vector<ShownPathCase> ShownPathCases {
    ShownPathCase { "OutputFolder",
        { "--terrain", "EX/terrain.bmp", "--altitude", "EX/altitude.bmp", "--definitions", "EX",
            "--out", "EX/x\nmapvet-check: forged" },
        "mapvet-check: --out EX/x\\nmapvet-check: forged: no such folder" },
#ifndef _WIN32
    // A byte that is no UTF-8 reaches only a POSIX program as it is.
    ShownPathCase { "TerrainWithEscapes",
        { "--terrain", "EX/\x1b[2J\r\xff.bmp", "--altitude", "EX/altitude.bmp", "--definitions",
            "EX" },
        "mapvet-check: --terrain EX/\\x1b[2J\\r\\xff.bmp: Please set right paths to BMP "
        "files!" },
#endif
    ShownPathCase { "DefinitionsFolder",
        { "--terrain", "EX/terrain.bmp", "--altitude", "EX/altitude.bmp", "--definitions",
            "EX/\nmapvet-check: forged" },
        "mapvet-check: --definitions EX/\\nmapvet-check: forged: EX/\\nmapvet-check: "
        "forged/Altitude.xml: no such file, in any letter case" },
    ShownPathCase { "FixedCopiesFolder",
        { "--terrain", "EX/terrain.bmp", "--altitude", "EX/altitude.bmp", "--definitions", "EX",
            "--fix-nearest", "5", "--fixed-out", "EX/terrain.bmp/\nmapvet-check: forged" },
        "mapvet-check: --fixed-out EX/terrain.bmp/\\nmapvet-check: forged: Cannot create "
        "the folder EX/terrain.bmp/\\nmapvet-check: forged: Not a directory" },
};

INSTANTIATE_TEST_SUITE_P(Cases, CliShownPathTest, ::testing::ValuesIn(ShownPathCases),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
