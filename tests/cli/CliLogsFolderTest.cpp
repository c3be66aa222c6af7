#include "ImmutableFile.h"
#include "LockHolder.h"
#include "MapFixture.h"
#include "files/FileAccess.h"
#include "support/PathText.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <memory>
#include <thread>

#include <signal.h>

using mapvet::test::LockHolder;
using mapvet::test::MapFixture;
using mapvet::test::MapPixels;

namespace {

const QString Examples = QStringLiteral(MAPVET_EXAMPLES_DIR);
const QString Program = QStringLiteral(MAPVET_BINARY_DIR "/mapvet-check");
const QByteArray OldCritical = "old critical\r\n";
const QByteArray OldUnmatched = "old unmatched\r\n";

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

    QStringList examples(const QStringList &options = {}) const
    {
        return QStringList { "--terrain", Examples + "/terrain.bmp", "--altitude",
            Examples + "/altitude.bmp", "--definitions", Examples, "--out", out.path() }
        + options;
    }

    /** Every pixel of the big map is an unmatched group: two logs of about 200 MB. */
    QStringList bigCheck() const
    {
        return { "--terrain", mapvet::textFromPath(bigMap->terrainPath()), "--altitude",
            mapvet::textFromPath(bigMap->altitudePath()), "--definitions",
            mapvet::textFromPath(bigMap->dir()), "--check-groups", "--out", out.path() };
    }

    struct Result
    {
        int exitCode = -1;
        QByteArray err;
    };

    static Result run(const QStringList &arguments)
    {
        QProcess process;
        process.start(Program, arguments);
        EXPECT_TRUE(process.waitForFinished(120000)) << process.errorString().toStdString();
        return { process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardError() };
    }

    /** Starts the big check and waits until it writes its logs; false if it never does. */
    bool startWritingBigLogs(QProcess &process) const
    {
        process.start(Program, bigCheck());
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < giveUp) {
            if (!newFiles().isEmpty())
                return true;
            if (process.waitForFinished(5))
                return false;
        }
        return false;
    }

    QStringList entries() const
    {
        QStringList names
            = QDir(out.path())
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        names.sort();
        return names;
    }

    /** The hidden new files of logs being written. */
    QStringList newFiles() const
    {
        return QDir(out.path())
            .entryList(
                { QStringLiteral(".*_log.txt.*.new") }, QDir::Files | QDir::Hidden | QDir::System);
    }

    QByteArray bytes(const char *name) const
    {
        QFile file(out.filePath(QString::fromLatin1(name)));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    void writeFile(const char *name, const QByteArray &content) const
    {
        QFile file(out.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    QByteArray busyMessage() const
    {
        return "mapvet-check: Another check is writing logs in "
            + QDir::toNativeSeparators(out.path()).toUtf8() + "; try again when it has finished.\n";
    }

    static inline std::unique_ptr<MapFixture> bigMap;
    QTemporaryDir out;
};

TEST_F(CliLogsFolderTest, AnotherCheckWritingThereStopsThisOneBeforeItWrites)
{
    LockHolder other(out.path());
    ASSERT_TRUE(other.held());
    const QStringList before = entries();

    const Result stopped = run(examples());

    EXPECT_EQ(stopped.exitCode, 2);
    EXPECT_TRUE(stopped.err.endsWith(busyMessage())) << stopped.err.toStdString();
    EXPECT_EQ(entries(), before);
    EXPECT_EQ(bytes("critical_log.txt"), OldCritical);
    EXPECT_EQ(bytes("unmatched_log.txt"), OldUnmatched);

    other.release();
    EXPECT_EQ(run(examples()).exitCode, 1);
    EXPECT_EQ(entries(), (QStringList { "critical_log.txt", "unmatched_log.txt" }));
}

// Two checks started together: one of them may be stopped, but the two logs always come
// from one run.
TEST_F(CliLogsFolderTest, ChecksStartedTogetherLeaveTheLogsOfOneRun)
{
    const QStringList first = examples();
    const QStringList second = examples({ "--check-groups", "--rect", "90,0,160,239" });
    ASSERT_EQ(run(first).exitCode, 1);
    const QByteArray firstLogs = bytes("critical_log.txt") + bytes("unmatched_log.txt");
    ASSERT_EQ(run(second).exitCode, 1);
    const QByteArray secondLogs = bytes("critical_log.txt") + bytes("unmatched_log.txt");
    ASSERT_NE(firstLogs, secondLogs);

    for (int round = 0; round < 20; ++round) {
        QProcess a;
        QProcess b;
        a.start(Program, first);
        b.start(Program, second);
        for (QProcess *process : { &a, &b }) {
            ASSERT_TRUE(process->waitForFinished(60000));
            const QByteArray err = process->readAllStandardError();
            if (process->exitCode() == 2)
                EXPECT_TRUE(err.endsWith(busyMessage())) << err.toStdString();
            else
                EXPECT_EQ(process->exitCode(), 1) << err.toStdString();
        }
        const QByteArray logs = bytes("critical_log.txt") + bytes("unmatched_log.txt");
        ASSERT_TRUE(logs == firstLogs || logs == secondLogs) << "round " << round;
        EXPECT_EQ(entries(), (QStringList { "critical_log.txt", "unmatched_log.txt" }));
    }
}

TEST_F(CliLogsFolderTest, LogsAreReplacedAsAPairOrNotAtAll)
{
    const QString unmatched = out.filePath(QStringLiteral("unmatched_log.txt"));
    if (!mapvet::test::setImmutable(mapvet::pathFromText(unmatched), true))
        GTEST_SKIP() << "making a file immutable needs root and a file system that can";
    const auto mutableAgain
        = qScopeGuard([&] { mapvet::test::setImmutable(mapvet::pathFromText(unmatched), false); });
    const QStringList before = entries();

    const Result result = run(examples());

    EXPECT_EQ(result.exitCode, 2);
    // An immutable file can be neither kept aside nor replaced: the pair stops there.
    EXPECT_TRUE(result.err.endsWith("mapvet-check: Cannot replace "
        + QDir::toNativeSeparators(unmatched).toUtf8() + ": Operation not permitted\n"))
        << result.err.toStdString();
    EXPECT_EQ(bytes("critical_log.txt"), OldCritical) << "one log of the pair was replaced";
    EXPECT_EQ(bytes("unmatched_log.txt"), OldUnmatched);
    EXPECT_EQ(entries(), before);
}

class CliSignalTest : public CliLogsFolderTest, public ::testing::WithParamInterface<int>
{
};

// Ctrl+C, a closed terminal, a timeout: the run's new files go, the old logs stay, and the
// signal ends the process as it would have (a shell shows 128 + its number).
TEST_P(CliSignalTest, RemovesTheRunsNewFilesBeforeItEnds)
{
    const QStringList before = entries();
    QProcess process;
    ASSERT_TRUE(startWritingBigLogs(process)) << "the check ended before a test could signal it";

    ::kill(pid_t(process.processId()), GetParam());

    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitStatus(), QProcess::CrashExit);
    EXPECT_EQ(process.exitCode(), GetParam()) << "ended by another signal or exit status";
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

TEST_F(CliLogsFolderTest, TheNextRunRemovesWhatAKilledRunLeft)
{
    writeFile(".notes.txt.abc.new", "not a log's");
    QProcess killed;
    ASSERT_TRUE(startWritingBigLogs(killed)) << "the check ended before a test could kill it";
    ::kill(pid_t(killed.processId()), SIGKILL);
    ASSERT_TRUE(killed.waitForFinished(60000));
    ASSERT_EQ(newFiles().size(), 2) << "nothing was left to remove";

    EXPECT_EQ(run(examples()).exitCode, 1);

    EXPECT_EQ(
        entries(), (QStringList { ".notes.txt.abc.new", "critical_log.txt", "unmatched_log.txt" }));
}

} // namespace
