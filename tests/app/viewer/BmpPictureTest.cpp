/*
 * Writes each BMP fixture into a temporary folder, loads it with BmpImage, turns it into a QImage
 * with pictureOf and checks that the QImage holds exactly the pixels BmpImage reports.
 * pictureCases lists every fixture with the pixel format it must load as, and PrintTo together
 * with the naming lambda gives each case its name in the test output. Formats of 8 bits and fewer
 * must become Format_Indexed8 with the fixture's palette as colour table, and all other formats
 * Format_RGB32.
 */
#include "viewer/BmpPicture.h"
#include "BmpTestSupport.h"
#include "TestFolder.h"
#include "bitmap/BmpImage.h"

#include <QImage>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace mapvet;
using mapvet::test::BmpFixture;

namespace {

// One parameter of the suite. name becomes the test's name suffix, so it must be unique among the
// cases and use only letters, digits and underscores, as gtest requires.
struct PictureCase
{
    std::string name;
    BmpFixture fixture;
    // The format BmpImage must report for the file, brace-built from the bits per pixel and, for
    // 16 bits, a second flag that is true for 5-6-5 masks.
    BmpPixelFormat format;
};

// Four palette entries, which cover every index the indexed cases use (0 to 3).
const std::vector<std::int32_t> fourColours { 0x0000FF, 0x00FF00, 0x123456, 0xFFFFFF };

// Turns a list of ints into a raw byte string for a compressed stream; each int is narrowed by the
// char conversion, so only values up to 255 keep their meaning.
std::string rle(std::initializer_list<int> bytes)
{
    std::string out;
    for (const int b : bytes)
        out.push_back(char(b));
    return out;
}

/** Rows of width values from a pattern, enough for a picture of over 2 MB. */
std::vector<std::vector<std::uint32_t>> largeRows(int width, int height, std::uint32_t modulo)
{
    // Each value is (x × 7 + y × 131) mod modulo, so neighbouring pixels differ. For example x =
    // 2, y = 1 gives 145, which mod 4 is 1. A modulo of 1 << 24 keeps values inside 24-bit RGB,
    // and a modulo of 4 keeps them inside fourColours.
    std::vector<std::vector<std::uint32_t>> rows(static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            rows[std::size_t(y)].push_back(std::uint32_t(x * 7 + y * 131) % modulo);
    return rows;
}

std::vector<PictureCase> pictureCases()
{
    // The RGB cases share two rows of three colours, and the palette cases share indices of the
    // same shape, all below four.
    const std::vector<std::vector<std::uint32_t>> colours { { 0x0000FF, 0x00FF00, 0xFF0000 },
        { 0x123456, 0x000000, 0xFFFFFF } };
    const std::vector<std::vector<std::uint32_t>> indices { { 0, 1, 2 }, { 3, 2, 1 } };
    // A negative height stores the rows top-down, as BMP allows. Compression 3 takes its channels
    // from the given masks and compression 2 is the 4-bit run-length coding. The 16-bit case
    // without masks must load as plain 16 bits, and the 5-6-5 case with the green6 flag set.
    return {
        { "Rgb24TopDown", { .width = 3, .height = -2, .pixels = colours }, { 24 } },
        { "Rgb32", { .width = 3, .height = 2, .bitsPerPixel = 32, .pixels = colours }, { 32 } },
        // Ten bits a channel: each widens to 8 bits the way the check reads it.
        { "Rgb32TenBitMasks",
            { .width = 3,
                .height = 2,
                .bitsPerPixel = 32,
                .compression = 3,
                .masks = { 0x3FF00000, 0x000FFC00, 0x000003FF },
                .pixels = colours },
            { 32 } },
        { "Rgb16Default",
            { .width = 3,
                .height = 1,
                .bitsPerPixel = 16,
                .pixels = { { 0x7FFF, 0x0421, 0x7C00 } } },
            { 16 } },
        { "Rgb565",
            { .width = 3,
                .height = 1,
                .bitsPerPixel = 16,
                .compression = 3,
                .masks = { 0xF800, 0x07E0, 0x001F },
                .pixels = { { 0x07E0, 0x0020, 0xF800 } } },
            { 16, true } },
        { "Pal1",
            { .width = 3,
                .height = 2,
                .bitsPerPixel = 1,
                .palette = { 0x000000, 0x00FFFF },
                .pixels = { { 0, 1, 1 }, { 1, 0, 1 } } },
            { 1 } },
        { "Pal2",
            { .width = 3,
                .height = 2,
                .bitsPerPixel = 2,
                .palette = fourColours,
                .pixels = indices },
            { 2 } },
        { "Pal4",
            { .width = 3,
                .height = 2,
                .bitsPerPixel = 4,
                .palette = fourColours,
                .pixels = indices },
            { 4 } },
        { "Pal8",
            { .width = 3,
                .height = 2,
                .bitsPerPixel = 8,
                .palette = fourColours,
                .pixels = indices },
            { 8 } },
        { "Rle4",
            { .width = 3,
                .height = 1,
                .bitsPerPixel = 4,
                .compression = 2,
                .palette = fourColours,
                .rleStream = rle({ 3, 0x13, 0, 1 }) },
            { 4 } },
        // Pictures of 2 MB and more are laid out in memory of their own.
        { "Rgb24Large", { .width = 1024, .height = 520, .pixels = largeRows(1024, 520, 1 << 24) },
            { 24 } },
        { "Pal8LargeOddWidth",
            { .width = 2047,
                .height = 1030,
                .bitsPerPixel = 8,
                .palette = fourColours,
                .pixels = largeRows(2047, 1030, 4) },
            { 8 } },
    };
}

// gtest finds this function by argument-dependent lookup and prints a failing parameter by its
// name rather than as raw bytes.
void PrintTo(const PictureCase &c, std::ostream *os)
{
    *os << c.name;
}

// Each test gets a fresh TestFolder, so the fixed file name "picture.bmp" never meets a file from
// another case.
class BmpPictureTest : public ::testing::TestWithParam<PictureCase>
{
protected:
    test::TestFolder m_dir;
};

TEST_P(BmpPictureTest, HoldsExactlyThePixelsTheCheckReads)
{
    const PictureCase &c = GetParam();
    // The fixture's bytes are written to disk and read back through the same loader the check
    // uses, so both sides see one file.
    const BmpImage bitmap
        = BmpImage::load(test::writeFile(m_dir, "picture.bmp", c.fixture.bytes()));
    EXPECT_EQ(bitmap.pixelFormat(), c.format);
    const QImage picture = pictureOf(bitmap);
    ASSERT_EQ(picture.size(), QSize(bitmap.width(), bitmap.height()));
    // Formats up to 8 bits keep their palette in the picture; deeper formats are expanded to
    // 32-bit RGB.
    const bool indexed = c.format.bitsPerPixel <= 8;
    EXPECT_EQ(picture.format(), indexed ? QImage::Format_Indexed8 : QImage::Format_RGB32);
    if (indexed) {
        QList<QRgb> palette;
        // The expected colour table is the fixture's palette in file order, with every value
        // converted the same way as the pixels.
        for (const std::int32_t colour : c.fixture.palette)
            palette.append(rgbOfColourValue(colour));
        EXPECT_EQ(picture.colorTable(), palette);
    }
    // Both sides go through rgbOfColourValue, so the comparison cannot pass merely because the two
    // code paths share a swapped channel order.
    for (int y = 0; y < bitmap.height(); ++y)
        for (int x = 0; x < bitmap.width(); ++x)
            EXPECT_EQ(picture.pixel(x, y), rgbOfColourValue(bitmap.pixel(x, y)))
                << "pixel " << x << "," << y;
}

// The lambda names each instance after PictureCase::name, which is why those names must be valid
// gtest identifiers.
INSTANTIATE_TEST_SUITE_P(Fixtures, BmpPictureTest, ::testing::ValuesIn(pictureCases()),
    [](const auto &info) { return info.param.name; });

} // namespace
