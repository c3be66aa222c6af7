/*
 * Checks how paths made of raw bytes are shown in one-line messages, how the file access calls
 * treat such names, and how isSameFile and indexOfSameFile compare files by identity rather than
 * by spelling. Every test works inside a TestFolder, and the byte-level cases exist only where
 * _WIN32 is not defined.
 */
#include "TestFolder.h"

#include "UnderNode.h"
#include "files/FileAccess.h"
#include "files/FileIdentity.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace mapvet;
using namespace mapvet::test;

namespace {

#ifndef _WIN32
struct BytesCase
{
    const char *name;
    std::string bytes;
    /** How a message shows the path made of them. */
    const char *shown;
};

class ShownPathTest : public ::testing::TestWithParam<BytesCase>
{
};

TEST_P(ShownPathTest, ShowsTheBytesOnOneLine)
{
    EXPECT_EQ(shownPath(std::filesystem::path(GetParam().bytes)), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Cases, ShownPathTest,
    ::testing::Values(BytesCase { "Ascii", "maps/terrain.bmp", "maps/terrain.bmp" },
        BytesCase { "Utf8", "mapy/sk\xc3\xa1la \xf0\x9f\x97\xba.bmp",
            "mapy/sk\xc3\xa1la \xf0\x9f\x97\xba.bmp" },
        BytesCase { "Latin1Byte", "mapy/sk\xe1la.bmp", "mapy/sk\\xe1la.bmp" },
        BytesCase { "TruncatedSequence", "a\xc3", "a\\xc3" },
        BytesCase { "OverlongSlash",
            "a\xc0\xaf"
            "b",
            "a\\xc0\\xafb" },
        BytesCase { "EncodedSurrogate", "\xed\xb2\x80", "\\xed\\xb2\\x80" },
        BytesCase { "SupplementaryBesideAByte", "\xf0\x90\x82\x80\xff", "\xf0\x90\x82\x80\\xff" },
        BytesCase { "ControlCharacters", "out\nmapvet-check: x\r\t\x1b[2J\x7f",
            "out\\nmapvet-check: x\\r\\t\\x1b[2J\\x7f" },
        BytesCase { "UnicodeLineBreaks",
            "a\xc2\x85"
            "b\xe2\x80\xa8"
            "c",
            "a\\u0085b\\u2028c" }),
    [](const auto &info) { return std::string(info.param.name); });

TEST(FileAccessTest, NamesThatAreNoUtf8AreFoundOpenedListedAndMade)
{
    MAPVET_SKIP_UNDER_NODE("names are UTF-8 texts");
    const TestFolder folder;
    ASSERT_TRUE(writeFileBytes(folder / "sk\xe1la.xml", "<Altitude/>"));

    EXPECT_EQ(fileKind(folder / "sk\xe1la.xml"), FileKind::File);
    // A name with a different byte sequence in that place must miss, so names are matched as raw
    // bytes with no conversion.
    EXPECT_EQ(fileKind(folder / "sk\xc3\xa1la.xml"), FileKind::Missing);
    InputFile file;
    // openForReading gives back nothing on success, hence ASSERT_FALSE. On failure it gives an
    // error, which englishText turns into the system's wording below.
    ASSERT_FALSE(openForReading(file, folder / "sk\xe1la.xml"));
    std::string bytes;
    ASSERT_TRUE(file.readAll(bytes));
    EXPECT_EQ(bytes, "<Altitude/>");
    EXPECT_EQ(fileNamesIn(folder.path()), std::vector<std::filesystem::path> { "sk\xe1la.xml" });
    EXPECT_EQ(makeFolders(folder / "\xff/\xfe"), 0);
    EXPECT_EQ(fileKind(folder / "\xff/\xfe"), FileKind::Folder);
    EXPECT_EQ(
        englishText(openForReading(file, folder / "none").value()), "No such file or directory");
}
#endif

TEST(FileAccessTest, ListsFilesOnlyAndMakesNestedFolders)
{
    const TestFolder folder;
    ASSERT_TRUE(writeFileBytes(folder / ".hidden", "h"));
    ASSERT_EQ(makeFolders(folder / "sub" / "deeper"), 0);
    // The dot-prefixed file is listed like any other, while the folder sub is left out.
    EXPECT_EQ(fileNamesIn(folder.path()), std::vector<std::filesystem::path> { ".hidden" });
    EXPECT_EQ(fileKind(folder / "sub" / "deeper"), FileKind::Folder);
    EXPECT_EQ(fileKind({}), FileKind::Missing);
    EXPECT_TRUE(fileNamesIn(folder / "none").empty());
}

TEST(FileIdentityTest, IdentityFollowsNamesAndLinksNotText)
{
    MAPVET_SKIP_UNDER_NODE("no file identities");
    const TestFolder folder;
    ASSERT_TRUE(writeFileBytes(folder / "terrain.bmp", "t"));
    ASSERT_TRUE(writeFileBytes(folder / "altitude.bmp", "a"));
    const std::filesystem::path terrain = folder / "terrain.bmp";
    std::filesystem::create_hard_link(terrain, folder / "hard.bmp");

    // A hard link and a spelling through . both reach the same file, but a missing name matches
    // nothing, not even itself.
    EXPECT_TRUE(isSameFile(terrain, folder / "hard.bmp"));
    EXPECT_TRUE(isSameFile(terrain, folder.path() / "." / "terrain.bmp"));
    EXPECT_FALSE(isSameFile(terrain, folder / "altitude.bmp"));
    EXPECT_FALSE(isSameFile(folder / "none", folder / "none"));
    // The answer is the index of the first entry that is the same file: here the original behind
    // hard.bmp, at 2. It is -1 when no entry matches.
    EXPECT_EQ(indexOfSameFile(folder / "hard.bmp",
                  { folder / "altitude.bmp", folder / "none", folder / "terrain.bmp" }),
        2);
    EXPECT_EQ(indexOfSameFile(folder / "none", { folder / "none" }), -1);
#ifndef _WIN32
    // Symbolic links need a privilege on Windows.
    std::filesystem::create_symlink(terrain, folder / "soft.bmp");
    EXPECT_TRUE(isSameFile(terrain, folder / "soft.bmp"));
#endif
}

} // namespace
