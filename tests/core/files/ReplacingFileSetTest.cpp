#include "TestFiles.h"

#include "files/ReplacingFileSet.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace mapvet;
using namespace mapvet::test;

namespace {

class ReplacingFileSetTest : public ::testing::Test
{
protected:
    QString pathOf(const char *name) const
    {
        return QDir(folder.path()).filePath(QString::fromLatin1(name));
    }
    QStringList names() const
    {
        return QDir(folder.path())
            .entryList(
                QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
    }
    static void writeNew(ReplacingFile &file, std::string_view bytes)
    {
        file.open();
        file.write(bytes);
    }

    QTemporaryDir folder;
};

TEST_F(ReplacingFileSetTest, ReplacesEveryFileAndLeavesNothingElse)
{
    ASSERT_TRUE(writeBytes(pathOf("terrain.bmp"), "old terrain"));
    ReplacingFile terrain(pathOf("terrain.bmp"));
    ReplacingFile altitude(pathOf("altitude.bmp"));
    writeNew(terrain, "new terrain");
    writeNew(altitude, "new altitude");

    commitTogether({ &terrain, &altitude });

    EXPECT_EQ(fileBytes(pathOf("terrain.bmp")), "new terrain");
    EXPECT_EQ(fileBytes(pathOf("altitude.bmp")), "new altitude");
    EXPECT_EQ(names(), (QStringList { "altitude.bmp", "terrain.bmp" }));
}

/** The second name cannot be replaced: the first is given back what it held before. */
struct FailedSecondCase
{
    const char *name;
    /** What the first name held, or nullptr for nothing. */
    const char *firstBefore;
};

class ReplacingFileSetFailureTest : public ReplacingFileSetTest,
                                    public ::testing::WithParamInterface<FailedSecondCase>
{
};

TEST_P(ReplacingFileSetFailureTest, FirstGetsItsPreviousFileBack)
{
    if (GetParam().firstBefore) {
        ASSERT_TRUE(writeBytes(pathOf("terrain.bmp"), GetParam().firstBefore));
    }
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("altitude.bmp")));
    const QStringList before = names();
    ReplacingFile terrain(pathOf("terrain.bmp"));
    ReplacingFile altitude(pathOf("altitude.bmp"));
    writeNew(terrain, "new terrain");
    writeNew(altitude, "new altitude");

    try {
        commitTogether({ &terrain, &altitude });
        FAIL() << "no error";
    } catch (const FileError &error) {
        EXPECT_EQ(std::string(error.what()),
            "Cannot write " + pathOf("altitude.bmp").toStdString() + ": Is a directory");
    }

    EXPECT_EQ(fileBytes(pathOf("terrain.bmp")),
        GetParam().firstBefore ? GetParam().firstBefore : "<missing>");
    EXPECT_EQ(names(), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReplacingFileSetFailureTest,
    ::testing::Values(FailedSecondCase { "FirstExisted", "old terrain" },
        FailedSecondCase { "FirstWasMissing", nullptr }),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
