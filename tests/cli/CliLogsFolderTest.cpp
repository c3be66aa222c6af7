#include "ChildProcess.h"
#include "ImmutableFile.h"
#include "LockHolder.h"
#include "MapFixture.h"
#include "TestFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using mapvet::test::ChildProcess;
using mapvet::test::LockHolder;
using mapvet::test::MapFixture;
using mapvet::test::MapPixels;
using mapvet::test::pathArgument;

namespace {

using Arguments = std::vector<std::string>;
using Names = std::vector<std::string>;

const std::string Examples = MAPVET_EXAMPLES_DIR;
const std::filesystem::path Program = MAPVET_BINARY_DIR "/mapvet-check";
const std::string OldCritical = "old critical\r\n";
const std::string OldUnmatched = "old unmatched\r\n";

/** A path as the checker's messages show it: UTF-8, with the system's own separators. */
std::string shown(std::filesystem::path path)
{
    const std::u8string text = path.make_preferred().u8string();
    return { text.begin(), text.end() };
}

/**
 * The output folder of mapvet-check as checks share it: at the same time as other processes,
 * and after runs that were ended by a signal. The folder starts with the logs of an earlier run.
 */
class CliLogsFolderTest : public ::testing::Test
{
protected:
    /** A map large enough that its run is still writing when a test acts on it. */
    static void SetUpTestSuite()
    {
        bigMap = std::make_unique<MapFixture>();
        bigMap->writeTerrain(MapPixels(2048, 2048, mapvet::test::TerrainWater));
        bigMap->writeAltitude(MapPixels(2048, 2048, mapvet::test::AltitudeLand));
        bigMap->writeAltitudeDefinitions();
        bigMap->writeTerrainDefinitions();
    }
    static void TearDownTestSuite() { bigMap.reset(); }

    void SetUp() override
    {
        writeFile("critical_log.txt", OldCritical);
        writeFile("unmatched_log.txt", OldUnmatched);
    }

    Arguments examples(const Arguments &options = {}) const
    {
        Arguments arguments { "--terrain", Examples + "/terrain.bmp", "--altitude",
            Examples + "/altitude.bmp", "--definitions", Examples, "--out",
            pathArgument(out.path()) };
        arguments.insert(arguments.end(), options.begin(), options.end());
        return arguments;
    }

    /** Every pixel of the big map is an unmatched group: two logs of about 200 MB. */
    Arguments bigCheck() const
    {
        return { "--terrain", pathArgument(bigMap->terrainPath()), "--altitude",
            pathArgument(bigMap->altitudePath()), "--definitions", pathArgument(bigMap->dir()),
            "--check-groups", "--out", pathArgument(out.path()) };
    }

    struct Result
    {
        int exitCode = -1;
        std::string err;
    };

    static Result run(const Arguments &arguments)
    {
        const mapvet::test::ChildResult result = mapvet::test::runChild(Program, arguments);
        return { result.exitCode, result.err };
    }

    /** Starts the big check once it writes its logs; nothing if it never does. */
    std::unique_ptr<ChildProcess> startWritingBigLogs() const
    {
        auto process = std::make_unique<ChildProcess>(Program, bigCheck());
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < giveUp) {
            // Both logs' new files, which a slow start (a loaded machine, a sanitizer build)
            // may make some time apart.
            if (newFiles().size() == 2)
                return process;
            if (process->waitForEnd(std::chrono::milliseconds(5)))
                return nullptr;
        }
        return nullptr;
    }

    Names entries() const { return mapvet::test::namesIn(out.path()); }

    /** The hidden new files of logs being written. */
    Names newFiles() const
    {
        // ".<log>_log.txt.<anything>.new"
        const auto isNewLog = [](const std::string &name) {
            const std::size_t log = name.find("_log.txt.", 1);
            return name.starts_with('.') && name.ends_with(".new") && log != std::string::npos
                && log + 9 <= name.size() - 4;
        };
        Names names;
        for (const std::string &name : entries()) {
            if (isNewLog(name) && std::filesystem::is_regular_file(out.path() / name))
                names.push_back(name);
        }
        return names;
    }

    std::string bytes(const char *name) const { return mapvet::test::readFileBytes(out / name); }

    void writeFile(const char *name, const std::string &content) const
    {
        ASSERT_TRUE(mapvet::test::writeFileBytes(out / name, content));
    }

    std::string busyMessage() const
    {
        return "mapvet-check: Another check is writing logs in " + shown(out.path())
            + "; try again when it has finished.\n";
    }

    static bool endsWith(const std::string &text, const std::string &end)
    {
        return text.size() >= end.size()
            && text.compare(text.size() - end.size(), end.size(), end) == 0;
    }

    static inline std::unique_ptr<MapFixture> bigMap;
    mapvet::test::TestFolder out;
};

TEST_F(CliLogsFolderTest, AnotherCheckWritingThereStopsThisOneBeforeItWrites)
{
    LockHolder other(out.path());
    ASSERT_TRUE(other.held());
    const Names before = entries();

    const Result stopped = run(examples());

    EXPECT_EQ(stopped.exitCode, 2);
    EXPECT_TRUE(endsWith(stopped.err, busyMessage())) << stopped.err;
    EXPECT_EQ(entries(), before);
    EXPECT_EQ(bytes("critical_log.txt"), OldCritical);
    EXPECT_EQ(bytes("unmatched_log.txt"), OldUnmatched);

    other.release();
    EXPECT_EQ(run(examples()).exitCode, 1);
    EXPECT_EQ(entries(), (Names { "critical_log.txt", "unmatched_log.txt" }));
}

// Two checks started together: one of them may be stopped, but the two logs always come
// from one run.
TEST_F(CliLogsFolderTest, ChecksStartedTogetherLeaveTheLogsOfOneRun)
{
    const Arguments first = examples();
    const Arguments second = examples({ "--check-groups", "--rect", "90,0,160,239" });
    ASSERT_EQ(run(first).exitCode, 1);
    const std::string firstLogs = bytes("critical_log.txt") + bytes("unmatched_log.txt");
    ASSERT_EQ(run(second).exitCode, 1);
    const std::string secondLogs = bytes("critical_log.txt") + bytes("unmatched_log.txt");
    ASSERT_NE(firstLogs, secondLogs);

    for (int round = 0; round < 20; ++round) {
        ChildProcess a(Program, first);
        ChildProcess b(Program, second);
        for (ChildProcess *process : { &a, &b }) {
            process->closeInput();
            ASSERT_TRUE(process->waitForEnd(std::chrono::seconds(60)));
            const std::string err = process->errors();
            if (process->exitCode() == 2)
                EXPECT_TRUE(endsWith(err, busyMessage())) << err;
            else
                EXPECT_EQ(process->exitCode(), 1) << err;
        }
        const std::string logs = bytes("critical_log.txt") + bytes("unmatched_log.txt");
        ASSERT_TRUE(logs == firstLogs || logs == secondLogs) << "round " << round;
        EXPECT_EQ(entries(), (Names { "critical_log.txt", "unmatched_log.txt" }));
    }
}

TEST_F(CliLogsFolderTest, LogsAreReplacedAsAPairOrNotAtAll)
{
    const std::filesystem::path unmatched = out / "unmatched_log.txt";
    if (!mapvet::test::setImmutable(unmatched, true))
        GTEST_SKIP() << "making a file immutable needs root and a file system that can";
    struct MutableAgain
    {
        const std::filesystem::path &file;
        ~MutableAgain() { mapvet::test::setImmutable(file, false); }
    } mutableAgain { unmatched };
    const Names before = entries();

    const Result result = run(examples());

    EXPECT_EQ(result.exitCode, 2);
    // An immutable file can be neither kept aside nor replaced: the pair stops there.
    EXPECT_TRUE(endsWith(result.err,
        "mapvet-check: Cannot replace " + shown(unmatched) + ": Operation not permitted\n"))
        << result.err;
    EXPECT_EQ(bytes("critical_log.txt"), OldCritical) << "one log of the pair was replaced";
    EXPECT_EQ(bytes("unmatched_log.txt"), OldUnmatched);
    EXPECT_EQ(entries(), before);
}

#ifndef _WIN32
class CliSignalTest : public CliLogsFolderTest, public ::testing::WithParamInterface<int>
{
};

// Ctrl+C, a closed terminal, a timeout: the run's new files go, the old logs stay, and the
// signal ends the process as it would have (a shell shows 128 + its number).
TEST_P(CliSignalTest, RemovesTheRunsNewFilesBeforeItEnds)
{
    const Names before = entries();
    const std::unique_ptr<ChildProcess> process = startWritingBigLogs();
    ASSERT_TRUE(process) << "the check ended before a test could signal it";

    process->sendSignal(GetParam());

    ASSERT_TRUE(process->waitForEnd(std::chrono::seconds(60)));
    EXPECT_EQ(process->exitCode(), -1) << "it exited instead of ending by the signal";
    EXPECT_EQ(process->endSignal(), GetParam()) << "ended by another signal or exit status";
    EXPECT_EQ(entries(), before);
    EXPECT_EQ(bytes("critical_log.txt"), OldCritical);
    EXPECT_EQ(bytes("unmatched_log.txt"), OldUnmatched);
}

INSTANTIATE_TEST_SUITE_P(
    Signals, CliSignalTest, ::testing::Values(SIGINT, SIGTERM, SIGHUP), [](const auto &info) {
        return std::string(info.param == SIGINT ? "Interrupt"
                : info.param == SIGTERM         ? "Terminate"
                                                : "HangUp");
    });
#endif

TEST_F(CliLogsFolderTest, TheNextRunRemovesWhatAKilledRunLeft)
{
    writeFile(".notes.txt.abc.new", "not a log's");
    const std::unique_ptr<ChildProcess> killed = startWritingBigLogs();
    ASSERT_TRUE(killed) << "the check ended before a test could kill it";
    killed->kill();
    ASSERT_TRUE(killed->waitForEnd(std::chrono::seconds(60)));
    ASSERT_EQ(newFiles().size(), 2u) << "nothing was left to remove";

    EXPECT_EQ(run(examples()).exitCode, 1);

    EXPECT_EQ(entries(), (Names { ".notes.txt.abc.new", "critical_log.txt", "unmatched_log.txt" }));
}

} // namespace
