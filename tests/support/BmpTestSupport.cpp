/*
 * Builds BMP files in memory for tests. BmpFixture::bytes packs the pixel rows at the fixture's
 * bit depth, or takes an RLE stream as given, and prefixes the 14-byte file header, the 40-byte
 * info header, any masks and the palette. setField32 patches a header field afterwards to make
 * malformed files. writeFile puts the bytes into a TestFolder, and refusalReason loads the file
 * with BmpImage and returns the error text without its "Cannot load" prefix.
 */
#include "BmpTestSupport.h"
#include "TestFolder.h"
#include "bitmap/BmpImage.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace mapvet::test {

namespace {

// Writes the low 16 bits little-endian, as every BMP header field is stored.
void append16(std::string &out, std::uint32_t value)
{
    out.push_back(char(value & 0xFF));
    out.push_back(char((value >> 8) & 0xFF));
}

void append32(std::string &out, std::uint32_t value)
{
    append16(out, value & 0xFFFF);
    append16(out, value >> 16);
}

/** A colour value as stored: blue, green, red. */
void appendBgr(std::string &out, std::uint32_t colour)
{
    out.push_back(char((colour >> 16) & 0xFF));
    out.push_back(char((colour >> 8) & 0xFF));
    out.push_back(char(colour & 0xFF));
}

// Packs one row at the given depth and pads it with zero bytes to a multiple of 4, as BMP rows
// require. Depths below 8 fill each byte from its high bits. At 4 bits the values 1, 2 and 3 give
// 0x12, then 0x30 for the unfinished byte, then two padding zeros.
std::string packRow(const std::vector<std::uint32_t> &row, int bitsPerPixel)
{
    std::string out;
    std::uint32_t bitBuffer = 0;
    int bitCount = 0;
    for (const std::uint32_t value : row) {
        if (bitsPerPixel == 24) {
            appendBgr(out, value);
        } else if (bitsPerPixel == 32) {
            appendBgr(out, value);
            out.push_back(char(0xA5)); // the fourth byte must be ignored
        } else if (bitsPerPixel == 16) {
            append16(out, value);
        } else {
            // A byte is flushed only when exactly 8 bits are gathered, which relies on the depth
            // dividing 8.
            bitBuffer = bitBuffer << bitsPerPixel | value;
            bitCount += bitsPerPixel;
            if (bitCount == 8) {
                out.push_back(char(bitBuffer));
                bitBuffer = 0;
                bitCount = 0;
            }
        }
    }
    if (bitCount > 0)
        out.push_back(char(bitBuffer << (8 - bitCount)));
    while (out.size() % 4 != 0)
        out.push_back('\0');
    return out;
}

} // namespace

std::string BmpFixture::bytes() const
{
    std::string data;
    // RLE data (compression 1 or 2) is taken as given, and the pixel rows are ignored.
    if (compression == 1 || compression == 2) {
        data = rleStream;
    } else {
        std::vector<std::vector<std::uint32_t>> fileRows = pixels;
        // A positive height means the file stores rows bottom-up, so the first row given, the top,
        // must be written last.
        if (height > 0)
            std::reverse(fileRows.begin(), fileRows.end());
        for (const auto &row : fileRows)
            data += packRow(row, bitsPerPixel);
    }
    // The pixel data starts after the two headers and 4 bytes per mask and per palette entry. For
    // example, two palette entries and no masks give 14 + 40 + 8 = 62.
    const int pixelOffset = 14 + 40 + int(masks.size() + palette.size()) * 4;

    std::string out = "BM";
    append32(out, std::uint32_t(pixelOffset + data.size()));
    append32(out, 0);
    append32(out, std::uint32_t(pixelOffset));
    append32(out, 40);
    append32(out, std::uint32_t(width));
    append32(out, std::uint32_t(height));
    append16(out, 1);
    append16(out, std::uint32_t(bitsPerPixel));
    append32(out, compression);
    append32(out, std::uint32_t(data.size()));
    // Horizontal and vertical resolution, in pixels per metre.
    append32(out, 2835);
    append32(out, 2835);
    // The palette size is written as the number of colours used, and no colours are marked
    // important.
    append32(out, std::uint32_t(palette.size()));
    append32(out, 0);
    for (const std::uint32_t mask : masks)
        append32(out, mask);
    for (const std::int32_t colour : palette) {
        appendBgr(out, std::uint32_t(colour));
        out.push_back('\0');
    }
    return out + data;
}

// Overwrites one little-endian 32-bit field at offset. The caller must keep offset + 4 within the
// bytes.
void setField32(std::string &bytes, std::size_t offset, std::uint32_t value)
{
    for (std::size_t i = 0; i < 4; ++i)
        bytes[offset + i] = char((value >> (8 * i)) & 0xFF);
}

// Returns an empty path when writing fails, so a test can check the result before loading it.
std::filesystem::path writeFile(
    const TestFolder &folder, const std::string &name, const std::string &bytes)
{
    const std::filesystem::path path = folder / name;
    return writeFileBytes(path, bytes) ? path : std::filesystem::path();
}

// Returns nullopt when BmpImage::load accepts the file. Otherwise it checks that the message
// begins with "Cannot load <path>: " and returns the rest. The std::min keeps substr in range if
// that prefix is missing, after the expectation has already failed.
std::optional<std::string> refusalReason(const std::filesystem::path &path)
{
    try {
        BmpImage::load(path);
        return std::nullopt;
    } catch (const BitmapError &error) {
        const std::string message = error.what();
        const std::string prefix = "Cannot load " + path.string() + ": ";
        EXPECT_TRUE(message.starts_with(prefix)) << message;
        return message.substr(std::min(prefix.size(), message.size()));
    }
}

} // namespace mapvet::test
