/*
 * Tests commitTogether, which commits several ReplacingFile objects as one step. Each file is
 * opened and written first, and only the commit changes the names on disk. Success must leave
 * exactly the replaced names, and a failure on the second name must throw a FileError and put the
 * folder back as it was.
 */
#include "TestFolder.h"

#include "files/ReplacingFileSet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

using namespace mapvet;
using namespace mapvet::test;

namespace {

class ReplacingFileSetTest : public ::testing::Test
{
protected:
    std::vector<std::string> names() const { return namesIn(folder.path()); }
    // Fills the pending copy; nothing at the real name changes until a commit.
    static void writeNew(ReplacingFile &file, std::string_view bytes)
    {
        file.open();
        file.write(bytes);
    }

    TestFolder folder;
};

TEST_F(ReplacingFileSetTest, ReplacesEveryFileAndLeavesNothingElse)
{
    ASSERT_TRUE(writeFileBytes(folder / "terrain.bmp", "old terrain"));
    ReplacingFile terrain(folder / "terrain.bmp");
    ReplacingFile altitude(folder / "altitude.bmp");
    writeNew(terrain, "new terrain");
    writeNew(altitude, "new altitude");

    commitTogether({ &terrain, &altitude });

    EXPECT_EQ(readFileBytes(folder / "terrain.bmp"), "new terrain");
    EXPECT_EQ(readFileBytes(folder / "altitude.bmp"), "new altitude");
    EXPECT_EQ(names(), (std::vector<std::string> { "altitude.bmp", "terrain.bmp" }));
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
        ASSERT_TRUE(writeFileBytes(folder / "terrain.bmp", GetParam().firstBefore));
    }
    // An empty folder at the second name makes its commit fail after the first name may already
    // have been replaced.
    ASSERT_TRUE(std::filesystem::create_directory(folder / "altitude.bmp"));
    const std::vector<std::string> before = names();
    ReplacingFile terrain(folder / "terrain.bmp");
    ReplacingFile altitude(folder / "altitude.bmp");
    writeNew(terrain, "new terrain");
    writeNew(altitude, "new altitude");

    try {
        commitTogether({ &terrain, &altitude });
        FAIL() << "no error";
    } catch (const FileError &error) {
        // Only this prefix is compared on every platform; the system's wording after it is checked
        // where _WIN32 is not defined.
        const std::string prefix = "Cannot write " + (folder / "altitude.bmp").string() + ": ";
        EXPECT_EQ(std::string(error.what()).substr(0, prefix.size()), prefix);
#ifndef _WIN32
        EXPECT_EQ(std::string(error.what()), prefix + "Is a directory");
#endif
    }

    // readFileBytes gives <missing> for an absent file, so FirstWasMissing proves the first name
    // is gone again rather than left holding the new bytes.
    EXPECT_EQ(readFileBytes(folder / "terrain.bmp"),
        GetParam().firstBefore ? GetParam().firstBefore : "<missing>");
    // An unchanged list of names proves that no pending copy or kept previous file is left behind.
    EXPECT_EQ(names(), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReplacingFileSetFailureTest,
    ::testing::Values(FailedSecondCase { "FirstExisted", "old terrain" },
        FailedSecondCase { "FirstWasMissing", nullptr }),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
