/*
 * Tests FolderLock::tryTake, which returns an empty optional while the folder's lock is held,
 * either by another process reached through LockHolder or by this process. A held FolderLock
 * removes its lock file when it is destroyed. A lock file with no holder is taken over. Off
 * Windows, a symbolic link at the lock file's name makes tryTake throw FileError and leaves the
 * link's target uncreated.
 */
#include "LockHolder.h"
#include "TestFolder.h"

#include "UnderNode.h"
#include "files/FolderLock.h"
#include "files/ReplacingFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace mapvet;
using namespace mapvet::test;

namespace {

class FolderLockTest : public ::testing::Test
{
protected:
    std::filesystem::path lockFile() const { return folder / FolderLock::FileName; }

    TestFolder folder;
};

TEST_F(FolderLockTest, OneHolderAtATimeAcrossProcesses)
{
    MAPVET_SKIP_UNDER_NODE("no other processes");
    {
        LockHolder other(folder.path());
        ASSERT_TRUE(other.held());
        EXPECT_FALSE(FolderLock::tryTake(folder.path())) << "taken while another process has it";
    }
    std::optional<FolderLock> lock = FolderLock::tryTake(folder.path());
    ASSERT_TRUE(lock) << "not taken once the other process had let go";
    // A temporary LockHolder made here must fail to take the lock while this process holds it.
    EXPECT_FALSE(LockHolder(folder.path()).held()) << "another process took it meanwhile";
    EXPECT_FALSE(FolderLock::tryTake(folder.path())) << "taken twice within one process";

    lock.reset();
    EXPECT_FALSE(std::filesystem::exists(lockFile())) << "the lock file stayed";
    EXPECT_TRUE(LockHolder(folder.path()).held());
}

TEST_F(FolderLockTest, ALockFileLeftBehindIsTakenOver)
{
    ASSERT_TRUE(writeFileBytes(lockFile(), ""));

    // The returned optional is a temporary, so the lock is dropped at the end of this statement,
    // which is why the file is gone on the next line.
    EXPECT_TRUE(FolderLock::tryTake(folder.path()));
    EXPECT_FALSE(std::filesystem::exists(lockFile()));
}

#ifndef _WIN32
TEST_F(FolderLockTest, ALinkAtTheLockFileIsNotFollowed)
{
    MAPVET_SKIP_UNDER_NODE("links are always followed");
    const TestFolder elsewhere;
    const std::filesystem::path target = elsewhere / "target";
    std::filesystem::create_symlink(target, lockFile());

    try {
        FolderLock::tryTake(folder.path());
        FAIL() << "a lock was taken through a link";
    } catch (const FileError &error) {
        EXPECT_EQ(std::string(error.what()),
            "Cannot lock " + lockFile().string() + ": Too many levels of symbolic links");
    }
    EXPECT_FALSE(std::filesystem::exists(target)) << "the link's target was made";
    EXPECT_TRUE(std::filesystem::is_symlink(lockFile()));
}
#endif

} // namespace
