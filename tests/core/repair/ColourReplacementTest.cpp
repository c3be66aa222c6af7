/*
 * Tests replaceColours, which rewrites pixels of one colour to another inside BMP bytes in memory,
 * and writeRepairedCopy, which does the same from a source file to a target file. Bitmaps are
 * built as BmpFixture values by fixture, and the expected result is a second fixture. Both are
 * compared as hexadecimal text after their row padding is filled, so any byte changed outside the
 * matching pixels shows. A refusal throws a RepairError whose text must contain the reason, and
 * writeRepairedCopy must then leave the target unwritten.
 */
#include "BmpTestSupport.h"
#include "TestFolder.h"

#include "bitmap/BmpLayout.h"
#include "repair/ColourReplacement.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <span>
#include <string>

namespace mapvet {
namespace {

using test::BmpFixture;

// Red goes in the low byte, then green, then blue: rgb(0, 158, 2) is 158 * 256 + 2 * 65536 =
// 171520.
constexpr std::int32_t rgb(int red, int green, int blue)
{
    return red + 256 * green + 65536 * blue;
}

// Stray lies sqrt(2 * 2 + 2 * 2), about 2.83, from Grass.
constexpr std::int32_t Stray = rgb(0, 158, 2);
constexpr std::int32_t Grass = rgb(0, 160, 0);
constexpr std::int32_t Sand = rgb(224, 208, 128);

/** Bytes as hexadecimal digits, so that a difference shows where it lies. */
std::string hexOf(const std::string &bytes)
{
    static constexpr char Digits[] = "0123456789abcdef";
    std::string hex;
    for (const char byte : bytes) {
        // Each byte gives two digits, high nibble first. The cast to unsigned char keeps bytes of
        // 0x80 and up from indexing Digits with a negative value.
        hex.push_back(Digits[static_cast<unsigned char>(byte) >> 4]);
        hex.push_back(Digits[static_cast<unsigned char>(byte) & 0xF]);
    }
    return hex;
}

/** Fills every padding byte at the end of a pixel row, so that a rewrite of it would show. */
std::string withPaddingFilled(std::string bytes)
{
    const BmpLayout layout = readBmpLayout(
        std::span(reinterpret_cast<const std::uint8_t *>(bytes.data()), bytes.size()));
    // used is the row's pixel bits rounded up to whole bytes, and every byte from there to
    // rowStride is set to 0xEE. Three 24-bit pixels use 9 bytes of a 12-byte row, leaving 3
    // padding bytes. Five 4-bit pixels use (20 + 7) / 8 = 3 bytes of a 4-byte row.
    const std::int64_t used = (std::int64_t(layout.width) * layout.bitsPerPixel + 7) / 8;
    for (int y = 0; y < layout.height; ++y) {
        for (std::int64_t i = used; i < layout.rowStride; ++i)
            bytes[std::size_t(layout.pixelOffset + y * layout.rowStride + i)] = char(0xEE);
    }
    return bytes;
}

// from and to are the one colour pair to replace. An empty area means the whole bitmap, and pixels
// is the count the result must report.
struct ReplacementCase
{
    const char *name;
    BmpFixture original;
    /** The same bitmap with the replaced pixels as they should be stored. */
    BmpFixture expected;
    std::int32_t from;
    std::int32_t to;
    std::optional<PixelArea> area;
    std::int64_t pixels;
};

class ReplaceColoursTest : public ::testing::TestWithParam<ReplacementCase>
{
};

TEST_P(ReplaceColoursTest, RewritesTheMatchingPixelsAndNoOtherByte)
{
    const ReplacementCase &c = GetParam();
    std::string bytes = withPaddingFilled(c.original.bytes());

    const std::vector<ReplacedColour> replaced
        = replaceColours(bytes, replacingOne(c.from, c.to), c.area);

    // Both sides get their padding filled the same way, so the hex differs only if padding or a
    // non-matching pixel was rewritten.
    EXPECT_EQ(hexOf(bytes), hexOf(withPaddingFilled(c.expected.bytes())));
    // The result has one entry for the pair, carrying the number of pixels changed.
    EXPECT_EQ(replaced, (std::vector<ReplacedColour> { { c.from, c.to, c.pixels } }));
}

BmpFixture fixture(int bits, int height, std::vector<std::vector<std::uint32_t>> pixels,
    std::vector<std::int32_t> palette = {}, std::uint32_t compression = 0,
    std::vector<std::uint32_t> masks = {})
{
    // The width is taken from the first row's length, and a negative height makes a top-down
    // bitmap, as the TopDown case uses.
    return { int(pixels.front().size()), height, bits, compression, std::move(palette),
        std::move(masks), std::move(pixels), {} };
}

// Colours as pixel values, for the 24- and 32-bit fixtures, whose rows hold colours rather than
// palette indexes.
const std::uint32_t S = std::uint32_t(Stray);
const std::uint32_t G = std::uint32_t(Grass);
const std::uint32_t D = std::uint32_t(Sand);
// The 5-6-5 red, green and blue masks of a 16-bit bitfield bitmap, used with compression 3.
const std::vector<std::uint32_t> Masks565 { 0xF800, 0x07E0, 0x001F };

// In the area cases, the expected bitmaps show that only Stray pixels inside the area change: two
// in Bgr24CheckedArea and one in the top-down case. Palette8 switches the four pixels holding
// index 1 (Stray) to index 0 (Grass). Masked16Exactly turns full red 0xF800 into full blue 0x001F.
INSTANTIATE_TEST_SUITE_P(Cases, ReplaceColoursTest,
    ::testing::Values(
        ReplacementCase { "Bgr24WholeBitmap", fixture(24, 2, { { S, G, S }, { D, S, G } }),
            fixture(24, 2, { { G, G, G }, { D, G, G } }), Stray, Grass, std::nullopt, 3 },
        ReplacementCase { "Bgr24CheckedArea", fixture(24, 2, { { S, G, S }, { D, S, G } }),
            fixture(24, 2, { { S, G, G }, { D, G, G } }), Stray, Grass, PixelArea { 1, 0, 2, 1 },
            2 },
        ReplacementCase { "Bgr24TopDownArea", fixture(24, -2, { { S, G, S }, { D, S, G } }),
            fixture(24, -2, { { S, G, S }, { D, G, G } }), Stray, Grass, PixelArea { 0, 1, 2, 1 },
            1 },
        // The fixture stores 0xA5 in every fourth byte; it stays.
        ReplacementCase { "Bgrx32KeepsTheFourthByte", fixture(32, 1, { { S, D, S } }),
            fixture(32, 1, { { G, D, G } }), Stray, Grass, std::nullopt, 2 },
        ReplacementCase { "Palette8TakesTheIndexOfTheNewColour",
            fixture(8, 2, { { 1, 0, 1 }, { 2, 1, 1 } }, { Grass, Stray, Sand }),
            fixture(8, 2, { { 0, 0, 0 }, { 2, 0, 0 } }, { Grass, Stray, Sand }), Stray, Grass,
            std::nullopt, 4 },
        ReplacementCase { "Palette4", fixture(4, 1, { { 1, 0, 1, 2, 1 } }, { Grass, Stray, Sand }),
            fixture(4, 1, { { 2, 0, 2, 2, 2 } }, { Grass, Stray, Sand }), Stray, Sand, std::nullopt,
            3 },
        ReplacementCase { "Masked16Exactly",
            fixture(16, 1, { { 0xF800, 0x07E0, 0xF800 } }, {}, 3, Masks565),
            fixture(16, 1, { { 0x001F, 0x07E0, 0x001F } }, {}, 3, Masks565), rgb(255, 0, 0),
            rgb(0, 0, 255), std::nullopt, 2 }),
    [](const auto &info) { return std::string(info.param.name); });

/** bytes with gap zero bytes inserted before the pixel data, its offsets moved to match. */
std::string withGapBeforePixels(std::string bytes, int gap)
{
    // Skips the 14-byte file header, the 40-byte info header and 4 bytes per palette entry, taking
    // the entry count from the low byte at offset 46. Two entries give 14 + 40 + 8 = 62. Only that
    // one byte is read, so palettes above 255 entries are out of range.
    const int pixelOffset = 14 + 40 + 4 * int(static_cast<std::uint8_t>(bytes[46]));
    bytes.insert(std::size_t(pixelOffset), std::size_t(gap), '\0');
    // Offset 2 holds the file size and offset 10 the pixel offset; both move so the gap lies
    // between the palette and the pixels.
    test::setField32(bytes, 2, std::uint32_t(bytes.size()));
    test::setField32(bytes, 10, std::uint32_t(pixelOffset + gap));
    return bytes;
}

TEST(ReplaceColoursTest, AddsAMissingColourWhereThePaletteHasRoom)
{
    // A gap of 4 bytes is room for exactly one more palette entry.
    std::string bytes
        = withGapBeforePixels(fixture(8, 1, { { 0, 1, 0 } }, { Stray, Sand }).bytes(), 4);

    const std::vector<ReplacedColour> replaced = replaceColours(bytes, replacingOne(Stray, Grass));

    // The new entry fills the gap and the colour count grows: what a longer palette gives.
    EXPECT_EQ(hexOf(bytes), hexOf(fixture(8, 1, { { 2, 1, 2 } }, { Stray, Sand, Grass }).bytes()));
    // Grass becomes index 2, and the two pixels with index 0 (Stray) are switched to it.
    EXPECT_EQ(replaced, (std::vector<ReplacedColour> { { Stray, Grass, 2 } }));
}

struct RefusalCase
{
    const char *name;
    std::string bytes;
    std::int32_t from;
    std::int32_t to;
    const char *reason;
};

class RefusedReplacementTest : public ::testing::TestWithParam<RefusalCase>
{
};

TEST_P(RefusedReplacementTest, SaysWhy)
{
    std::string bytes = GetParam().bytes;
    try {
        replaceColours(bytes, replacingOne(GetParam().from, GetParam().to));
        FAIL() << "replaced";
    } catch (const RepairError &error) {
        // find only requires the reason to appear somewhere in the message.
        EXPECT_NE(std::string(error.what()).find(GetParam().reason), std::string::npos)
            << error.what();
    }
}

BmpFixture rle8()
{
    // Compression 1 marks the bitmap RLE8-compressed, which the Rle case expects to be refused.
    BmpFixture rle = fixture(8, 1, { { 0, 0 } }, { Stray, Grass }, 1);
    rle.rleStream = std::string("\x02\x00\x00\x01", 4);
    return rle;
}

// PaletteWithoutRoomBeforeThePixels has no gap, unlike the passing AddsAMissingColour case.
// IndexBeyondThePalette has the gap but is still refused, because one pixel points past the two
// entries.
INSTANTIATE_TEST_SUITE_P(Cases, RefusedReplacementTest,
    ::testing::Values(
        RefusalCase { "PaletteWithoutRoomBeforeThePixels",
            fixture(8, 1, { { 0, 1 } }, { Stray, Sand }).bytes(), Stray, Grass,
            "the colour 0,160,0 is not in the palette of 2 entries, and there is no room" },
        RefusalCase { "FullPalette", fixture(1, 1, { { 0, 1 } }, { Stray, Sand }).bytes(), Stray,
            Grass, "its 2 entries are all that 1-bit pixels can index" },
        // Five bits of green give 156 or 164, never 160.
        RefusalCase { "InexactSixteenBits", fixture(16, 1, { { 0x7C00 } }).bytes(), rgb(255, 0, 0),
            Grass, "0,160,0 cannot be stored exactly in this bitmap's 16-bit" },
        RefusalCase { "Rle", rle8().bytes(), Stray, Grass, "RLE-compressed" },
        RefusalCase { "IndexBeyondThePalette",
            withGapBeforePixels(fixture(8, 1, { { 0, 2 } }, { Stray, Sand }).bytes(), 4), Stray,
            Grass, "palette index 2 beyond the 2-colour palette" },
        RefusalCase { "NotABitmap", std::string("not a bitmap"), Stray, Grass, "not a BMP file" }),
    [](const auto &info) { return std::string(info.param.name); });

TEST(WriteRepairedCopyTest, WritesTheCopyAndLeavesTheOriginal)
{
    const test::TestFolder dir;
    const std::string original = fixture(24, 1, { { S, G } }).bytes();
    const std::filesystem::path source = test::writeFile(dir, "terrain.bmp", original);
    const std::filesystem::path target = dir / "terrain-fixed.bmp";

    const auto replaced = writeRepairedCopy(source, target, replacingOne(Stray, Grass));

    EXPECT_EQ(test::readFileBytes(target), fixture(24, 1, { { G, G } }).bytes());
    EXPECT_EQ(test::readFileBytes(source), original);
    EXPECT_EQ(replaced, (std::vector<ReplacedColour> { { Stray, Grass, 1 } }));
}

TEST(WriteRepairedCopyTest, ARefusalNamesTheFileAndWritesNothing)
{
    const test::TestFolder dir;
    const std::filesystem::path source = test::writeFile(dir, "altitude.bmp", rle8().bytes());
    const std::filesystem::path target = dir / "altitude-fixed.bmp";

    try {
        writeRepairedCopy(source, target, replacingOne(Stray, Grass));
        FAIL() << "repaired";
    } catch (const RepairError &error) {
        // rfind from position 0 can only match at the start, so this checks that the message
        // begins with the prefix.
        EXPECT_EQ(std::string(error.what()).rfind("Cannot repair " + source.string() + ": ", 0), 0u)
            << error.what();
    }
    // A refused repair must not create the target.
    EXPECT_FALSE(std::filesystem::exists(target));
}

TEST(WriteRepairedCopyTest, AnUnreadableSourceIsNamedAndNothingIsWritten)
{
    const test::TestFolder dir;
    const std::filesystem::path target = dir / "fixed.bmp";
    // A missing file and a folder both fail at reading, and each message must start with Cannot
    // read and the source path.
    for (const std::filesystem::path &source : { dir / "missing.bmp", dir.path() }) {
        try {
            writeRepairedCopy(source, target, replacingOne(Stray, Grass));
            ADD_FAILURE() << "repaired " << source;
        } catch (const RepairError &error) {
            EXPECT_EQ(
                std::string(error.what()).rfind("Cannot read " + source.string() + ": ", 0), 0u)
                << error.what();
        }
    }
    EXPECT_FALSE(std::filesystem::exists(target));
}

} // namespace
} // namespace mapvet
