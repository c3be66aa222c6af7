#include "TestFiles.h"

#include "files/FileAccess.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace mapvet;
using namespace mapvet::test;

namespace {

/** What lies at the name that is opened. */
struct ReadingCase
{
    const char *name;
    std::function<bool(const QString &path)> make;
    QString reason;
};

class OpenForReadingTest : public ::testing::TestWithParam<ReadingCase>
{
protected:
    QTemporaryDir folder;
};

// Nothing but a regular file is opened, and nothing waits: a named pipe without a writer
// would hold an ordinary open for good.
TEST_P(OpenForReadingTest, OpensOnlyARegularFileAndNeverWaits)
{
    const QString path = QDir(folder.path()).filePath(QStringLiteral("input"));
    ASSERT_TRUE(GetParam().make(path));
    QFile file;

    EXPECT_EQ(openForReading(file, path), GetParam().reason);

    EXPECT_EQ(file.isOpen(), GetParam().reason.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Cases, OpenForReadingTest,
    ::testing::Values(
        ReadingCase { "RegularFile", [](const QString &path) { return writeBytes(path, "bytes"); },
            QString() },
        ReadingCase {
            "NamedPipe", makeNamedPipe, QStringLiteral("not a regular file (a named pipe)") },
        ReadingCase { "Folder", [](const QString &path) { return QDir().mkdir(path); },
            QStringLiteral("not a regular file (a folder)") },
        ReadingCase { "Device",
            [](const QString &path) { return QFile::link(QStringLiteral("/dev/null"), path); },
            QStringLiteral("not a regular file (a device)") },
        ReadingCase { "Missing", [](const QString &) { return true; },
            QStringLiteral("No such file or directory") }),
    [](const auto &info) { return std::string(info.param.name); });

TEST(OpenForReading, ReadsAndSeeksAsAnyOpenFile)
{
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath(QStringLiteral("input"));
    ASSERT_TRUE(writeBytes(path, "0123456789"));
    QFile file;
    ASSERT_EQ(openForReading(file, path, QIODevice::Unbuffered), QString());

    EXPECT_EQ(file.size(), 10);
    EXPECT_TRUE(file.seek(4));
    EXPECT_EQ(file.read(3), "456");
    EXPECT_EQ(file.readAll(), "789");
}

} // namespace
