#include "TestFiles.h"

#include "files/FileAccess.h"
#include "files/FileIdentity.h"
#include "files/PathBytes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>

#include <fcntl.h>
#include <unistd.h>

using namespace mapvet;
using namespace mapvet::test;

namespace {

struct BytesCase
{
    const char *name;
    QByteArray bytes;
    /** How a message shows the path made of them. */
    const char *shown;
};

class PathBytesTest : public ::testing::TestWithParam<BytesCase>
{
};

TEST_P(PathBytesTest, GivesBackTheBytesAndShowsThemOnOneLine)
{
    const QString path = pathFromBytes(GetParam().bytes);

    EXPECT_EQ(pathBytes(path), GetParam().bytes);
    EXPECT_EQ(shownPath(path).toStdString(), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Cases, PathBytesTest,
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
        // A supplementary character whose second UTF-16 unit lies among the kept bytes' units.
        BytesCase { "SupplementaryBesideAByte", "\xf0\x90\x82\x80\xff", "\xf0\x90\x82\x80\\xff" },
        BytesCase { "ControlCharacters", "out\nmapvet-check: x\r\t\x1b[2J\x7f",
            "out\\nmapvet-check: x\\r\\t\\x1b[2J\\x7f" },
        BytesCase { "UnicodeLineBreaks",
            "a\xc2\x85"
            "b\xe2\x80\xa8"
            "c",
            "a\\u0085b\\u2028c" }),
    [](const auto &info) { return std::string(info.param.name); });

class FileAccessTest : public ::testing::Test
{
protected:
    // QTemporaryDir finds names that are no UTF-8 by Qt's conversion, which loses them.
    ~FileAccessTest() override { std::filesystem::remove_all(folder.path().toStdString()); }

    /** A path in the folder whose last part is name's bytes. */
    QString pathOf(const QByteArray &name) const
    {
        return folder.path() + QLatin1Char('/') + pathFromBytes(name);
    }

    /** Creates a file named by bytes, as another program would. */
    void createFile(const QByteArray &name, const QByteArray &contents) const
    {
        const QByteArray path = QFile::encodeName(folder.path()) + '/' + name;
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, contents.constData(), std::size_t(contents.size())),
            ssize_t(contents.size()));
        ::close(fd);
    }

    QTemporaryDir folder;
};

TEST_F(FileAccessTest, NamesThatAreNoUtf8AreFoundOpenedListedAndMade)
{
    createFile("sk\xe1la.xml", "<Altitude/>");

    EXPECT_EQ(fileKind(pathOf("sk\xe1la.xml")), FileKind::File);
    EXPECT_EQ(fileKind(pathOf("sk\xc3\xa1la.xml")), FileKind::Missing);
    QFile file;
    ASSERT_EQ(openForReading(file, pathOf("sk\xe1la.xml")), QString());
    EXPECT_EQ(file.readAll(), "<Altitude/>");
    EXPECT_EQ(fileNamesIn(folder.path()), QStringList { pathFromBytes("sk\xe1la.xml") });
    EXPECT_EQ(makeFolders(pathOf("\xff/\xfe")), 0);
    EXPECT_EQ(fileKind(pathOf("\xff/\xfe")), FileKind::Folder);
    EXPECT_EQ(openForReading(file, pathOf("none")).toStdString(), "No such file or directory");
}

TEST_F(FileAccessTest, IdentityFollowsNamesAndLinksNotText)
{
    createFile("terrain.bmp", "t");
    createFile("altitude.bmp", "a");
    const QString terrain = pathOf("terrain.bmp");
    ASSERT_EQ(::link(QFile::encodeName(terrain).constData(),
                  QFile::encodeName(pathOf("hard.bmp")).constData()),
        0);
    ASSERT_TRUE(QFile::link(terrain, pathOf("soft.bmp")));

    EXPECT_TRUE(isSameFile(terrain, pathOf("hard.bmp")));
    EXPECT_TRUE(isSameFile(terrain, pathOf("soft.bmp")));
    EXPECT_TRUE(isSameFile(terrain, folder.path() + QStringLiteral("/./terrain.bmp")));
    EXPECT_FALSE(isSameFile(terrain, pathOf("altitude.bmp")));
    EXPECT_FALSE(isSameFile(pathOf("none"), pathOf("none")));
    EXPECT_EQ(indexOfSameFile(pathOf("soft.bmp"),
                  { pathOf("altitude.bmp"), pathOf("none"), pathOf("hard.bmp") }),
        2);
    EXPECT_EQ(indexOfSameFile(pathOf("none"), { pathOf("none") }), -1);
}

} // namespace
