/*
 * Tests openForReading, which opens a path into an InputFile and returns nullopt on success, or a
 * Message giving the reason on failure. Each parameterized case builds one kind of node at the
 * path. The test then checks the reason's English text and that only a regular file ends up open.
 * The last test reads and seeks through an opened file.
 */
#include "TestFolder.h"

#include "files/FileAccess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#ifndef _WIN32
#include <sys/stat.h>
#endif

using namespace mapvet;
using namespace mapvet::test;

namespace {

/** What lies at the name that is opened. */
struct ReadingCase
{
    const char *name;
    // Builds the node at the path and reports whether that worked, so a failed setup stops the
    // test before the open.
    std::function<bool(const std::filesystem::path &path)> make;
    // The expected English reason, empty where the open must succeed.
    std::string reason;
};

class OpenForReadingTest : public ::testing::TestWithParam<ReadingCase>
{
protected:
    TestFolder folder;
};

// Nothing but a regular file is opened, and nothing waits: a named pipe without a writer
// would hold an ordinary open for good.
TEST_P(OpenForReadingTest, OpensOnlyARegularFileAndNeverWaits)
{
    const std::filesystem::path path = folder / "input";
    ASSERT_TRUE(GetParam().make(path));
    InputFile file;

    const std::optional<Message> reason = openForReading(file, path);

    // Success yields no Message, compared here as the empty string that the regular file case
    // expects.
    EXPECT_EQ(reason ? englishText(*reason) : std::string(), GetParam().reason);

    EXPECT_EQ(file.isOpen(), GetParam().reason.empty());
}

// The cases as a table of their own: a directive may not stand within a macro's arguments.
const ReadingCase ReadingCases[] = {
    ReadingCase { "RegularFile",
        [](const std::filesystem::path &path) { return writeFileBytes(path, "bytes"); }, "" },
    ReadingCase { "Folder",
        [](const std::filesystem::path &path) { return std::filesystem::create_directory(path); },
        "not a regular file (a folder)" },
#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)
    ReadingCase { "NamedPipe",
        [](const std::filesystem::path &path) { return ::mkfifo(path.c_str(), 0600) == 0; },
        "not a regular file (a named pipe)" },
#endif
#ifndef _WIN32
    ReadingCase { "Device",
        [](const std::filesystem::path &path) {
            // A link to /dev/null stands for a device, so the expected reason names the node the
            // link leads to, not the link.
            std::filesystem::create_symlink("/dev/null", path);
            return true;
        },
        "not a regular file (a device)" },
#endif
    ReadingCase { "Missing", [](const std::filesystem::path &) { return true; },
        "No such file or directory" },
};

INSTANTIATE_TEST_SUITE_P(Cases, OpenForReadingTest, ::testing::ValuesIn(ReadingCases),
    [](const auto &info) { return std::string(info.param.name); });

TEST(OpenForReading, ReadsAndSeeksAsAnyOpenFile)
{
    const TestFolder folder;
    ASSERT_TRUE(writeFileBytes(folder / "input", "0123456789"));
    InputFile file;
    ASSERT_FALSE(openForReading(file, folder / "input"));

    EXPECT_EQ(file.size(), 10);
    EXPECT_TRUE(file.seek(4));
    EXPECT_EQ(file.pos(), 4);
    char three[3];
    EXPECT_EQ(file.read(three, 3), 3);
    EXPECT_EQ(std::string(three, 3), "456");
    std::string rest = "rest: ";
    // readAll appends what remains after position 7 to the string and keeps its existing text.
    EXPECT_TRUE(file.readAll(rest));
    EXPECT_EQ(rest, "rest: 789");
    // At the end of the file, a read returns 0 bytes.
    EXPECT_EQ(file.read(three, 3), 0);
}

} // namespace
