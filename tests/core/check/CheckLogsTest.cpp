#include "FullDiskFolder.h"
#include "ImmutableFile.h"
#include "LockHolder.h"
#include "TestFolder.h"

#include "UnderNode.h"
#include "check/CheckLogs.h"
#include "check/ReportCatalog.h"
#include "check/ReportList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#ifndef _WIN32
#include <unistd.h>
#endif

using namespace mapvet;
using namespace mapvet::test;

namespace {

namespace fs = std::filesystem;

/** Which entries of a folder namesIn lists. */
enum class Entries { VisibleFiles, Files, All };

/** The names in folder, sorted: files (links to files included), hidden ones too, or all. */
std::vector<std::string> namesIn(const fs::path &folder, Entries which)
{
    std::vector<std::string> names;
    for (const fs::directory_entry &entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        const bool file = entry.is_regular_file();
        if (which == Entries::All || (file && (which == Entries::Files || name[0] != '.')))
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

#ifndef _WIN32
/** Sets an environment variable, or unsets it for nothing. */
void setVariable(const char *name, const std::optional<std::string> &value)
{
    if (value)
        ::setenv(name, value->c_str(), 1);
    else
        ::unsetenv(name);
}

std::optional<std::string> variable(const char *name)
{
    const char *value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

/** Lets the owner only read and enter folder, or also write there. */
void setWritable(const fs::path &folder, bool writable)
{
    std::error_code ignored;
    fs::permissions(folder,
        fs::perms::owner_read | fs::perms::owner_exec
            | (writable ? fs::perms::owner_write : fs::perms::none),
        ignored);
}
#endif

const std::string FormatLine = "Format: X,Y - Terrain (R,G,B - type) - Altitude (R,G,B - type)";
const std::string RuleLine(62, '-');

/** What a log holds for these lines: each one followed by CR LF. */
std::string logOf(const std::vector<std::string> &lines)
{
    std::string bytes;
    for (const std::string &line : lines)
        bytes += line + "\r\n";
    return bytes;
}

/** A folder for the logs and an unmatched list that the run would fill. */
class CheckLogsTest : public ::testing::Test
{
protected:
    void addHeader()
    {
        list.appendText(FormatLine);
        list.appendText(RuleLine);
    }

    /** Appends count report lines of row y: "0, y - ...", "1, y - ...". */
    void addReports(int count, int y)
    {
        for (int x = 0; x < count; ++x)
            list.appendReport(x, y, pair, false);
    }

    std::vector<std::string> listLines() const
    {
        std::vector<std::string> lines;
        for (std::ptrdiff_t i = 0; i < list.lineCount(); ++i)
            lines.push_back(list.line(i));
        return lines;
    }

    /** Spills three small temporary logs as a run would, then leaves two lines in the list. */
    std::vector<std::string> spillThree()
    {
        logs.setSpillThreshold(4);
        std::vector<std::string> spilled;
        addHeader();
        for (int y = 0; y < 6; ++y) {
            addReports(2, y);
            const std::vector<std::string> before = listLines();
            if (logs.spill(list, spillCount))
                spilled.insert(spilled.end(), before.begin(), before.end());
        }
        return spilled;
    }

    TestFolder dir;
    CheckLogs logs { dir.path() };
    std::shared_ptr<ReportCatalog> catalogue = ReportCatalog::create();
    const ReportedPair &pair = catalogue->add(0xFF, "???", 0x00C800, "land");
    ReportList list;
    int spillCount = 0;
};

TEST_F(CheckLogsTest, NamesTheFilesInTheFolderWithoutLeadingZeros)
{
    // Compared as paths: Windows writes the folder's separators its own way.
    const fs::path folder = dir.path().string() + '/';
    EXPECT_EQ(logs.folder(), folder);
    EXPECT_EQ(CheckLogs(folder).folder(), folder);
    EXPECT_EQ(logs.tempLogPath(1), folder / "temp_log1.txt");
    EXPECT_EQ(logs.tempLogPath(10), folder / "temp_log10.txt");
    EXPECT_EQ(logs.unmatchedLogPath(), folder / "unmatched_log.txt");
    EXPECT_EQ(logs.criticalLogPath(), folder / "critical_log.txt");
    EXPECT_EQ(logs.spillThreshold(), 50'000);
}

/** Lines in the list after a row, header lines included, and whether they are spilled. */
struct ThresholdCase
{
    const char *name;
    int reportLines;
    bool spilled;
};

class SpillThresholdTest : public CheckLogsTest, public ::testing::WithParamInterface<ThresholdCase>
{
};

TEST_P(SpillThresholdTest, SpillsAtFiftyThousandLinesCountingTheHeader)
{
    addHeader();
    addReports(GetParam().reportLines, 7);
    const std::string expected = logOf(listLines());

    EXPECT_EQ(logs.spill(list, spillCount), GetParam().spilled);

    if (GetParam().spilled) {
        EXPECT_EQ(spillCount, 1);
        EXPECT_EQ(list.lineCount(), 0);
        EXPECT_EQ(readFileBytes(logs.tempLogPath(1)), expected);
    } else {
        EXPECT_EQ(spillCount, 0);
        EXPECT_EQ(list.lineCount(), 2 + GetParam().reportLines);
        EXPECT_FALSE(fs::exists(logs.tempLogPath(1)));
    }
}

INSTANTIATE_TEST_SUITE_P(CheckLogs, SpillThresholdTest,
    ::testing::Values(ThresholdCase { "OneShort", 49'997, false },
        ThresholdCase { "Reached", 49'998, true }, ThresholdCase { "Passed", 50'400, true }),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(CheckLogsTest, TenthSpillWritesTempLog10)
{
    spillCount = 9;
    logs.setSpillThreshold(1);
    addReports(1, 0);

    ASSERT_TRUE(logs.spill(list, spillCount));
    EXPECT_EQ(spillCount, 10);
    EXPECT_EQ(
        readFileBytes(logs.tempLogPath(10)), logOf({ "0, 0 - (255,0,0 ???) - (0,200,0 land)" }));
}

TEST_F(CheckLogsTest, MergeJoinsTheTempLogsInOrderThenTheListsLines)
{
    const std::vector<std::string> spilled = spillThree();
    ASSERT_EQ(spillCount, 3);
    const std::vector<std::string> trailing = listLines();
    ASSERT_EQ(trailing.size(), 2u);

    std::vector<int> copied;
    EXPECT_TRUE(logs.merge(spillCount, list, [&](int number) {
        copied.push_back(number);
        EXPECT_TRUE(fs::exists(logs.tempLogPath(number))) << "deleted before the join is in place";
        EXPECT_FALSE(fs::exists(logs.unmatchedLogPath())) << "in place before it is whole";
        return true;
    }));

    std::vector<std::string> expected = spilled;
    expected.insert(expected.end(), trailing.begin(), trailing.end());
    EXPECT_EQ(expected.front(), FormatLine);
    EXPECT_EQ(readFileBytes(logs.unmatchedLogPath()), logOf(expected));
    EXPECT_EQ(copied, (std::vector<int> { 1, 2, 3 }));
    EXPECT_EQ(namesIn(dir.path(), Entries::VisibleFiles),
        std::vector<std::string> { "unmatched_log.txt" });
    EXPECT_EQ(listLines(), trailing) << "the list keeps its lines";
}

TEST_F(CheckLogsTest, MergeCopiesLineByLine)
{
    writeFileBytes(logs.tempLogPath(1), "a\r\nb\nc");
    writeFileBytes(logs.tempLogPath(2), "");
    writeFileBytes(logs.tempLogPath(3), "d\r\n\r\ne\r\n");

    logs.merge(3, list, [](int) { return true; });

    EXPECT_EQ(readFileBytes(logs.unmatchedLogPath()), "a\r\nb\r\nc\r\nd\r\n\r\ne\r\n");
}

TEST_F(CheckLogsTest, SavedLogHoldsEveryKindOfLineAcrossItsWriteBlocks)
{
    auto other = ReportCatalog::create();
    const ReportedPair &otherPair = other->add(1, "water", 2, "land");
    addHeader();
    list.appendReport(3, 4, otherPair, true); // kept as text: another run's pair
    list.appendText(std::string(1536 * 1024, 'w')); // longer than a block
    for (int y = 0; y < 8; ++y) {
        list.beginUpdate();
        list.appendReports(-2, 4999, y, pair, y % 2 == 0, true);
        list.endUpdate();
    }
    list.appendText("last");

    logs.saveCriticalLog(list);

    EXPECT_TRUE(readFileBytes(logs.criticalLogPath()) == logOf(listLines())) << "the log differs";
}

// Line breaks are looked for many bytes at a time: an LF without CR is found wherever it sits.
TEST_F(CheckLogsTest, MergeMendsALoneLineFeedAtAnyPosition)
{
    for (std::size_t at = 0; at < 24; ++at) {
        const std::string line(at, 'x');
        for (const char *lineBreak : { "\n", "\r\n" }) {
            writeFileBytes(logs.tempLogPath(1), line + lineBreak + "0123456789abcdef\r\n");
            logs.merge(1, list, [](int) { return true; });
            EXPECT_EQ(readFileBytes(logs.unmatchedLogPath()), logOf({ line, "0123456789abcdef" }))
                << "break " << (lineBreak[0] == '\n' ? "LF" : "CR LF") << " at " << at;
        }
    }
}

/** A temporary log of large pieces, its lines' breaks given one by one; the merge's result. */
struct LargeLogCase
{
    const char *name;
    std::vector<std::string> lines;
    std::vector<std::string> breaks; ///< after each line; "" for a last line without one
};

void PrintTo(const LargeLogCase &c, std::ostream *out)
{
    *out << c.name;
}

class MergeOfLargeLogsTest : public CheckLogsTest,
                             public ::testing::WithParamInterface<LargeLogCase>
{
};

// A log is read in pieces of a megabyte: lines and line breaks across their ends come out whole.
TEST_P(MergeOfLargeLogsTest, GivesEachLineWithCrLf)
{
    const LargeLogCase &c = GetParam();
    std::string bytes;
    for (std::size_t i = 0; i < c.lines.size(); ++i)
        bytes += c.lines[i] + c.breaks[i];
    writeFileBytes(logs.tempLogPath(1), bytes);
    writeFileBytes(logs.tempLogPath(2), "next\r\n");

    logs.merge(2, list, [](int) { return true; });

    std::vector<std::string> expected = c.lines;
    expected.push_back("next");
    EXPECT_TRUE(readFileBytes(logs.unmatchedLogPath()) == logOf(expected))
        << "the joined log differs";
}

constexpr std::size_t Piece = std::size_t(1) << 20;

INSTANTIATE_TEST_SUITE_P(CheckLogs, MergeOfLargeLogsTest,
    ::testing::Values(
        // CR the last byte of the first piece, LF the first of the second.
        LargeLogCase { "CrLfSplitBetweenPieces",
            { std::string(Piece - 1, 'a'), "b", std::string(Piece, 'c'), "d" },
            { "\r\n", "\r\n", "\r\n", "\r\n" } },
        // LF alone in a later piece, a line begun in one piece and ended in the next, no last
        // break.
        LargeLogCase { "LfAloneAndNoLastBreak",
            { std::string(Piece - 3, 'a'), "bbbbbb", "c", "", "d", std::string(Piece, 'e'), "f" },
            { "\r\n", "\n", "\r\n", "\n", "\r\n", "\r\n", "" } },
        LargeLogCase {
            "LineOfThreePieces", { std::string(3 * Piece, 'a'), "b" }, { "\r\n", "\n" } }),
    [](const auto &info) { return std::string(info.param.name); });

class MissingTempLogTest : public CheckLogsTest, public ::testing::WithParamInterface<int>
{
};

// The logs before the missing one are committed as the joined log and deleted; the others stay.
TEST_P(MissingTempLogTest, MergeStopsThereKeepingWhatItJoined)
{
    const int missing = GetParam();
    spillThree();
    writeFileBytes(logs.unmatchedLogPath(), "old\r\n");
    const std::string first = readFileBytes(logs.tempLogPath(1));
    const std::string third = readFileBytes(logs.tempLogPath(3));
    ASSERT_TRUE(fs::remove(logs.tempLogPath(missing)));

    std::vector<int> copied;
    try {
        logs.merge(spillCount, list, [&](int number) {
            copied.push_back(number);
            return true;
        });
        FAIL() << "the merge went past a missing log";
    } catch (const MergeError &error) {
        const std::string text = error.what();
        EXPECT_EQ(text.rfind("File not found " + logs.tempLogPath(missing).string() + ": ", 0), 0u)
            << text;
        EXPECT_EQ(error.joined(), missing - 1);
    }
    EXPECT_EQ(copied.size(), std::size_t(missing - 1));
    EXPECT_EQ(readFileBytes(logs.unmatchedLogPath()), missing == 1 ? "old\r\n" : first);
    EXPECT_FALSE(fs::exists(logs.tempLogPath(1)));
    EXPECT_EQ(readFileBytes(logs.tempLogPath(3)), third);
    const std::vector<std::string> names = namesIn(dir.path(), Entries::Files);
    EXPECT_TRUE(std::none_of(names.begin(), names.end(),
        [](const std::string &name) { return name.find(".new") != std::string::npos; }));
}

INSTANTIATE_TEST_SUITE_P(CheckLogs, MissingTempLogTest, ::testing::Values(1, 2),
    [](const auto &info) { return "TempLog" + std::to_string(info.param); });

TEST_F(CheckLogsTest, MergeStoppedByItsCallerWritesAndDeletesNothing)
{
    spillThree();
    writeFileBytes(logs.unmatchedLogPath(), "old\r\n");
    std::vector<std::string> before;
    for (int number = 1; number <= 3; ++number)
        before.push_back(readFileBytes(logs.tempLogPath(number)));

    EXPECT_FALSE(logs.merge(spillCount, list, [](int number) { return number < 2; }));

    for (int number = 1; number <= 3; ++number)
        EXPECT_EQ(readFileBytes(logs.tempLogPath(number)), before[std::size_t(number - 1)]);
    EXPECT_EQ(readFileBytes(logs.unmatchedLogPath()), "old\r\n");
    logs.releaseFolder(); // its lock file goes with it
    EXPECT_EQ(namesIn(dir.path(), Entries::Files).size(), 4u) << "a stray file is left";
}

TEST_F(CheckLogsTest, DeletesTheTempLogsOfTheRunOnly)
{
    for (int number = 1; number <= 4; ++number)
        writeFileBytes(logs.tempLogPath(number), "x\r\n");

    logs.deleteTempLogs(3);

    EXPECT_EQ(
        namesIn(dir.path(), Entries::VisibleFiles), std::vector<std::string> { "temp_log4.txt" });
}

TEST_F(CheckLogsTest, SavingReplacesTheLogs)
{
    addHeader();
    addReports(3, 1);
    logs.saveCriticalLog(list);
    list.clear();
    addReports(1, 2);

    logs.saveCriticalLog(list);
    logs.saveUnmatchedLog(list);

    EXPECT_EQ(
        readFileBytes(logs.criticalLogPath()), logOf({ "0, 2 - (255,0,0 ???) - (0,200,0 land)" }));
    EXPECT_EQ(readFileBytes(logs.unmatchedLogPath()), readFileBytes(logs.criticalLogPath()));
}

/** A log write and the name it writes to. */
struct LinkCase
{
    const char *name;
    std::function<fs::path(const CheckLogs &)> logPath;
    std::function<void(const CheckLogs &, ReportList &, int &spillCount)> write;
};

class LinkAtTheLogsNameTest : public CheckLogsTest, public ::testing::WithParamInterface<LinkCase>
{
};

TEST_P(LinkAtTheLogsNameTest, ReplacesTheLinkAndLeavesItsTarget)
{
    TestFolder elsewhere;
    const fs::path target = elsewhere / "precious.txt";
    writeFileBytes(target, "precious\r\n");
    const fs::path log = GetParam().logPath(logs);
    if (!makeSymbolicLink(target, log))
        GTEST_SKIP() << "this system makes no symbolic links";
    logs.setSpillThreshold(1);
    addReports(1, 0);

    GetParam().write(logs, list, spillCount);

    EXPECT_EQ(readFileBytes(target), "precious\r\n");
    EXPECT_FALSE(fs::is_symlink(log));
    EXPECT_NE(
        readFileBytes(log).find("0, 0 - (255,0,0 ???) - (0,200,0 land)\r\n"), std::string::npos)
        << readFileBytes(log);
}

INSTANTIATE_TEST_SUITE_P(CheckLogs, LinkAtTheLogsNameTest,
    ::testing::Values(
        LinkCase { "Spill", [](const CheckLogs &logs) { return logs.tempLogPath(1); },
            [](const CheckLogs &logs, ReportList &list, int &count) { logs.spill(list, count); } },
        LinkCase { "CriticalLog", [](const CheckLogs &logs) { return logs.criticalLogPath(); },
            [](const CheckLogs &logs, ReportList &list, int &) { logs.saveCriticalLog(list); } },
        LinkCase { "UnmatchedLog", [](const CheckLogs &logs) { return logs.unmatchedLogPath(); },
            [](const CheckLogs &logs, ReportList &list, int &) { logs.saveUnmatchedLog(list); } },
        LinkCase { "UnmatchedRest",
            [](const CheckLogs &logs) { return logs.unmatchedRestLogPath(); },
            [](const CheckLogs &logs, ReportList &list, int &) {
                logs.saveUnmatchedRestLog(list);
            } },
        LinkCase { "Merge", [](const CheckLogs &logs) { return logs.unmatchedLogPath(); },
            [](const CheckLogs &logs, ReportList &list, int &) {
                writeFileBytes(logs.tempLogPath(1), "t1\r\n");
                logs.merge(1, list, [](int) { return true; });
            } }),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(CheckLogsTest, FolderThatCannotHoldFilesFailsNamingTheFile)
{
    writeFileBytes(dir / "plain", "a file, not a folder");
    CheckLogs blocked(dir / "plain");
    blocked.setSpillThreshold(1);
    addReports(2, 0);

    try {
        blocked.spill(list, spillCount);
        FAIL() << "a spill into a file's path succeeded";
    } catch (const std::runtime_error &error) {
        const std::string text = error.what();
        EXPECT_EQ(text.rfind("Cannot create " + blocked.tempLogPath(1).string() + ": ", 0), 0u)
            << text;
    }
    EXPECT_EQ(spillCount, 0) << "no log was written";
    EXPECT_EQ(list.lineCount(), 2) << "the lines stay in the list";
    EXPECT_THROW(blocked.saveCriticalLog(list), std::runtime_error);
    EXPECT_THROW(blocked.merge(0, list, [](int) { return true; }), FileError);
}

TEST(CheckLogsOnAFullDisk, LosesNothingAlreadyWritten)
{
    FullDiskFolder disk;
    if (!disk.mount())
        GTEST_SKIP() << "mounting a small file system needs root";
    const CheckLogs logs(disk.path());
    auto catalogue = ReportCatalog::create();
    const ReportedPair &pair = catalogue->add(0xFF, "???", 0x00C800, "land");
    ReportList list;
    for (int x = 0; x < 200; ++x)
        list.appendReport(x, 3, pair, false);
    logs.saveCriticalLog(list);
    writeFileBytes(logs.tempLogPath(1), "t1\r\n");
    const std::string saved = readFileBytes(logs.criticalLogPath());
    FullDiskFolder::fill(disk.path());

    list.appendReport(1, 4, pair, false);
    const auto fullDiskError = [](const fs::path &path) {
        return "Cannot write " + path.string() + ": No space left on device";
    };
    try {
        logs.saveCriticalLog(list);
        FAIL() << "a log was saved onto a full disk";
    } catch (const FileError &error) {
        EXPECT_EQ(error.what(), fullDiskError(logs.criticalLogPath()));
    }
    EXPECT_EQ(readFileBytes(logs.criticalLogPath()), saved) << "the good log was replaced";

    try {
        logs.merge(1, list, [](int) { return true; });
        FAIL() << "a merge onto a full disk succeeded";
    } catch (const FileError &error) {
        EXPECT_EQ(error.what(), fullDiskError(logs.unmatchedLogPath()));
    }
    EXPECT_EQ(readFileBytes(logs.tempLogPath(1)), "t1\r\n");

    disk.release();
    logs.saveCriticalLog(list);
    EXPECT_EQ(
        readFileBytes(logs.criticalLogPath()).size(), saved.size() + list.line(200).size() + 2);
}

#ifndef _WIN32
// Where the logs go when the program's folder takes none: the user's data folder of the XDG
// rules, and the system folders of a POSIX system.

/** How the folder of a program takes new files. */
enum class ProgramFolder { Writable, ReadOnly, RefusedByTheCheck, InstalledAndWritable };

struct LogFolderCase
{
    const char *name;
    ProgramFolder programFolder;
    bool inUserFolder;
};

/** The logs of a program in a folder of its own, with the user's data folder in another. */
class LogFolderTest : public ::testing::TestWithParam<LogFolderCase>
{
protected:
    void SetUp() override
    {
        savedDataHome = variable("XDG_DATA_HOME");
        setVariable("XDG_DATA_HOME", dataHome.path().string());
    }

    void TearDown() override
    {
        setWritable(program.path(), true);
        setVariable("XDG_DATA_HOME", savedDataHome);
    }

    CheckLogs logsOfTheProgram(ProgramFolder folder) const
    {
        if (folder == ProgramFolder::RefusedByTheCheck)
            return CheckLogs::forProgramIn(
                program.path(), "logs-test", [](const fs::path &) { return false; });
        if (folder == ProgramFolder::InstalledAndWritable) // as root may write into /usr/bin
            return CheckLogs::forProgramIn(
                "/usr/bin", "logs-test", [](const fs::path &) { return true; });
        if (folder == ProgramFolder::ReadOnly)
            setWritable(program.path(), false);
        return CheckLogs::forProgramIn(program.path(), "logs-test");
    }

    std::optional<std::string> savedDataHome;
    TestFolder program;
    TestFolder dataHome;
};

TEST_P(LogFolderTest, KeepsTheLogsWhereTheUserCanWriteThem)
{
    if (GetParam().programFolder == ProgramFolder::ReadOnly && ::geteuid() == 0)
        GTEST_SKIP() << "root writes into a read-only folder";

    const CheckLogs logs = logsOfTheProgram(GetParam().programFolder);

    const std::string userFolder = dataHome.path().string() + "/logs-test/";
    EXPECT_EQ(logs.inUserFolder(), GetParam().inUserFolder);
    EXPECT_EQ(logs.folder().string(),
        GetParam().inUserFolder ? userFolder : program.path().string() + '/');
    EXPECT_EQ(namesIn(program.path(), Entries::All), std::vector<std::string>())
        << "the test of the folder leaves nothing behind";
    EXPECT_EQ(fs::exists(userFolder), GetParam().inUserFolder)
        << "the user's folder is made only when it is needed";
    ReportList critical;
    critical.appendText("a line");
    EXPECT_NO_THROW(logs.saveCriticalLog(critical));
    EXPECT_EQ(readFileBytes(logs.criticalLogPath()), "a line\r\n");
}

INSTANTIATE_TEST_SUITE_P(CheckLogs, LogFolderTest,
    ::testing::Values(LogFolderCase { "WritableProgramFolder", ProgramFolder::Writable, false },
        LogFolderCase { "ReadOnlyProgramFolder", ProgramFolder::ReadOnly, true },
        LogFolderCase { "ProgramFolderRefusedByTheCheck", ProgramFolder::RefusedByTheCheck, true },
        LogFolderCase {
            "InstalledProgramWhoeverMayWriteThere", ProgramFolder::InstalledAndWritable, true }),
    [](const auto &info) { return std::string(info.param.name); });

TEST(CheckLogsFolders, SystemFoldersAreTheInstalledPrograms)
{
    for (const char *folder :
        { "/usr/bin", "/usr/local/bin/", "/bin", "/usr/games", "/opt/mapvet", "/usr/lib/mapvet" })
        EXPECT_TRUE(CheckLogs::isSystemFolder(folder)) << folder;
    const TestFolder build;
    for (const fs::path &folder : { build.path(), fs::path("/home/someone/mapvet"),
             fs::path("/usr-local-copy/bin"), fs::path("/optional") })
        EXPECT_FALSE(CheckLogs::isSystemFolder(folder)) << folder;
}

/** The environment that names the user's data folder, and where the logs go then. */
struct UserFolderCase
{
    const char *name;
    /** XDG_DATA_HOME: nullptr unset, "<DATA>" a usable folder, "<BLOCKED>/..." one below a
        folder that takes no new entries, anything else as it is. */
    const char *dataHome;
    bool homeSet; ///< HOME is a usable folder, else unset
    const char *folder; ///< where the logs go, with the stand-ins <DATA>, <HOME>, <BLOCKED>
    const char *error; ///< the error of the first write, with the same stand-ins, or ""
};

/** An installed program, so the logs go to the user's folder, named by the environment. */
class UserFolderTest : public ::testing::TestWithParam<UserFolderCase>
{
protected:
    void SetUp() override
    {
        for (const char *name : { "XDG_DATA_HOME", "HOME" })
            saved.emplace_back(name, variable(name));
    }

    void TearDown() override
    {
        setImmutable(blocked.path(), false);
        setWritable(blocked.path(), true);
        for (const auto &[name, value] : saved)
            setVariable(name, value);
    }

    /** Makes blocked take no new entries; false where this test cannot. */
    bool blockTheFolder() const
    {
        if (::geteuid() == 0)
            return setImmutable(blocked.path(), true);
        setWritable(blocked.path(), false);
        return ::access(blocked.path().c_str(), W_OK) != 0;
    }

    std::string withFolders(const char *text) const
    {
        std::string result = text;
        for (const auto &[standIn, folder] : { std::pair("<BLOCKED>", &blocked),
                 std::pair("<DATA>", &data), std::pair("<HOME>", &home) }) {
            for (std::size_t at; (at = result.find(standIn)) != std::string::npos;)
                result.replace(at, std::string_view(standIn).size(), folder->path().string());
        }
        return result;
    }

    std::vector<std::pair<const char *, std::optional<std::string>>> saved;
    TestFolder data;
    TestFolder home;
    TestFolder blocked;
};

TEST_P(UserFolderTest, FollowsTheXdgRulesAndTellsTheRealReason)
{
    const UserFolderCase &c = GetParam();
    if (c.dataHome && std::string_view(c.dataHome).starts_with("<BLOCKED>") && !blockTheFolder())
        GTEST_SKIP() << "no way here to make a folder that takes no new entries";
    setVariable("XDG_DATA_HOME",
        c.dataHome ? std::optional<std::string>(withFolders(c.dataHome)) : std::nullopt);
    setVariable(
        "HOME", c.homeSet ? std::optional<std::string>(home.path().string()) : std::nullopt);

    const CheckLogs logs = CheckLogs::forProgramIn("/usr/bin", "logs-test");
    ReportList critical;
    critical.appendText("a line");

    EXPECT_TRUE(logs.inUserFolder());
    EXPECT_EQ(logs.folder().string(), withFolders(c.folder));
    if (*c.error == '\0') {
        EXPECT_NO_THROW(logs.saveCriticalLog(critical));
        EXPECT_EQ(readFileBytes(logs.criticalLogPath()), "a line\r\n");
        EXPECT_FALSE(fs::exists("relative")) << "a relative folder was used";
        return;
    }
    try {
        logs.saveCriticalLog(critical);
        FAIL() << "a log was saved in " << logs.folder();
    } catch (const FileError &error) {
        EXPECT_EQ(error.what(), withFolders(c.error));
    }
    EXPECT_FALSE(fs::exists("/.local/share/logs-test"))
        << "the root folder was taken for the user's";
}

INSTANTIATE_TEST_SUITE_P(CheckLogs, UserFolderTest,
    ::testing::Values(UserFolderCase { "DataHome", "<DATA>", true, "<DATA>/logs-test/", "" },
        UserFolderCase {
            "HomeWithoutDataHome", nullptr, true, "<HOME>/.local/share/logs-test/", "" },
        UserFolderCase { "RelativeDataHomeIsIgnored", "relative/data", true,
            "<HOME>/.local/share/logs-test/", "" },
        UserFolderCase { "NeitherHomeNorDataHome", nullptr, false, "",
            "No folder for the logs: the program is installed in /usr/bin, and neither "
            "XDG_DATA_HOME nor HOME is set to a full path" },
        UserFolderCase { "OnlyARelativeDataHome", "relative/data", false, "",
            "No folder for the logs: the program is installed in /usr/bin, and neither "
            "XDG_DATA_HOME nor HOME is set to a full path" },
        UserFolderCase { "DataHomeThatTakesNoFolder", "<BLOCKED>/data", true,
            "<BLOCKED>/data/logs-test/",
            ::geteuid() == 0 ? "Cannot create <BLOCKED>/data/logs-test: Operation not permitted"
                             : "Cannot create <BLOCKED>/data/logs-test: Permission denied" }),
    [](const auto &info) { return std::string(info.param.name); });
#endif

/** The logs' folder while another process's check holds it, and what ended checks left. */
class LogsClaimTest : public CheckLogsTest
{
};

TEST_F(LogsClaimTest, AnotherChecksFolderIsLeftAlone)
{
    MAPVET_SKIP_UNDER_NODE("no locks between holders");
    spillThree();
    writeFileBytes(logs.unmatchedLogPath(), "the other check's\r\n");
    logs.releaseFolder();
    CheckLogs second(dir.path());
    second.setSpillThreshold(1);
    LockHolder other(dir.path());
    ASSERT_TRUE(other.held());
    const std::string busy = "Another check is writing logs in " + dir.path().string()
        + "; try again when it has finished.";
    const auto expectBusy = [&](const std::function<void()> &write) {
        try {
            write();
            ADD_FAILURE() << "wrote in a folder that another check holds";
        } catch (const LogsFolderBusy &error) {
            EXPECT_EQ(error.what(), busy);
        }
    };

    int count = spillCount;
    expectBusy([&] { second.spill(list, count); });
    expectBusy([&] { second.merge(3, list, [](int) { return true; }); });
    expectBusy([&] { second.deleteTempLogs(3); });
    expectBusy([&] { second.saveCriticalLog(list); });
    expectBusy([&] { second.saveUnmatchedLog(list); });

    EXPECT_EQ(count, spillCount);
    EXPECT_EQ(list.lineCount(), 2);
    for (int number = 1; number <= 3; ++number)
        EXPECT_TRUE(fs::exists(logs.tempLogPath(number)));
    EXPECT_EQ(readFileBytes(logs.unmatchedLogPath()), "the other check's\r\n");
    EXPECT_FALSE(fs::exists(logs.criticalLogPath()));

    other.release();
    EXPECT_NO_THROW(second.saveCriticalLog(list));
}

TEST_F(LogsClaimTest, TakingTheFolderRemovesWhatEndedChecksLeft)
{
    const std::vector<std::string> left { ".critical_log.txt.1x2y3z.new",
        ".unmatched_log.txt.abc.new", ".temp_log12.txt.q9.new", ".unmatched_log-rest.txt.0.new",
        ".critical_log.txt.k.old" };
    const std::vector<std::string> others { ".notes.txt.abc.new", ".critical_log.txt.new",
        "temp_log1.txt", "critical_log.txt.abc.new", ".temp_logs.txt.abc.new" };
    for (const std::vector<std::string> *names : { &left, &others }) {
        for (const std::string &name : *names)
            writeFileBytes(dir / name, "x");
    }
    TestFolder elsewhere;
    writeFileBytes(elsewhere / "target", "kept");
    if (!makeSymbolicLink(elsewhere / "target", dir / ".unmatched_log.txt.link.new"))
        GTEST_SKIP() << "this system makes no symbolic links";

    logs.saveCriticalLog(list);
    logs.releaseFolder();

    std::vector<std::string> expected = others;
    expected.insert(expected.end(), { "critical_log.txt", ".unmatched_log.txt.link.new" });
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(namesIn(dir.path(), Entries::All), expected)
        << "the links and the other files stay, nothing else";
    EXPECT_EQ(readFileBytes(elsewhere / "target"), "kept");
}

} // namespace
