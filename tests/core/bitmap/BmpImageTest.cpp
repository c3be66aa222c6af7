/*
 * Tests BmpImage against BMP bytes built by BmpFixture and written to a temporary folder. One
 * parameterised suite loads each fixture in both pixel storage modes and compares every row and
 * every pixel with an expected grid whose row 0 is the top row. A second suite passes damaged or
 * unsupported files to refusalReason and checks that the reason contains a given phrase. Single
 * tests cover positions outside the image, moved images, files cut short or grown after loading,
 * rows read in arbitrary orders, and readBmpFileBytes on a file shorter than asked.
 */
#include "bitmap/BmpImage.h"
#include "BmpTestSupport.h"
#include "TestFolder.h"
#include "bitmap/BmpFileBytes.h"
#include "bitmap/BmpLayout.h"

#include "UnderNode.h"
#include "files/FileAccess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

using namespace mapvet;
using mapvet::test::BmpFixture;

namespace {

using Grid = std::vector<std::vector<std::int32_t>>;

// Each int is narrowed to one char, so values must lie in 0–255.
std::string rle(std::initializer_list<int> bytes)
{
    std::string out;
    for (const int b : bytes)
        out.push_back(char(b));
    return out;
}

class BmpImageTest : public ::testing::Test
{
protected:
    // Every call writes fixture.bmp again, replacing the file from any earlier call in the same
    // test.
    std::filesystem::path write(const std::string &bytes)
    {
        return test::writeFile(m_dir, "fixture.bmp", bytes);
    }
    test::TestFolder m_dir;
};

// direct is compared with isDirect(); only the RLE cases set it false.
struct ReadCase
{
    std::string name;
    BmpFixture fixture;
    Grid expected;
    bool direct = true;
};

// Three entries, far fewer than the 256 an 8-bit image may index.
const std::vector<std::int32_t> threeColours { 0x0000FF, 0x00FF00, 0x123456 };

std::vector<ReadCase> readCases()
{
    // Rows are given top first; the bottom-up and top-down cases share this input and this
    // expected grid.
    const std::vector<std::vector<std::uint32_t>> rgb { { 0x0000FF, 0x00FF00, 0xFF0000 },
        { 0x123456, 0x000000, 0xFFFFFF } };
    const Grid rgbExpected { { 0x0000FF, 0x00FF00, 0xFF0000 }, { 0x123456, 0x000000, 0xFFFFFF } };
    // The expected values show 5-bit channels widening by rounding: 0x0001 has blue 1, 1 × 255 /
    // 31 ≈ 8.2, giving 0x080000, and 0x4210 has 16 in each channel, 16 × 255 / 31 ≈ 131.6, giving
    // 0x84 each. In Rle8 the bottom row decodes first: a run of 3 of index 1, one of index 2, end
    // of line, then a literal of 4 indices for the top row, then end of bitmap. Rle4's run 3, 0x12
    // alternates nibbles 1, 2, 1.
    return {
        { "Rgb24BottomUpWithRowPadding", { .width = 3, .height = 2, .pixels = rgb }, rgbExpected },
        { "Rgb24TopDown", { .width = 3, .height = -2, .pixels = rgb }, rgbExpected },
        { "Rgb32IgnoresFourthByte", { .width = 3, .height = 2, .bitsPerPixel = 32, .pixels = rgb },
            rgbExpected },
        { "Pal8WithShortPalette",
            { .width = 5,
                .height = 2,
                .bitsPerPixel = 8,
                .palette = threeColours,
                .pixels = { { 0, 1, 2, 1, 0 }, { 2, 2, 0, 0, 1 } } },
            { { 0x0000FF, 0x00FF00, 0x123456, 0x00FF00, 0x0000FF },
                { 0x123456, 0x123456, 0x0000FF, 0x0000FF, 0x00FF00 } } },
        { "Pal4OddWidth",
            { .width = 3,
                .height = 1,
                .bitsPerPixel = 4,
                .palette = threeColours,
                .pixels = { { 2, 0, 1 } } },
            { { 0x123456, 0x0000FF, 0x00FF00 } } },
        { "Pal1AcrossByteBoundary",
            { .width = 10,
                .height = 1,
                .bitsPerPixel = 1,
                .palette = { 0x000000, 0xFFFFFF },
                .pixels = { { 1, 0, 0, 0, 0, 0, 0, 1, 1, 0 } } },
            { { 0xFFFFFF, 0, 0, 0, 0, 0, 0, 0xFFFFFF, 0xFFFFFF, 0 } } },
        // 5-bit channels widen by rounding v × 255 / 31; the unused top bit is ignored.
        { "Rgb16WidensChannels",
            { .width = 4,
                .height = 1,
                .bitsPerPixel = 16,
                .pixels = { { 0x7FFF, 0x0001, 0x4210, 0x8000 } } },
            { { 0xFFFFFF, 0x080000, 0x848484, 0x000000 } } },
        { "Rgb565Bitfields",
            { .width = 3,
                .height = 1,
                .bitsPerPixel = 16,
                .compression = 3,
                .masks = { 0xF800, 0x07E0, 0x001F },
                .pixels = { { 0x07E0, 0x0020, 0xF800 } } },
            { { 0x00FF00, 0x000400, 0x0000FF } } },
        { "Rle8RunsAndLiteral",
            { .width = 4,
                .height = 2,
                .bitsPerPixel = 8,
                .compression = 1,
                .palette = threeColours,
                .rleStream = rle({ 3, 1, 1, 2, 0, 0, 0, 4, 0, 1, 2, 1, 0, 1 }) },
            { { 0x0000FF, 0x00FF00, 0x123456, 0x00FF00 },
                { 0x00FF00, 0x00FF00, 0x00FF00, 0x123456 } },
            false },
        { "Rle4AlternatingNibbles",
            { .width = 3,
                .height = 1,
                .bitsPerPixel = 4,
                .compression = 2,
                .palette = threeColours,
                .rleStream = rle({ 3, 0x12, 0, 1 }) },
            { { 0x00FF00, 0x123456, 0x00FF00 } }, false },
    };
}

// Lets gtest show a failing case by its name.
void PrintTo(const ReadCase &c, std::ostream *os)
{
    *os << c.name;
}

class BmpReadTest : public BmpImageTest, public ::testing::WithParamInterface<ReadCase>
{
};

TEST_P(BmpReadTest, ReadsEveryPixelExactly)
{
    const ReadCase &c = GetParam();
    const std::filesystem::path path = write(c.fixture.bytes());
    // Both storage modes must give identical rows and pixels.
    for (const PixelStorage storage : { PixelStorage::InMemory, PixelStorage::ReadAsNeeded }) {
        SCOPED_TRACE(storage == PixelStorage::InMemory ? "in memory" : "read as needed");
        const BmpImage image = BmpImage::load(path, storage);
        ASSERT_EQ(image.height(), int(c.expected.size()));
        ASSERT_EQ(image.width(), int(c.expected[0].size()));
        EXPECT_EQ(image.isDirect(), c.direct);
        for (int y = 0; y < image.height(); ++y) {
            // Filling with −7 makes any position readRow leaves unwritten show up as a mismatch.
            std::vector<std::int32_t> row(std::size_t(image.width()), -7);
            image.readRow(y, row);
            EXPECT_EQ(row, c.expected[std::size_t(y)]) << "row " << y;
            for (int x = 0; x < image.width(); ++x)
                EXPECT_EQ(image.pixel(x, y), c.expected[std::size_t(y)][std::size_t(x)])
                    << "pixel " << x << "," << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, BmpReadTest, ::testing::ValuesIn(readCases()),
    [](const auto &info) { return info.param.name; });

TEST_F(BmpImageTest, PositionsOutsideReadAsMinusOne)
{
    const BmpFixture fixture { .width = 2, .height = 2, .pixels = { { 1, 2 }, { 3, 4 } } };
    const BmpImage image = BmpImage::load(write(fixture.bytes()));
    // Positions just outside each edge, and readRow on the row one past the last, all give −1.
    for (const auto &[x, y] : { std::pair { -1, 0 }, { 2, 0 }, { 0, -1 }, { 0, 2 }, { -1, -1 } })
        EXPECT_EQ(image.pixel(x, y), -1) << x << "," << y;
    std::vector<std::int32_t> row(2, 0);
    image.readRow(2, row);
    EXPECT_EQ(row, (std::vector<std::int32_t> { -1, -1 }));
}

TEST_F(BmpImageTest, MovedImageKeepsItsMappedRows)
{
    const BmpFixture fixture { .width = 2, .height = 1, .pixels = { { 0x010203, 0x040506 } } };
    BmpImage first = BmpImage::load(write(fixture.bytes()));
    const BmpImage moved = std::move(first);
    EXPECT_EQ(moved.pixel(1, 0), 0x040506);
}

// The expectations require the default load to keep pixels readable without going back to the
// file, here cut to zero bytes.
TEST_F(BmpImageTest, RowsStayReadableWhenTheFileIsCutShortAfterLoading)
{
    const BmpFixture fixture { .width = 2, .height = 2, .pixels = { { 1, 2 }, { 3, 4 } } };
    const std::filesystem::path path = write(fixture.bytes());
    const BmpImage image = BmpImage::load(path);

    std::filesystem::resize_file(path, 0);

    std::vector<std::int32_t> row(2, 0);
    image.readRow(1, row);
    EXPECT_EQ(row, (std::vector<std::int32_t> { 3, 4 }));
    EXPECT_EQ(image.pixel(1, 0), 2);
}

/**
 * Rows wide enough that a read as needed holds two of them, so that the rows asked for cross
 * from one read to the next: row y (0 at the top) has y + 1 in every byte.
 */
BmpFixture wideRows(int height)
{
    // 40000 pixels at 24 bits make rows of 120000 bytes; pixel values run from 0x010101 for y = 0
    // to 0x070707 for y = 6.
    constexpr int Width = 40000;
    BmpFixture fixture { .width = Width, .height = height };
    for (int y = 0; y < std::abs(height); ++y)
        fixture.pixels.push_back(
            std::vector<std::uint32_t>(Width, 0x010101u * std::uint32_t(y + 1)));
    return fixture;
}

TEST_F(BmpImageTest, RowsReadAsNeededAreTheFilesRowsInAnyOrder)
{
    const std::vector<std::pair<const char *, std::vector<int>>> orders {
        { "down", { 0, 1, 2, 3, 4, 5, 6 } },
        { "up", { 6, 5, 4, 3, 2, 1, 0 } },
        { "back and forth", { 3, 0, 6, 1, 1, 5, 2, 4, 0 } },
    };
    // A positive height stores rows bottom-up and a negative one top-down; each order gets a
    // freshly loaded image.
    for (const int height : { 7, -7 }) {
        const std::filesystem::path path = write(wideRows(height).bytes());
        for (const auto &[name, order] : orders) {
            SCOPED_TRACE(std::string(height > 0 ? "bottom-up, " : "top-down, ") + name);
            const BmpImage image = BmpImage::load(path, PixelStorage::ReadAsNeeded);
            std::vector<std::int32_t> row(std::size_t(image.width()));
            for (const int y : order) {
                const std::int32_t expected = 0x010101 * (y + 1);
                image.readRow(y, row);
                EXPECT_EQ(std::count(row.begin(), row.end(), expected), image.width())
                    << "row " << y;
                // All three bytes of a pixel are equal, so the first byte of the row must equal
                // the low byte of the expected value.
                EXPECT_EQ(image.bgr24Row(y)[0], expected & 0xFF) << "row " << y;
            }
        }
    }
}

// Height 7 is bottom-up, so row 0 lies at the end of the file and is read before half the file is
// removed; a later row then needs bytes past the cut and must throw a BitmapError naming the path,
// the bytes kept and the full size.
TEST_F(BmpImageTest, RowsReadAsNeededSayWhereTheFileEnded)
{
    const std::string bytes = wideRows(7).bytes();
    const std::filesystem::path path = write(bytes);
    const BmpImage image = BmpImage::load(path, PixelStorage::ReadAsNeeded);
    std::vector<std::int32_t> row(std::size_t(image.width()));
    image.readRow(0, row); // the last rows of the file, read before it is cut

    const std::size_t kept = bytes.size() / 2;
    std::filesystem::resize_file(path, kept);

    try {
        for (int y = 1; y < image.height(); ++y)
            image.readRow(y, row);
        FAIL() << "read rows beyond the end of the file";
    } catch (const BitmapError &error) {
        EXPECT_EQ(error.what(),
            "Cannot load " + path.string() + ": the file ended after " + std::to_string(kept)
                + " of its " + std::to_string(bytes.size())
                + " bytes (was it changed while it was read?)");
    }
}

// Only the bytes the headers lay out are read: a terabyte-long tail (a sparse file, so it
// costs no disk) would be refused for want of memory if the whole file were read first.
TEST_F(BmpImageTest, HugeFilesAreReadOnlyAsFarAsTheirHeadersLayOut)
{
    MAPVET_SKIP_UNDER_NODE("no sparse files");
    constexpr std::uintmax_t Terabyte = std::uintmax_t(1) << 40;
    const BmpFixture fixture { .width = 2, .height = 2, .pixels = { { 1, 2 }, { 3, 4 } } };
    const std::filesystem::path bitmap = write(fixture.bytes());
    const std::filesystem::path notBitmap
        = test::writeFile(m_dir, "notes.bmp", "Not a bitmap at all");
    std::error_code error;
    // The error_code overloads let a file system without such sparse files skip the test instead
    // of throwing.
    std::filesystem::resize_file(bitmap, Terabyte, error);
    if (!error)
        std::filesystem::resize_file(notBitmap, Terabyte, error);
    if (error)
        GTEST_SKIP() << "this file system holds no sparse file of a terabyte";

    // The text file is refused by its content, while the bitmap loads despite its long zero tail.
    EXPECT_EQ(test::refusalReason(notBitmap), "not a BMP file");
    ASSERT_EQ(test::refusalReason(bitmap), std::nullopt);
    const BmpImage image = BmpImage::load(bitmap);
    std::vector<std::int32_t> row(2, 0);
    image.readRow(1, row);
    EXPECT_EQ(row, (std::vector<std::int32_t> { 3, 4 }));
}

// A file that another program shortens between taking its size and reading it ends in a
// clear reason, not in a buffer read past what the file still holds.
TEST(BmpFileBytesTest, ReadsAllBytesOrSaysWhereTheFileEnded)
{
    const test::TestFolder folder;
    const std::string contents("BM and more bytes");
    const std::filesystem::path path = test::writeFile(folder, "short.bmp", contents);
    // openForReading returns a false value when opening works, which is why ASSERT_FALSE checks
    // for success.
    InputFile file;
    ASSERT_FALSE(openForReading(file, path));
    const auto bytes = readBmpFileBytes(file, std::int64_t(contents.size()));
    EXPECT_EQ(std::string(static_cast<const char *>(bytes.data()), contents.size()), contents);

    try {
        // Asking for 17 + 10 = 27 bytes from a 17-byte file must throw with both counts in the
        // message.
        readBmpFileBytes(file, std::int64_t(contents.size()) + 10);
        FAIL() << "read more bytes than the file holds";
    } catch (const BmpFormatError &error) {
        EXPECT_STREQ(error.what(),
            "the file ended after 17 of its 27 bytes (was it changed while it was read?)");
    }
}

TEST_F(BmpImageTest, MissingFileNamesPathAndReason)
{
    // Only a non-empty reason is required, since its wording depends on the platform.
    const auto reason = test::refusalReason(m_dir / "absent.bmp");
    ASSERT_TRUE(reason) << "loaded a missing file";
    EXPECT_FALSE(reason->empty());
}

struct RefuseCase
{
    std::string name;
    std::string bytes;
    std::string reason;
};

// A 3 × 2 image at 24 bits has 9-byte rows padded to 12, so 24 bytes of pixels; removing 4 leaves
// 20. The file-size field at offset 2 is updated to match, so only the pixel data is short, and
// the image-size field at 34 is set to 0.
std::string truncatedRgb24()
{
    std::string bytes
        = BmpFixture { .width = 3, .height = 2, .pixels = { { 1, 2, 3 }, { 4, 5, 6 } } }.bytes();
    bytes.resize(bytes.size() - 4);
    test::setField32(bytes, 2, std::uint32_t(bytes.size()));
    test::setField32(bytes, 34, 0);
    return bytes;
}

// Returns a copy with the 32-bit field at offset replaced.
std::string withField(std::string bytes, std::size_t offset, std::uint32_t value)
{
    test::setField32(bytes, offset, value);
    return bytes;
}

std::string rleBitmap(int width, int height, const std::string &stream)
{
    return BmpFixture { .width = width,
        .height = height,
        .bitsPerPixel = 8,
        .compression = 1,
        .palette = threeColours,
        .rleStream = stream }
        .bytes();
}

std::vector<RefuseCase> refuseCases()
{
    // A valid 1 × 1 image at 24 bits, changed by one header field per case below.
    const std::string small = BmpFixture { .width = 1, .height = 1, .pixels = { { 0 } } }.bytes();
    // Rows in the reasons are counted from the top, and RLE decoding starts with the bottom row.
    // In RleRunOverflowsRow the first run of 3 overflows the 2-pixel bottom row, row 1. In
    // RleStreamCut a run of 2 fills row 1 and the stream ends before row 0. In RleEndsEarly one
    // pixel is set before end of bitmap. In RleTooShortForSize 2 bytes cannot cover 16000 × 16000
    // pixels.
    return {
        { "NotABmp", "This is a text file, not a picture.", "not a BMP file" },
        { "EmptyFile", "", "not a BMP file" },
        { "TruncatedPixelData", truncatedRgb24(),
            "file is truncated: pixel data needs 24 bytes, file holds 20" },
        { "Width70000", withField(small, 18, 70000),
            "size 70000 x 1 exceeds 65536 pixels on a side" },
        { "ZeroHeight", withField(small, 22, 0), "height is 0" },
        { "PixelOffsetBeyondFile", withField(small, 10, 5000),
            "pixel data offset 5000 lies beyond the end of the file ("
                + std::to_string(small.size()) + " bytes)" },
        { "FileSizeBeyondFile", withField(small, 2, 100000),
            "file is truncated: header gives a file size of 100000 bytes" },
        { "IndexBeyondPalette",
            BmpFixture { .width = 2,
                .height = 2,
                .bitsPerPixel = 8,
                .palette = { 0, 0xFFFFFF },
                .pixels = { { 0, 1 }, { 1, 2 } } }
                .bytes(),
            "palette index 2 beyond the 2-colour palette at row 1" },
        { "OverlappingMasks",
            BmpFixture { .width = 1,
                .height = 1,
                .bitsPerPixel = 16,
                .compression = 3,
                .masks = { 0xF800, 0x0FE0, 0x001F },
                .pixels = { { 0 } } }
                .bytes(),
            "the green mask 0xfe0 overlaps another colour's mask" },
        { "RleDelta", rleBitmap(2, 1, rle({ 0, 2, 1, 0, 0, 1 })), "RLE delta at row 0" },
        { "RleRunOverflowsRow", rleBitmap(2, 2, rle({ 3, 0, 0, 0 })), "RLE run overflows row 1" },
        { "RleEndsEarly", rleBitmap(2, 1, rle({ 1, 0, 0, 1 })),
            "RLE data ends at row 0, leaving pixels undefined" },
        { "RleStreamCut", rleBitmap(2, 2, rle({ 2, 0 })),
            "RLE data ends before row 0 is complete" },
        { "RleIndexBeyondPalette", rleBitmap(2, 1, rle({ 2, 7, 0, 1 })),
            "palette index 7 beyond the 3-colour palette at row 0" },
        { "RleTooShortForSize", rleBitmap(16000, 16000, rle({ 0, 1 })),
            "RLE data of 2 bytes cannot fill 16000 x 16000 pixels" },
    };
}

void PrintTo(const RefuseCase &c, std::ostream *os)
{
    *os << c.name;
}

class BmpRefuseTest : public BmpImageTest, public ::testing::WithParamInterface<RefuseCase>
{
};

TEST_P(BmpRefuseTest, RefusesWithPathAndReason)
{
    const RefuseCase &c = GetParam();
    const auto reason = test::refusalReason(write(c.bytes));
    ASSERT_TRUE(reason) << "loaded a file that should be refused";
    // The reason only has to contain the expected phrase, so text around it, such as the path, may
    // vary.
    EXPECT_NE(reason->find(c.reason), std::string::npos) << *reason;
}

// Case names become test names, so each must be unique.
INSTANTIATE_TEST_SUITE_P(Fixtures, BmpRefuseTest, ::testing::ValuesIn(refuseCases()),
    [](const auto &info) { return info.param.name; });

} // namespace
