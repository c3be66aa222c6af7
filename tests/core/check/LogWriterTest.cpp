#include "TestFolder.h"

#include "check/LogWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>

#ifndef _WIN32
#include "FullDiskFolder.h"
#endif

using namespace mapvet;
using namespace mapvet::test;

namespace {

/** A buffer smaller than some of the lines, so that every way past it is taken. */
constexpr std::size_t SmallBuffer = 16;

class LogWriterTest : public ::testing::Test
{
protected:
    std::filesystem::path path() const { return m_dir / "log.txt"; }

    TestFolder m_dir;
};

// Lines that fill, overflow and exceed the buffer, written each way, keep their order.
TEST_F(LogWriterTest, WritesEveryLineInOrderWhateverItsLength)
{
    const std::string longLine(3 * SmallBuffer, 'x');
    LogWriter log(path(), SmallBuffer);
    log.open();
    log.writeLine("first");
    log.writeLine(longLine);
    char *out = log.reserve(8);
    log.endLine(std::copy_n("formed", 6, out));
    log.writeLines("whole\r\nlines\r\n");
    log.writeLine("");
    log.writeLine("exactly 14 ...");
    log.writeLine("last");
    log.commit();

    EXPECT_EQ(readFileBytes(path()),
        "first\r\n" + longLine + "\r\nformed\r\nwhole\r\nlines\r\n\r\nexactly 14 ...\r\nlast\r\n");
}

TEST_F(LogWriterTest, LeavesTheNameAloneUntilCommitAndStartsAfreshOnOpen)
{
    ASSERT_TRUE(writeFileBytes(path(), "kept\r\n"));
    LogWriter log(path(), SmallBuffer);
    log.open();
    log.writeLine("dropped");
    log.flush();
    EXPECT_EQ(readFileBytes(path()), "kept\r\n");

    log.open();
    log.writeLine("new");
    log.commit();
    EXPECT_EQ(readFileBytes(path()), "new\r\n");
}

TEST_F(LogWriterTest, RefusesToReserveMoreThanTheBuffer)
{
    LogWriter log(path(), SmallBuffer);
    log.open();
    EXPECT_THROW(log.reserve(SmallBuffer + 1), std::length_error);
}

#ifndef _WIN32
// Full buffers are written in the background: a write that fails there still fails the log,
// at a later call, with the real reason, and leaves the old file as it was.
TEST(LogWriterOnFullDisk, AFailedBackgroundWriteFailsTheLog)
{
    FullDiskFolder disk;
    const std::filesystem::path path = disk.mountFullWith("critical_log.txt", "old\r\n");
    if (path.empty())
        GTEST_SKIP() << "needs root to mount a small file system";

    {
        LogWriter log(path, 4096);
        const std::string line(100, 'x');
        try {
            log.open();
            for (int i = 0; i < 40000; ++i)
                log.writeLine(line);
            log.commit();
            FAIL() << "wrote 4 MB onto a full 1 MB disk";
        } catch (const FileError &error) {
            EXPECT_EQ(std::string(error.what()),
                "Cannot write " + path.string() + ": No space left on device");
        }
    }
    disk.release();
    EXPECT_EQ(readFileBytes(path), "old\r\n");
}
#endif

} // namespace
