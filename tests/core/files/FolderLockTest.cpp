#include "LockHolder.h"

#include "files/FolderLock.h"
#include "files/ReplacingFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

using namespace mapvet;
using mapvet::test::LockHolder;

namespace {

class FolderLockTest : public ::testing::Test
{
protected:
    std::filesystem::path folderPath() const { return folder.path().toStdString(); }
    QString lockFile() const { return folder.filePath(QString::fromLatin1(FolderLock::FileName)); }

    QTemporaryDir folder;
};

TEST_F(FolderLockTest, OneHolderAtATimeAcrossProcesses)
{
    {
        LockHolder other(folder.path());
        ASSERT_TRUE(other.held());
        EXPECT_FALSE(FolderLock::tryTake(folderPath())) << "taken while another process has it";
    }
    std::optional<FolderLock> lock = FolderLock::tryTake(folderPath());
    ASSERT_TRUE(lock) << "not taken once the other process had let go";
    EXPECT_FALSE(LockHolder(folder.path()).held()) << "another process took it meanwhile";
    EXPECT_FALSE(FolderLock::tryTake(folderPath())) << "taken twice within one process";

    lock.reset();
    EXPECT_FALSE(QFileInfo::exists(lockFile())) << "the lock file stayed";
    EXPECT_TRUE(LockHolder(folder.path()).held());
}

TEST_F(FolderLockTest, ALockFileLeftBehindIsTakenOver)
{
    QFile left(lockFile());
    ASSERT_TRUE(left.open(QIODevice::WriteOnly));
    left.close();

    EXPECT_TRUE(FolderLock::tryTake(folderPath()));
    EXPECT_FALSE(QFileInfo::exists(lockFile()));
}

TEST_F(FolderLockTest, ALinkAtTheLockFileIsNotFollowed)
{
    QTemporaryDir elsewhere;
    const QString target = elsewhere.filePath(QStringLiteral("target"));
    ASSERT_TRUE(QFile::link(target, lockFile()));

    try {
        FolderLock::tryTake(folderPath());
        FAIL() << "a lock was taken through a link";
    } catch (const FileError &error) {
        EXPECT_EQ(std::string(error.what()),
            "Cannot lock " + lockFile().toStdString() + ": Too many levels of symbolic links");
    }
    EXPECT_FALSE(QFileInfo::exists(target)) << "the link's target was made";
    EXPECT_TRUE(QFileInfo(lockFile()).isSymLink());
}

} // namespace
