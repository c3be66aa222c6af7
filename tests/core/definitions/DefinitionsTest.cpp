/*
 * Tests LoadDefinitions, which reads Altitude.xml and Terrain.xml from the folder its host names
 * and fills DefinitionTables. The lookups AltitudeTypeOf and TerrainGroupOf then answer per
 * colour. The fixture writes both files into a temporary folder, runs the load with a fake host,
 * and then checks three things: the tables, the "Loaded" count lines sent to the line sink, and
 * the messages shown. A broken file can go one of two ways. Either the load throws a
 * DefinitionsError that names the file, or the entry walk stops with a message and keeps the
 * entries read so far. Further tests cover the rules for parsing colour components and terrain
 * codes, how names are stored and displayed, and how the file is found when its name differs in
 * letter case.
 */
#include "definitions/Definitions.h"

#include "TestFolder.h"
#include "TestNames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace mapvet {
namespace {

/** Records what LoadDefinitions asks of its host; hands out the folders in turn. */
class FakeHost : public DefinitionsHost, public LineSink
{
public:
    // Each call advances folderReads and returns folders[min(reads, size) - 1]. With two folders,
    // the first read gets folders[0] and every later read gets folders[1]. The list must not be
    // empty: min(1, 0) - 1 wraps around as a size_t, and at() then throws std::out_of_range.
    std::filesystem::path definitionsFolder() override
    {
        ++folderReads;
        return folders.at(std::min<std::size_t>(std::size_t(folderReads), folders.size()) - 1);
    }
    void appendText(std::string_view line) override { lines.emplace_back(line); }
    void showMessage(const Message &message) override { messages.push_back(englishText(message)); }
    void setBusyCursor(bool busy) override { cursor.push_back(busy); }

    std::vector<std::filesystem::path> folders;
    int folderReads = 0;
    std::vector<std::string> lines;
    std::vector<std::string> messages;
    std::vector<bool> cursor;
};

// These must match the shown messages exactly; a stopped entry walk reports through showMessage
// rather than by throwing.
const std::string AltitudeMessage = "Error while loading XML (Altitude) definitions!";
const std::string TerrainMessage = "Error while loading XML (Terrain) definitions!";

// A declared single-byte encoding must not make the reader convert the bytes.
constexpr const char *Prolog = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n";

// The order of the attributes matters because the reader goes by position, with type at position 1
// and red, green and blue at 3, 4 and 5. Green and blue default to "0", so a colour given only by
// its red text equals that red value.
std::string altitudeElement(std::string_view type, std::string_view red,
    std::string_view green = "0", std::string_view blue = "0")
{
    return "<Altitude id=\"1\" type=\"" + std::string(type) + "\" flags=\"\" r=\""
        + std::string(red) + "\" g=\"" + std::string(green) + "\" b=\"" + std::string(blue)
        + "\"/>\n";
}

// With green and blue fixed at 0, the entry's colour is just the red component, so terrain(n)
// looks up the entry written with red "n".
std::string terrainElement(std::string_view red, std::string_view code)
{
    return "<Terrain id=\"1\" name=\"x\" flags=\"\" r=\"" + std::string(red)
        + "\" g=\"0\" b=\"0\" code=\"" + std::string(code) + "\"/>\n";
}

std::string document(std::string_view children, std::string_view prolog = Prolog)
{
    return std::string(prolog) + "<Definitions>" + std::string(children) + "</Definitions>\n";
}

// Only A to Z are changed; bytes 0x80 and above stay as they are. This is the same rule the stored
// names follow, so a written name can be turned into the text the tables hold.
std::string asciiLowerCaseOf(std::string text)
{
    for (char &c : text)
        c = (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
    return text;
}

// A failed ASSERT here only returns from this helper; the calling test goes on, with the failure
// already recorded.
void writeFile(const std::filesystem::path &path, const std::string &bytes)
{
    ASSERT_TRUE(test::writeFileBytes(path, bytes)) << path;
}

class DefinitionsTest : public testing::Test
{
protected:
    // Both files start as valid documents with no entries, so each test rewrites only the file it
    // is about and the other one still loads.
    void SetUp() override
    {
        ASSERT_FALSE(dir.path().empty());
        host.folders.push_back(dir.path());
        writeAltitude(document(""));
        writeTerrain(document(""));
    }

    void writeAltitude(const std::string &bytes) { writeFile(altitudePath(), bytes); }
    void writeTerrain(const std::string &bytes) { writeFile(terrainPath(), bytes); }
    // The paths as the program forms them, whose text its messages show.
    std::filesystem::path altitudePath() const
    {
        // This uses the program's own path joining rather than dir / name, because the messages
        // hold that exact text and the tests search for it.
        return definitionsFilePath(dir.path(), AltitudeFileName);
    }
    std::filesystem::path terrainPath() const
    {
        return definitionsFilePath(dir.path(), TerrainFileName);
    }

    // The host is passed twice, once as the DefinitionsHost that supplies the folder and shows
    // messages, and once as the LineSink that receives the count lines.
    void load()
    {
        LoadDefinitions(host, tables, &host);
        expectCursorRestoredAndTablesMade();
    }

    /** The message of the DefinitionsError that loading throws, or "" when none. */
    std::string loadFailure()
    {
        std::string message;
        try {
            LoadDefinitions(host, tables, &host);
        } catch (const DefinitionsError &error) {
            message = error.what();
        }
        expectCursorRestoredAndTablesMade();
        return message;
    }

    void expectCursorRestoredAndTablesMade() const
    {
        // Exactly one busy and one idle call per load is expected, which is why a test that loads
        // twice clears cursor in between.
        EXPECT_EQ(host.cursor, (std::vector<bool> { true, false }));
        EXPECT_NE(tables.AltitudeTable, nullptr);
        EXPECT_NE(tables.TerrainTable, nullptr);
    }

    std::string altitude(std::int32_t colour) const { return AltitudeTypeOf(tables, colour); }
    std::string terrain(std::int32_t colour) const { return TerrainGroupOf(tables, colour); }

    test::TestFolder dir;
    FakeHost host;
    DefinitionTables tables;
};

// The colour packs red into the low byte: 1 + 256·2 + 65536·3 = 197121. "$FF" reads as hex 255, so
// the Water entry with blue 1 has colour 255 + 65536. Type names are stored in lower case, and one
// folder read per file gives folderReads 2.
TEST_F(DefinitionsTest, LoadsBothFiles)
{
    writeAltitude(document(
        altitudeElement("Mountain", "1", "2", "3") + altitudeElement("Water", "$FF", "0", "1")));
    writeTerrain(document(terrainElement("10", "152") + terrainElement("11", "216")));
    load();
    EXPECT_EQ(altitude(1 + 256 * 2 + 65536 * 3), "mountain");
    EXPECT_EQ(altitude(255 + 65536), "water");
    EXPECT_EQ(terrain(10), "rock");
    EXPECT_EQ(terrain(11), "other");
    EXPECT_EQ(host.lines,
        (std::vector<std::string> {
            "Loaded : 2 from Altitude.xml", "Loaded : 2 from Terrain.xml" }));
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(host.folderReads, 2);
}

// With two folders queued, Altitude.xml comes from the first read and Terrain.xml from the second,
// so a single read for both files would find no Terrain.xml in the first folder.
TEST_F(DefinitionsTest, ReadsTheFolderAfreshForEachFile)
{
    const test::TestFolder other;
    ASSERT_FALSE(other.path().empty());
    host.folders.push_back(other.path());
    writeAltitude(document(altitudeElement("Water", "1")));
    writeFile(other / TerrainFileName, document(terrainElement("2", "88")));
    load();
    EXPECT_EQ(altitude(1), "water");
    EXPECT_EQ(terrain(2), "land");
}

TEST_F(DefinitionsTest, EachLoadStartsAfresh)
{
    writeAltitude(document(altitudeElement("Water", "1")));
    writeTerrain(document(terrainElement("1", "24")));
    load();
    writeAltitude(document(altitudeElement("Land", "2")));
    // No group carries over from the earlier load.
    writeTerrain(document(terrainElement("2", "999")));
    host.cursor.clear();
    load();
    EXPECT_EQ(altitude(1), "???");
    EXPECT_EQ(altitude(2), "land");
    EXPECT_EQ(terrain(1), "???");
    EXPECT_EQ(terrain(2), "???");
}

struct CountCase
{
    const char *name;
    std::string bytes;
    int count;
};

class DefinitionCounts : public DefinitionsTest, public testing::WithParamInterface<CountCase>
{
};

// The first count line belongs to Altitude.xml, which loads before Terrain.xml, so it shows the
// case's count.
TEST_P(DefinitionCounts, CountLineReportsTheChildren)
{
    writeAltitude(GetParam().bytes);
    load();
    ASSERT_FALSE(host.lines.empty());
    EXPECT_EQ(
        host.lines.front(), "Loaded : " + std::to_string(GetParam().count) + " from Altitude.xml");
}

// Direct children of the root of any kind are counted: elements of any name, comments, CDATA and
// text. Text made only of blanks is not counted, and grandchildren and prolog items outside the
// root are not counted. ElementsAndComments gives 3 elements plus 2 comments = 5, and
// TextBesideElement gives 2, the text and the element.
INSTANTIATE_TEST_SUITE_P(Children, DefinitionCounts,
    testing::Values(CountCase { "NoChildren", document(""), 0 },
        CountCase { "SelfClosingRoot", std::string(Prolog) + "<Definitions/>", 0 },
        CountCase { "OnlyBlanks", document("\n  \t\n"), 0 },
        CountCase { "ElementsAndComments",
            document("<!-- a -->" + altitudeElement("A", "1") + altitudeElement("B", "2")
                + "<!-- b -->" + altitudeElement("C", "3")),
            5 },
        CountCase { "ElementsOfAnyName", document("<altitude/><Other a=\"1\"/>"), 2 },
        CountCase { "OnlyText", document("some text"), 0 },
        CountCase { "TextCdataAndElement", document("text<![CDATA[x]]><Other/>"), 3 },
        CountCase { "TextBesideElement", document("\n  text\n  <Other/>\n"), 2 },
        CountCase { "OnlyCdata", document("<![CDATA[x]]>"), 1 },
        CountCase { "GrandchildrenIgnored", document("<Group><Other/><Other/></Group>"), 1 },
        CountCase { "PrologNotCounted",
            document("<Other/>",
                std::string(Prolog)
                    + "<!-- c -->\n<?xml-stylesheet href=\"a.xsl\"?>\n"
                      "<!DOCTYPE Definitions>\n"),
            1 }),
    [](const testing::TestParamInfo<CountCase> &info) { return info.param.name; });

// Only direct children of the root named exactly "Altitude" define altitudes. Other cases of the
// name, an entry nested in Group, and a Terrain element are skipped, so colours 1 to 4 stay
// unknown and 5 is "a". Terrain.xml likewise skips the Altitude element with colour 6.
TEST_F(DefinitionsTest, OnlyExactElementNamesDefine)
{
    writeAltitude(document("<altitude id=\"1\" type=\"A\" f=\"\" r=\"1\" g=\"0\" b=\"0\"/>"
                           "<ALTITUDE id=\"1\" type=\"A\" f=\"\" r=\"2\" g=\"0\" b=\"0\"/>"
                           "<Group>"
        + altitudeElement("A", "3") + "</Group>" + terrainElement("4", "24")
        + altitudeElement("A", "5")));
    writeTerrain(document(altitudeElement("A", "6") + terrainElement("7", "24")));
    load();
    for (const std::int32_t undefined : { 1, 2, 3, 4 })
        EXPECT_EQ(altitude(undefined), "???") << undefined;
    EXPECT_EQ(altitude(5), "a");
    EXPECT_EQ(terrain(6), "???");
    EXPECT_EQ(terrain(7), "water");
}

// In this element the attribute at position 1 carries the text "1" and positions 3 to 5 carry "9",
// "Rock" and "9". The expected colour 1 + 256·2 + 65536·3 and the type "rock" therefore come from
// the attributes named type, blue and green only if the reader goes by position. The fixed names
// used elsewhere would hide a reader that goes by name.
TEST_F(DefinitionsTest, AttributesCountByPositionNotName)
{
    // The names say otherwise; position 1 is the type and 3, 4, 5 are red, green, blue.
    writeAltitude(document("<Altitude b=\"9\" g=\"Rock\" r=\"9\" type=\"1\" blue=\"2\" "
                           "green=\"3\" extra=\"x\"/>"));
    load();
    EXPECT_EQ(altitude(1 + 256 * 2 + 65536 * 3), "rock");
}

struct TypeNameCase
{
    const char *written;
    std::string stored;
};

class TypeNames : public DefinitionsTest, public testing::WithParamInterface<TypeNameCase>
{
};

// The case's written text is placed inside the type attribute, and colour 1 must then look up the
// stored text.
TEST_P(TypeNames, LowerCasesAsciiLettersOnly)
{
    writeAltitude(document(altitudeElement(GetParam().written, "1")));
    load();
    EXPECT_EQ(altitude(1), GetParam().stored);
}

// Entity and character references are decoded before lower-casing, so "&#65;&#x42;" ends as "ab".
// Control byte 1 takes the place of a decoded character 0.
INSTANTIATE_TEST_SUITE_P(Stored, TypeNames,
    testing::Values(TypeNameCase { "Water", "water" }, TypeNameCase { "WATER", "water" },
        TypeNameCase { "Mountain_2 B", "mountain_2 b" },
        // Latin-1 and cp1250 capitals stay as the bytes they are.
        TypeNameCase { "\xC9TANG \x8A", "\xC9tang \x8A" },
        TypeNameCase { "&amp;&lt;&#65;&#x42;", "&<ab" },
        // A reference to the character 0 would end the name unseen: it stands as control 1.
        TypeNameCase { "a&#0;B",
            "a\x01"
            "b" },
        TypeNameCase { "a&#x00;&#000;b",
            "a\x01\x01"
            "b" },
        TypeNameCase { "&#10;&#x0A;", "\n\n" },
        // Attribute bytes are kept, blanks and line breaks included.
        TypeNameCase { "a\tB\r\nc", "a\tb\r\nc" }),
    [](const auto &info) { return test::spelledName(info.param.written); });

struct DeclaredEncodingCase
{
    const char *name;
    std::string prolog;
    std::string written;
    std::string shown;
};

class DeclaredEncodings : public DefinitionsTest,
                          public testing::WithParamInterface<DeclaredEncodingCase>
{
};

// The tables keep the file's bytes; the encoding Altitude.xml declares says how to show them.
TEST_P(DeclaredEncodings, TellHowTheNamesAreShown)
{
    writeAltitude(document(altitudeElement(GetParam().written, "1"), GetParam().prolog));
    writeTerrain(
        document(terrainElement("1", "24"), "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"));
    load();
    EXPECT_EQ(tables.nameEncoding.displayText(altitude(1)), GetParam().shown);
    EXPECT_EQ(altitude(1), asciiLowerCaseOf(GetParam().written));
}

INSTANTIATE_TEST_SUITE_P(Declared, DeclaredEncodings,
    testing::Values(
        DeclaredEncodingCase { "Windows1250", "<?xml version=\"1.0\" encoding=\"windows-1250\"?>",
            "Sk\xE1la", "sk\xC3\xA1la" },
        DeclaredEncodingCase { "SingleQuoted", "<?xml version='1.0' encoding='Windows-1250'?>",
            "\x8Akoda", "\xC5\xA0koda" },
        DeclaredEncodingCase { "None", "", "Sk\xC3\xA1la", "sk\xC3\xA1la" },
        DeclaredEncodingCase {
            "VersionOnly", "<?xml version=\"1.0\"?>", "Sk\xC3\xA1la", "sk\xC3\xA1la" },
        DeclaredEncodingCase { "Latin1", Prolog, "\xC9tang", "\xC3\x89tang" }),
    [](const testing::TestParamInfo<DeclaredEncodingCase> &info) { return info.param.name; });

// The entry number counts entries only, so the comment between them is skipped and the long name
// belongs to entry 2. Its colour is 7 + 256·1 = 263. The whole file is refused with a
// DefinitionsError: no count line and no walk message.
TEST_F(DefinitionsTest, OverlongNameRefusesTheFileNamingTheEntry)
{
    writeAltitude(document(altitudeElement("land", "1") + "<!-- not an entry -->"
        + altitudeElement(std::string(MaxDefinitionNameBytes + 1, 'n'), "7", "1")));
    const std::string message = loadFailure();
    EXPECT_NE(message.find(altitudePath().string()
                  + ": entry 2 (colour 263): the name is longer than 1024 bytes"),
        std::string::npos)
        << message;
    EXPECT_TRUE(host.messages.empty()) << "refused, not passed over with the walk's message";
    EXPECT_TRUE(host.lines.empty());
}

// A name of exactly MaxDefinitionNameBytes bytes, one less than the refused case, must load
// unchanged.
TEST_F(DefinitionsTest, NameOfTheLongestLengthLoads)
{
    const std::string longest(MaxDefinitionNameBytes, 'n');
    writeAltitude(document(altitudeElement(longest, "1")));
    load();
    EXPECT_EQ(altitude(1), longest);
}

// Both entity references are declared in the DOCTYPE, yet each name must keep its reference text
// as written.
TEST_F(DefinitionsTest, DocumentEntitiesAreNeverExpanded)
{
    writeAltitude(document(altitudeElement("&inner;", "1") + altitudeElement("&outer;", "2"),
        std::string(Prolog)
            + "<!DOCTYPE Definitions [\n"
              "  <!ENTITY inner \"Water\">\n"
              "  <!ENTITY outer SYSTEM \"file:///etc/passwd\">\n]>\n"));
    load();
    EXPECT_EQ(altitude(1), "&inner;");
    EXPECT_EQ(altitude(2), "&outer;");
}

struct ComponentCase
{
    const char *name;
    const char *red;
    // The value -1 cannot be a result, since a colour read from a red component is at least 0.
    std::int32_t colour; // -1 when the text fails the file
};

class Components : public DefinitionsTest, public testing::WithParamInterface<ComponentCase>
{
};

// A valid entry comes first in each file. When the red text fails, both files stop with their
// messages and give no count lines, yet the earlier "good" entry stays defined.
TEST_P(Components, ReadOrFailTheFile)
{
    writeAltitude(
        document(altitudeElement("Good", "7", "7") + altitudeElement("Water", GetParam().red)));
    writeTerrain(document(terrainElement(GetParam().red, "24")));
    load();
    EXPECT_EQ(altitude(7 + 256 * 7), "good");
    if (GetParam().colour < 0) {
        EXPECT_EQ(host.messages, std::vector<std::string>({ AltitudeMessage, TerrainMessage }));
        EXPECT_TRUE(host.lines.empty());
    } else {
        EXPECT_EQ(altitude(GetParam().colour), "water");
        EXPECT_EQ(terrain(GetParam().colour), "water");
        EXPECT_TRUE(host.messages.empty());
        EXPECT_EQ(host.lines.size(), 2u);
    }
}

// Red values wrap modulo 256: 256 becomes 0, 300 becomes 44 and -1 becomes 255. "$" and "0x" mark
// hex. A leading space is accepted, but a trailing space or a leading tab is not, and values that
// do not fit in 32 bits fail even in hex.
INSTANTIATE_TEST_SUITE_P(Red, Components,
    testing::Values(ComponentCase { "Plain", "12", 12 }, ComponentCase { "Wraps256", "256", 0 },
        ComponentCase { "Wraps300", "300", 44 }, ComponentCase { "MinusOne", "-1", 255 },
        ComponentCase { "Dollar", "$FF", 255 }, ComponentCase { "ZeroX", "0x10", 16 },
        ComponentCase { "LeadingBlank", " 12", 12 }, ComponentCase { "TrailingBlank", "12 ", -1 },
        ComponentCase { "LeadingTab", "\t12", -1 }, ComponentCase { "Letters", "abc", -1 },
        ComponentCase { "Empty", "", -1 }, ComponentCase { "TooWide", "4294967296", -1 },
        ComponentCase { "HexTooWide", "$100000000", -1 }),
    [](const testing::TestParamInfo<ComponentCase> &info) { return info.param.name; });

struct CodeCase
{
    const char *name;
    std::vector<const char *> codes;
    std::vector<const char *> groups;
};

class TerrainCodes : public DefinitionsTest, public testing::WithParamInterface<CodeCase>
{
};

// Entry i gets colour i, so the i-th code decides the group of colour i, and no case may make the
// walk stop with a message.
TEST_P(TerrainCodes, SelectOrCarryTheGroup)
{
    std::string elements;
    for (std::size_t i = 0; i < GetParam().codes.size(); ++i)
        elements += terrainElement(std::to_string(i), GetParam().codes[i]);
    writeTerrain(document(elements));
    load();
    for (std::size_t i = 0; i < GetParam().groups.size(); ++i)
        EXPECT_EQ(terrain(static_cast<std::int32_t>(i)), GetParam().groups[i]) << i;
    EXPECT_TRUE(host.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(Codes, TerrainCodes,
    testing::Values(
        CodeCase { "AllFour", { "24", "88", "152", "216" }, { "water", "land", "rock", "other" } },
        CodeCase { "UnknownCarriesLast", { "24", "999", "88" }, { "water", "water", "land" } },
        CodeCase { "UnknownFirstIsEmpty", { "999", "216" }, { "???", "other" } },
        CodeCase { "CodesCompareAsText", { "152", "024", " 24", "24 ", "0x18", "" },
            { "rock", "rock", "rock", "rock", "rock", "rock" } }),
    [](const testing::TestParamInfo<CodeCase> &info) { return info.param.name; });

// The third entry lacks its blue attribute, so the walk stops there. The two entries before it
// stay defined, and it and the later Late entry stay undefined. Altitude.xml gets its message and
// no count line, while Terrain.xml still loads.
TEST_F(DefinitionsTest, MissingAltitudeAttributeKeepsEarlierEntries)
{
    writeAltitude(document(altitudeElement("Water", "1") + altitudeElement("Land", "2")
        + "<Altitude id=\"1\" type=\"Rock\" f=\"\" r=\"3\" g=\"0\"/>"
        + altitudeElement("Late", "4")));
    writeTerrain(document(terrainElement("5", "88")));
    load();
    EXPECT_EQ(altitude(1), "water");
    EXPECT_EQ(altitude(2), "land");
    EXPECT_EQ(altitude(3), "???");
    EXPECT_EQ(altitude(4), "???");
    EXPECT_EQ(host.messages, std::vector<std::string> { AltitudeMessage });
    EXPECT_EQ(host.lines, std::vector<std::string> { "Loaded : 1 from Terrain.xml" });
    EXPECT_EQ(terrain(5), "land");
}

// Terrain entries lacking a code stop the walk in the same way: colour 1 keeps "water", colour 2
// stays unknown, and only Altitude.xml gets a count line.
TEST_F(DefinitionsTest, MissingTerrainCodeFailsTheWalk)
{
    writeTerrain(document(terrainElement("1", "24")
        + "<Terrain id=\"1\" n=\"\" f=\"\" r=\"2\" g=\"0\" b=\"0\"/>" + "<Terrain/>"));
    load();
    EXPECT_EQ(terrain(1), "water");
    EXPECT_EQ(terrain(2), "???");
    EXPECT_EQ(host.messages, std::vector<std::string> { TerrainMessage });
    EXPECT_EQ(host.lines, std::vector<std::string> { "Loaded : 0 from Altitude.xml" });
}

TEST_F(DefinitionsTest, LaterDefinitionOfAColourWins)
{
    writeAltitude(document(altitudeElement("Mountain", "1") + altitudeElement("Water", "1")));
    load();
    EXPECT_EQ(altitude(1), "water");
}

TEST_F(DefinitionsTest, EmptyNameLooksUpAsUnknown)
{
    writeAltitude(document(altitudeElement("", "1")));
    load();
    EXPECT_EQ(altitude(1), "???");
}

// Only colour 0 is defined here, and 16777216 and INT32_MIN both have zero in their low 24 bits.
// So these checks also show that such colours are not reduced to colour 0.
TEST_F(DefinitionsTest, ColoursOutsideTwentyFourBitsAreUnknown)
{
    writeAltitude(document(altitudeElement("Water", "0")));
    writeTerrain(document(terrainElement("0", "24")));
    load();
    EXPECT_EQ(altitude(0), "water");
    EXPECT_EQ(altitude(-1), "???");
    EXPECT_EQ(terrain(16777216), "???");
    EXPECT_EQ(terrain(INT32_MIN), "???");
}

TEST(DefinitionsLookupTest, TablesNotLoadedGiveUnknown)
{
    const DefinitionTables tables;
    EXPECT_EQ(AltitudeTypeOf(tables, 0), "???");
    EXPECT_EQ(TerrainGroupOf(tables, 0), "???");
}

/** A folder holding files of the given names, and where the lookup of one name ends up. */
struct FileLookupCase
{
    const char *name;
    std::vector<std::string> files;
    std::vector<std::string> folders;
    const char *wanted;
    const char *found; ///< nullptr: not found
    std::vector<std::string> named; ///< what the reason must name when not found
};

class FileLookup : public testing::TestWithParam<FileLookupCase>
{
};

/** Whether the file system in folder tells names apart that differ only in letter case. */
bool namesDifferInLetterCase(const std::filesystem::path &folder)
{
    const std::filesystem::path probe = folder / "letter-case-probe";
    writeFile(probe, "");
    const bool differ = !std::filesystem::exists(folder / "LETTER-CASE-PROBE");
    std::filesystem::remove(probe);
    return differ;
}

TEST_P(FileLookup, FindsTheNameInAnyLetterCaseOnlyWhenItIsClear)
{
    const test::TestFolder dir;
    const FileLookupCase &c = GetParam();
    for (const std::string &file : c.files)
        writeFile(dir / file, document(""));
    for (const std::string &folder : c.folders)
        ASSERT_TRUE(std::filesystem::create_directory(dir / folder));

    // A case depends on case-sensitive names when the name found differs from the one wanted, or
    // when several names must be given as the reason. For example, TwoOthers names three files, so
    // it is skipped on a file system that ignores case.
    const bool aboutLetterCase = c.found ? std::string(c.found) != c.wanted : c.named.size() > 1;
    if (aboutLetterCase && !namesDifferInLetterCase(dir.path()))
        GTEST_SKIP() << "this file system takes names in any letter case as one";
    const DefinitionsFileLookup lookup = findDefinitionsFile(dir.path(), c.wanted);

    const std::string reason = lookup.reason ? englishText(*lookup.reason) : std::string();
    EXPECT_EQ(lookup.found(), c.found != nullptr) << reason;
    if (c.found) {
        EXPECT_EQ(lookup.path, dir / c.found);
    }
    for (const std::string &name : c.named)
        EXPECT_NE(reason.find(name), std::string::npos) << reason;
    // A lookup counts as ambiguous exactly when the reason must name more than one file.
    EXPECT_EQ(lookup.ambiguous, c.named.size() > 1);
}

// An exact name wins over any other-case variants. Two other-case names without the exact one are
// ambiguous, and the reason names all three spellings. A folder with the wanted name, names with a
// prefix or suffix, and a missing file are all simply not found.
INSTANTIATE_TEST_SUITE_P(Folders, FileLookup,
    testing::Values(
        FileLookupCase { "Exact", { "Altitude.xml" }, {}, AltitudeFileName, "Altitude.xml", {} },
        FileLookupCase { "LowerCase", { "terrain.xml" }, {}, TerrainFileName, "terrain.xml", {} },
        FileLookupCase {
            "UpperCase", { "ALTITUDE.XML" }, {}, AltitudeFileName, "ALTITUDE.XML", {} },
        FileLookupCase { "ExactAmongOthers", { "terrain.xml", "Terrain.xml", "TERRAIN.XML" }, {},
            TerrainFileName, "Terrain.xml", {} },
        FileLookupCase { "TwoOthers", { "terrain.xml", "TERRAIN.XML" }, {}, TerrainFileName,
            nullptr, { "terrain.xml", "TERRAIN.XML", "Terrain.xml" } },
        FileLookupCase { "Missing", { "Terrain.xml" }, {}, AltitudeFileName, nullptr, {} },
        FileLookupCase { "FolderOfTheName", { "Terrain.xml" }, { "altitude.xml" }, AltitudeFileName,
            nullptr, {} },
        FileLookupCase { "OtherNamesOnly", { "Altitude.xml.bak", "xAltitude.xml" }, {},
            AltitudeFileName, nullptr, {} }),
    [](const testing::TestParamInfo<FileLookupCase> &info) { return info.param.name; });

TEST(DefinitionsFolderTest, LoadsFilesNamedInAnotherCase)
{
    const test::TestFolder dir;
    writeFile(dir / "altitude.xml", document(altitudeElement("Land", "1")));
    writeFile(dir / "TERRAIN.xml", document(terrainElement("2", "88")));
    FakeHost host;
    host.folders.push_back(dir.path());
    DefinitionTables tables;

    // The folder check finds no problem when each file exists under a single name, whatever its
    // letter case.
    EXPECT_EQ(definitionsFolderProblem(dir.path()), std::nullopt);
    LoadDefinitions(host, tables, &host);

    EXPECT_EQ(AltitudeTypeOf(tables, 1), "land");
    EXPECT_EQ(TerrainGroupOf(tables, 2), "land");
}

TEST(DefinitionsFolderTest, TwoNamesForOneFileAreAnErrorNamingBoth)
{
    const test::TestFolder dir;
    writeFile(dir / "Altitude.xml", document(""));
    writeFile(dir / "terrain.xml", document(""));
    if (!namesDifferInLetterCase(dir.path()))
        GTEST_SKIP() << "this file system takes names in any letter case as one";
    writeFile(dir / "TERRAIN.XML", document(""));
    FakeHost host;
    host.folders.push_back(dir.path());
    DefinitionTables tables;

    // The problem text starts with the path as the program forms it for the wanted name, and must
    // list the two spellings found in the order written here. Loading must throw rather than pick
    // one of them.
    const std::string problem = englishText(definitionsFolderProblem(dir.path()).value());
    EXPECT_TRUE(problem.starts_with(definitionsFilePath(dir.path(), TerrainFileName).string()))
        << problem;
    EXPECT_NE(problem.find("TERRAIN.XML and terrain.xml"), std::string::npos) << problem;
    try {
        LoadDefinitions(host, tables, &host);
        ADD_FAILURE() << "loaded one of two files";
    } catch (const DefinitionsError &error) {
        EXPECT_NE(std::string(error.what()).find("TERRAIN.XML and terrain.xml"), std::string::npos)
            << error.what();
    }
}

TEST(DefinitionsPathTest, AlwaysAddsTheSeparator)
{
    // The separator is always added, even after a trailing slash, which gives a double slash, and
    // even when the folder is empty.
    EXPECT_EQ(definitionsFilePath("maps", AltitudeFileName).string(), "maps/Altitude.xml");
    EXPECT_EQ(definitionsFilePath("maps/", TerrainFileName).string(), "maps//Terrain.xml");
    EXPECT_EQ(definitionsFilePath("", TerrainFileName).string(), "/Terrain.xml");
}

TEST(ColourKeyTest, DecimalWithSignOnlyWhenNegative)
{
    // Keys are plain decimal text, so a colour outside 24 bits, including a negative one, still
    // gets a key of its own.
    EXPECT_EQ(ColourKey(0), "0");
    EXPECT_EQ(ColourKey(16777215), "16777215");
    EXPECT_EQ(ColourKey(-1), "-1");
    EXPECT_EQ(ColourKey(INT32_MIN), "-2147483648");
}

TEST_F(DefinitionsTest, UnparsableAltitudeFileNamesFileAndLine)
{
    writeAltitude(std::string(Prolog) + "<Definitions>\n" + altitudeElement("Water", "1")
        + "<Altitude id=\"1\" type=\"Land\"\n</Definitions>\n");
    writeTerrain(document(terrainElement("1", "24")));
    const std::string message = loadFailure();
    EXPECT_NE(message.find(altitudePath().string()), std::string::npos) << message;
    EXPECT_NE(message.find("line 5, column 1:"), std::string::npos) << message;
    EXPECT_EQ(altitude(1), "???");
    EXPECT_EQ(terrain(1), "???");
    EXPECT_TRUE(host.lines.empty());
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(DefinitionsTest, UnparsableTerrainFileKeepsAltitudes)
{
    writeAltitude(document(altitudeElement("Water", "1")));
    // The parse error at the closing tag refuses only Terrain.xml. The Altitude entries and their
    // count line stay.
    writeTerrain(std::string(Prolog) + "<Definitions>" + terrainElement("1", "24") + "</Wrong>");
    const std::string message = loadFailure();
    EXPECT_NE(message.find(terrainPath().string()), std::string::npos) << message;
    EXPECT_NE(message.find("line 3, column 3:"), std::string::npos) << message;
    EXPECT_EQ(altitude(1), "water");
    EXPECT_EQ(terrain(1), "???");
    EXPECT_EQ(host.lines, std::vector<std::string> { "Loaded : 1 from Altitude.xml" });
}

struct BadFileCase
{
    const char *name;
    std::string bytes;
};

class BadFiles : public DefinitionsTest, public testing::WithParamInterface<BadFileCase>
{
};

// Every case makes the load throw a DefinitionsError whose message holds the path of Altitude.xml.
TEST_P(BadFiles, AreRefusedWithTheFileNamed)
{
    writeAltitude(GetParam().bytes);
    const std::string message = loadFailure();
    EXPECT_NE(message.find(altitudePath().string()), std::string::npos) << message;
}

INSTANTIATE_TEST_SUITE_P(Altitude, BadFiles,
    testing::Values(BadFileCase { "Empty", "" }, BadFileCase { "OnlyProlog", Prolog },
        BadFileCase { "NotXml", "Water,1,2,3\n" },
        BadFileCase { "TwoDocumentElements", document("") + "<Definitions/>" },
        BadFileCase { "Unclosed", "<Definitions><Altitude/>" }),
    [](const testing::TestParamInfo<BadFileCase> &info) { return info.param.name; });

// Altitude.xml loads and reports its count before the missing Terrain.xml makes the load throw.
TEST_F(DefinitionsTest, MissingFileIsRefused)
{
    ASSERT_TRUE(std::filesystem::remove(terrainPath()));
    const std::string message = loadFailure();
    EXPECT_NE(message.find(terrainPath().string()), std::string::npos) << message;
    EXPECT_EQ(host.lines, std::vector<std::string> { "Loaded : 0 from Altitude.xml" });
}

TEST_F(DefinitionsTest, FolderInPlaceOfFileIsRefused)
{
    ASSERT_TRUE(std::filesystem::remove(altitudePath()));
    ASSERT_TRUE(std::filesystem::create_directory(altitudePath()));
    EXPECT_NE(loadFailure(), "");
}

// A symbolic link to an endless device must be refused as not a regular file, before any read that
// would never end.
TEST_F(DefinitionsTest, EndlessDeviceInPlaceOfFileIsRefused)
{
    if (!std::filesystem::exists("/dev/zero"))
        GTEST_SKIP() << "no /dev/zero on this system";
    ASSERT_TRUE(std::filesystem::remove(altitudePath()));
    std::filesystem::create_symlink("/dev/zero", altitudePath());
    const std::string message = loadFailure();
    EXPECT_NE(message.find("not a regular file"), std::string::npos) << message;
}

// The file is resized to one byte over 64 MiB without being written. The only thing that can
// refuse it is a check of its size before reading, and its message must state the limit.
TEST_F(DefinitionsTest, OversizedFileIsRefusedBeforeReading)
{
    // A sparse file: the size alone must refuse it.
    std::filesystem::resize_file(altitudePath(), 64ULL * 1024 * 1024 + 1);
    const std::string message = loadFailure();
    EXPECT_NE(message.find("64 MB"), std::string::npos) << message;
}

} // namespace
} // namespace mapvet
