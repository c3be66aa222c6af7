#include "TestFolder.h"

#include "check/LogWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>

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

} // namespace
