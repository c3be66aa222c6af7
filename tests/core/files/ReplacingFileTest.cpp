#include "FullDiskFolder.h"
#include "TestFiles.h"

#include "files/DeferredRemoval.h"
#include "files/ReplacingFile.h"
#include "files/ReplacingFileSet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <string_view>

using namespace mapvet;
using namespace mapvet::test;

namespace {

class ReplacingFileTest : public ::testing::Test
{
protected:
    QString pathOf(const QString &name) const { return QDir(folder.path()).filePath(name); }
    QStringList names() const
    {
        return QDir(folder.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System);
    }

    QTemporaryDir folder;
};

TEST_F(ReplacingFileTest, ReplacesTheFileOnlyOnCommit)
{
    const QString path = pathOf(QStringLiteral("log.txt"));
    writeBytes(path, "old\r\n");
    ReplacingFile file(path);
    file.open();
    file.write("new\r\n");
    EXPECT_EQ(fileBytes(path), "old\r\n");
    file.commit();
    EXPECT_EQ(fileBytes(path), "new\r\n");
    EXPECT_EQ(names(), QStringList { QStringLiteral("log.txt") });
}

TEST_F(ReplacingFileTest, UncommittedLeavesTheOldFileAndNoStrayFile)
{
    const QString path = pathOf(QStringLiteral("log.txt"));
    writeBytes(path, "old\r\n");
    {
        ReplacingFile file(path);
        file.open();
        file.write("half a lo");
    }
    EXPECT_EQ(fileBytes(path), "old\r\n");
    EXPECT_EQ(names(), QStringList { QStringLiteral("log.txt") });
}

TEST_F(ReplacingFileTest, ALinkIsReplacedAndItsTargetLeftAlone)
{
    const QString target = pathOf(QStringLiteral("precious.txt"));
    const QString link = pathOf(QStringLiteral("critical_log.txt"));
    writeBytes(target, "keep me");
    ASSERT_TRUE(QFile::link(target, link));

    ReplacingFile file(link);
    file.open();
    file.write("log");
    file.commit();

    EXPECT_EQ(fileBytes(target), "keep me");
    EXPECT_FALSE(QFileInfo(link).isSymLink());
    EXPECT_EQ(fileBytes(link), "log");
}

TEST_F(ReplacingFileTest, AFolderAtTheNameIsAnErrorThatNamesTheFile)
{
    const QString path = pathOf(QStringLiteral("unmatched_log.txt"));
    ASSERT_TRUE(QDir().mkdir(path));
    ReplacingFile file(path);
    file.open();
    file.write("x");
    try {
        file.commit();
        FAIL() << "committed over a folder";
    } catch (const FileError &error) {
        EXPECT_EQ(std::string(error.what()),
            "Cannot write " + QDir::toNativeSeparators(path).toStdString() + ": Is a directory");
    }
    EXPECT_TRUE(QFileInfo(path).isDir());
    EXPECT_EQ(names(), QStringList { QStringLiteral("unmatched_log.txt") });
}

TEST_F(ReplacingFileTest, AMissingFolderIsAnErrorAtOpen)
{
    ReplacingFile file(pathOf(QStringLiteral("no/such/log.txt")));
    EXPECT_THROW(file.open(), FileError);
}

/** What lies at the first name of a pair before both are replaced. */
struct PairCase
{
    const char *name;
    const char *firstHolds; ///< "file", "link" or "nothing"
    bool secondCanBeReplaced;
};

class ReplacingPairTest : public ReplacingFileTest, public ::testing::WithParamInterface<PairCase>
{
};

// Two files are replaced together or not at all; what the first name held is never lost.
TEST_P(ReplacingPairTest, ReplacesBothOrNeither)
{
    const PairCase &c = GetParam();
    const QString first = pathOf(QStringLiteral("critical_log.txt"));
    const QString second = pathOf(QStringLiteral("unmatched_log.txt"));
    const QString target = pathOf(QStringLiteral("target.txt"));
    const std::string firstHolds(c.firstHolds);
    if (firstHolds == "file") {
        writeBytes(first, "old first\r\n");
    } else if (firstHolds == "link") {
        writeBytes(target, "old first\r\n");
        ASSERT_TRUE(QFile::link(target, first));
    }
    if (c.secondCanBeReplaced) {
        writeBytes(second, "old second\r\n");
    } else { // a folder that is not empty cannot be replaced by a file
        ASSERT_TRUE(QDir().mkpath(second + QStringLiteral("/inside")));
    }
    const QStringList before = names();
    ReplacingFile firstFile(first);
    ReplacingFile secondFile(second);
    firstFile.open();
    firstFile.write("new first\r\n");
    secondFile.open();
    secondFile.write("new second\r\n");

    if (c.secondCanBeReplaced) {
        commitTogether({ &firstFile, &secondFile });
        EXPECT_EQ(fileBytes(first), "new first\r\n");
        EXPECT_EQ(fileBytes(second), "new second\r\n");
        EXPECT_FALSE(QFileInfo(first).isSymLink());
        EXPECT_EQ(names(), before) << "a kept copy or a new file was left";
    } else {
        try {
            commitTogether({ &firstFile, &secondFile });
            FAIL() << "a folder was replaced";
        } catch (const FileError &error) {
            EXPECT_EQ(std::string(error.what()),
                "Cannot write " + QDir::toNativeSeparators(second).toStdString()
                    + ": Is a directory");
        }
        EXPECT_EQ(names(), before) << "the first name was not put back as it was";
        EXPECT_EQ(QFileInfo(first).isSymLink(), firstHolds == "link");
        EXPECT_EQ(fileBytes(first), firstHolds == "nothing" ? "<missing>" : "old first\r\n");
    }
    if (firstHolds == "link") {
        EXPECT_EQ(fileBytes(target), "old first\r\n") << "the link's target was written";
    }
}

INSTANTIATE_TEST_SUITE_P(ReplacingFile, ReplacingPairTest,
    ::testing::Values(PairCase { "BothReplaced", "file", true },
        PairCase { "LinkReplacedWithTheOther", "link", true },
        PairCase { "FileKeptWhenTheSecondFails", "file", false },
        PairCase { "LinkKeptWhenTheSecondFails", "link", false },
        PairCase { "NothingAgainWhenTheSecondFails", "nothing", false }),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ReplacingFileOnFullDisk, TheFirstErrorNamesTheRealReason)
{
    FullDiskFolder disk;
    if (!disk.mount())
        GTEST_SKIP() << "needs root to mount a small file system";
    const QString path = disk.path() + QStringLiteral("critical_log.txt");
    writeBytes(path, "old\r\n");
    FullDiskFolder::fill(disk.path());

    ReplacingFile file(path);
    try {
        file.open();
        const std::string block(64 * 1024, 'x');
        for (int i = 0; i < 64; ++i)
            file.write(block);
        file.commit();
        FAIL() << "wrote 4 MB onto a full 1 MB disk";
    } catch (const FileError &error) {
        EXPECT_EQ(std::string(error.what()),
            "Cannot write " + QDir::toNativeSeparators(path).toStdString()
                + ": No space left on device");
    }
    file.discard();
    disk.release();
    EXPECT_EQ(fileBytes(path), "old\r\n");
}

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
    const QString target = pathOf(QStringLiteral("target.txt"));
    writeBytes(target, "kept\r\n");
    const QString path = pathOf(QString::fromLatin1(c.name));
    const std::string_view kind(c.name);
    if (kind == "file") {
        writeBytes(path, std::string(1 << 20, 'x'));
    } else if (kind == "large") { // sparse: its space goes on another thread
        writeBytes(path, "x");
        ASSERT_TRUE(QFile(path).resize(DeferredRemoval::LargeBytes));
    } else if (kind == "link") {
        ASSERT_TRUE(QFile::link(target, path));
    } else if (kind == "folder") {
        ASSERT_TRUE(QDir(folder.path()).mkdir(QString::fromLatin1(c.name)));
    }

    {
        DeferredRemoval removal;
        EXPECT_EQ(removal.remove(path), c.error);
        EXPECT_EQ(QFileInfo(path).exists() || QFileInfo(path).isSymLink(), c.error == EISDIR);
    }
    EXPECT_EQ(fileBytes(target), "kept\r\n");
}

INSTANTIATE_TEST_SUITE_P(Files, DeferredRemovalTest,
    ::testing::Values(RemovalCase { "file", 0 }, RemovalCase { "large", 0 },
        RemovalCase { "link", 0 }, RemovalCase { "folder", EISDIR },
        RemovalCase { "missing", ENOENT }),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
