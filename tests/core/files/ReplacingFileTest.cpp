/*
 * Tests ReplacingFile, which writes a new copy beside a name and swaps it in only on commit, as
 * well as commitTogether for pairs and DeferredRemoval. Each test constructs, opens, writes and
 * then commits or drops the file; without a commit, destruction or discard leaves the old content
 * in place. names proves that no pending or kept copy remains, readFileBytes shows contents, and
 * symbolic links show that the link itself is replaced while its target is never written.
 */
#include "TestFolder.h"

#include "files/DeferredRemoval.h"
#include "files/ReplacingFile.h"
#include "files/ReplacingFileSet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#ifndef _WIN32
#include "FullDiskFolder.h"
#endif

using namespace mapvet;
using namespace mapvet::test;

namespace {

class ReplacingFileTest : public ::testing::Test
{
protected:
    std::filesystem::path pathOf(const std::string &name) const { return folder / name; }
    std::vector<std::string> names() const { return namesIn(folder.path()); }

    TestFolder folder;
};

TEST_F(ReplacingFileTest, ReplacesTheFileOnlyOnCommit)
{
    const std::filesystem::path path = pathOf("log.txt");
    ASSERT_TRUE(writeFileBytes(path, "old\r\n"));
    ReplacingFile file(path);
    file.open();
    file.write("new\r\n");
    // The old bytes stay readable until commit, so the writes go to a separate copy.
    EXPECT_EQ(readFileBytes(path), "old\r\n");
    file.commit();
    EXPECT_EQ(readFileBytes(path), "new\r\n");
    EXPECT_EQ(names(), std::vector<std::string> { "log.txt" });
}

TEST_F(ReplacingFileTest, UncommittedLeavesTheOldFileAndNoStrayFile)
{
    const std::filesystem::path path = pathOf("log.txt");
    ASSERT_TRUE(writeFileBytes(path, "old\r\n"));
    {
        ReplacingFile file(path);
        file.open();
        // The file leaves scope uncommitted with a partial write. Only the old content and the
        // single name may remain, so destruction removes the pending copy.
        file.write("half a lo");
    }
    EXPECT_EQ(readFileBytes(path), "old\r\n");
    EXPECT_EQ(names(), std::vector<std::string> { "log.txt" });
}

TEST_F(ReplacingFileTest, ALinkIsReplacedAndItsTargetLeftAlone)
{
    const std::filesystem::path target = pathOf("precious.txt");
    const std::filesystem::path link = pathOf("critical_log.txt");
    ASSERT_TRUE(writeFileBytes(target, "keep me"));
    if (!makeSymbolicLink(target, link))
        GTEST_SKIP() << "this system makes no symbolic links";

    ReplacingFile file(link);
    file.open();
    file.write("log");
    file.commit();

    EXPECT_EQ(readFileBytes(target), "keep me");
    // The link is swapped for a plain file with the new bytes, while the file it pointed to keeps
    // its content.
    EXPECT_FALSE(std::filesystem::is_symlink(link));
    EXPECT_EQ(readFileBytes(link), "log");
}

TEST_F(ReplacingFileTest, AFolderAtTheNameIsAnErrorThatNamesTheFile)
{
    const std::filesystem::path path = pathOf("unmatched_log.txt");
    ASSERT_TRUE(std::filesystem::create_directory(path));
    ReplacingFile file(path);
    // open and write succeed even with a folder at the name. The failure comes only at commit, and
    // its message carries both the path and the system's reason.
    file.open();
    file.write("x");
    try {
        file.commit();
        FAIL() << "committed over a folder";
    } catch (const FileError &error) {
        EXPECT_EQ(std::string(error.what()), "Cannot write " + path.string() + ": Is a directory");
    }
    // The folder survives the failed commit, and no stray copy is left beside it.
    EXPECT_TRUE(std::filesystem::is_directory(path));
    EXPECT_EQ(names(), std::vector<std::string> { "unmatched_log.txt" });
}

TEST_F(ReplacingFileTest, AMissingFolderIsAnErrorAtOpen)
{
    ReplacingFile file(pathOf("no/such/log.txt"));
    // Without a parent folder the pending copy cannot be made, so the error comes at open rather
    // than at commit.
    EXPECT_THROW(file.open(), FileError);
}

/** What lies at the first name of a pair before both are replaced. */
struct PairCase
{
    const char *name;
    const char *firstHolds; ///< "file", "link" or "nothing"
    // When false, the second name holds a non-empty folder, which makes the joint commit fail.
    bool secondCanBeReplaced;
};

class ReplacingPairTest : public ReplacingFileTest, public ::testing::WithParamInterface<PairCase>
{
};

// Two files are replaced together or not at all; what the first name held is never lost.
TEST_P(ReplacingPairTest, ReplacesBothOrNeither)
{
    const PairCase &c = GetParam();
    const std::filesystem::path first = pathOf("critical_log.txt");
    const std::filesystem::path second = pathOf("unmatched_log.txt");
    const std::filesystem::path target = pathOf("target.txt");
    const std::string firstHolds(c.firstHolds);
    if (firstHolds == "file") {
        ASSERT_TRUE(writeFileBytes(first, "old first\r\n"));
    } else if (firstHolds == "link") {
        ASSERT_TRUE(writeFileBytes(target, "old first\r\n"));
        if (!makeSymbolicLink(target, first))
            GTEST_SKIP() << "this system makes no symbolic links";
    }
    if (c.secondCanBeReplaced) {
        ASSERT_TRUE(writeFileBytes(second, "old second\r\n"));
    } else { // a folder that is not empty cannot be replaced by a file
        ASSERT_TRUE(std::filesystem::create_directories(second / "inside"));
    }
    // before is taken after setup but before any open, so it holds only the names the test made,
    // such as target.txt in the link cases.
    const std::vector<std::string> before = names();
    ReplacingFile firstFile(first);
    ReplacingFile secondFile(second);
    firstFile.open();
    firstFile.write("new first\r\n");
    secondFile.open();
    secondFile.write("new second\r\n");

    if (c.secondCanBeReplaced) {
        // Both names switch together, and the first ends as a plain file even where it was a link.
        commitTogether({ &firstFile, &secondFile });
        EXPECT_EQ(readFileBytes(first), "new first\r\n");
        EXPECT_EQ(readFileBytes(second), "new second\r\n");
        EXPECT_FALSE(std::filesystem::is_symlink(first));
        EXPECT_EQ(names(), before) << "a kept copy or a new file was left";
    } else {
        try {
            // The second name fails on its folder, so commitTogether must undo the first name's
            // replacement.
            commitTogether({ &firstFile, &secondFile });
            FAIL() << "a folder was replaced";
        } catch (const FileError &error) {
            EXPECT_EQ(
                std::string(error.what()), "Cannot write " + second.string() + ": Is a directory");
        }
        EXPECT_EQ(names(), before) << "the first name was not put back as it was";
        // The first name comes back with its kind too: still a link where it was one, and still
        // absent in the nothing case, where readFileBytes gives <missing>.
        EXPECT_EQ(std::filesystem::is_symlink(first), firstHolds == "link");
        EXPECT_EQ(readFileBytes(first), firstHolds == "nothing" ? "<missing>" : "old first\r\n");
    }
    if (firstHolds == "link") {
        EXPECT_EQ(readFileBytes(target), "old first\r\n") << "the link's target was written";
    }
}

INSTANTIATE_TEST_SUITE_P(ReplacingFile, ReplacingPairTest,
    ::testing::Values(PairCase { "BothReplaced", "file", true },
        PairCase { "LinkReplacedWithTheOther", "link", true },
        PairCase { "FileKeptWhenTheSecondFails", "file", false },
        PairCase { "LinkKeptWhenTheSecondFails", "link", false },
        PairCase { "NothingAgainWhenTheSecondFails", "nothing", false }),
    [](const auto &info) { return std::string(info.param.name); });

#ifndef _WIN32
TEST(ReplacingFileOnFullDisk, TheFirstErrorNamesTheRealReason)
{
    FullDiskFolder disk;
    // mountFullWith gives an empty path when it cannot mount the small file system, which the skip
    // below tests for.
    const std::filesystem::path path = disk.mountFullWith("critical_log.txt", "old\r\n");
    if (path.empty())
        GTEST_SKIP() << "needs root to mount a small file system";

    ReplacingFile file(path);
    try {
        file.open();
        // Sixty-four blocks of 64 KiB make 4 MiB, so the disk fills during a write or at commit.
        // Whichever call fails first must report the lack of space.
        const std::string block(64 * 1024, 'x');
        for (int i = 0; i < 64; ++i)
            file.write(block);
        file.commit();
        FAIL() << "wrote 4 MB onto a full 1 MB disk";
    } catch (const FileError &error) {
        EXPECT_EQ(std::string(error.what()),
            "Cannot write " + path.string() + ": No space left on device");
    }
    // discard drops the pending copy; after release the original bytes must still be at the name.
    file.discard();
    disk.release();
    EXPECT_EQ(readFileBytes(path), "old\r\n");
}
#endif

} // namespace

namespace {

/** What lies at a name that DeferredRemoval is told to remove, and what it must answer. */
struct RemovalCase
{
    const char *name;
    int error; ///< the errno value expected, 0 when the name goes
};

class DeferredRemovalTest : public ReplacingFileTest,
                            public ::testing::WithParamInterface<RemovalCase>
{
};

// The name goes at once (a link, not its target); what cannot go says why and stays.
TEST_P(DeferredRemovalTest, RemovesTheNameAtOnce)
{
    const RemovalCase &c = GetParam();
    const std::filesystem::path target = pathOf("target.txt");
    ASSERT_TRUE(writeFileBytes(target, "kept\r\n"));
    // The case name doubles as the file name, so missing leaves nothing at its path.
    const std::filesystem::path path = pathOf(c.name);
    const std::string_view kind(c.name);
    if (kind == "file") {
        ASSERT_TRUE(writeFileBytes(path, std::string(1 << 20, 'x')));
    } else if (kind == "large") { // sparse: its space goes on another thread
        ASSERT_TRUE(writeFileBytes(path, "x"));
        // resize_file grows the one-byte file to DeferredRemoval::LargeBytes without writing those
        // bytes.
        std::filesystem::resize_file(path, std::uintmax_t(DeferredRemoval::LargeBytes));
    } else if (kind == "link") {
        if (!makeSymbolicLink(target, path))
            GTEST_SKIP() << "this system makes no symbolic links";
    } else if (kind == "folder") {
        ASSERT_TRUE(std::filesystem::create_directory(path));
    }

    {
        DeferredRemoval removal;
        // remove answers an errno value, 0 once the name is gone. symlink_status looks at the name
        // itself, so a removed link counts as gone while its target remains; only the folder
        // stays.
        EXPECT_EQ(removal.remove(path), c.error);
        EXPECT_EQ(
            std::filesystem::exists(std::filesystem::symlink_status(path)), c.error == EISDIR);
    }
    // The inner scope ends removal's life before the target is read, and in every case the
    // target's bytes must be untouched.
    EXPECT_EQ(readFileBytes(target), "kept\r\n");
}

INSTANTIATE_TEST_SUITE_P(Files, DeferredRemovalTest,
    ::testing::Values(RemovalCase { "file", 0 }, RemovalCase { "large", 0 },
        RemovalCase { "link", 0 }, RemovalCase { "folder", EISDIR },
        RemovalCase { "missing", ENOENT }),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
