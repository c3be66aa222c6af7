/*
 * Writes an in-memory picture to a new BMP file. writtenFormat first settles the depth actually
 * written. headers then builds the file and info headers, the optional 5-6-5 masks and the palette
 * for that depth. writeBmp packs the rows bottom row first into a string buffer and hands it to
 * ReplacingFile whenever it passes about a megabyte, committing only after the last row. Each row
 * is zero-filled before it is packed, which the index packer relies on.
 */
#include "bitmap/BmpWriter.h"

#include "bitmap/BmpLayout.h"
#include "bitmap/LittleEndian.h"
#include "files/FileAccess.h"
#include "files/ReplacingFile.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace mapvet {

namespace {

constexpr int InfoHeaderSize = 40;
constexpr std::uint32_t PixelsPerMetre = 2835; // 72 dpi
constexpr std::uint32_t NoCompression = 0;
// Compression value saying channel masks follow the info header; it is used only for 5-6-5, since
// plain 16-bit pixels are read as 5-5-5.
constexpr std::uint32_t BitFields = 3;
constexpr std::uint32_t Green6Mask = 0x07E0;
constexpr int MaskBytes = 12;
/** Rows are handed to the file in chunks of about this size. */
constexpr std::size_t ChunkBytes = 1 << 20;

void appendLittleEndian(std::string &out, std::uint32_t value, int size)
{
    // All four bytes are formed little-endian, so appending the first size of them gives the low
    // bytes, e.g. 2 for the 16-bit fields.
    std::uint8_t bytes[4];
    writeU32(bytes, value);
    out.append(reinterpret_cast<const char *>(bytes), std::size_t(size));
}

// The channels of a 0xAARRGGBB word.
constexpr unsigned alphaOf(std::uint32_t colour)
{
    return colour >> 24;
}
constexpr unsigned redOf(std::uint32_t colour)
{
    return colour >> 16 & 0xFFu;
}
constexpr unsigned greenOf(std::uint32_t colour)
{
    return colour >> 8 & 0xFFu;
}
constexpr unsigned blueOf(std::uint32_t colour)
{
    return colour & 0xFFu;
}

int rowBytes(int width, int bitsPerPixel)
{
    return static_cast<int>(bmpRowStride(width, bitsPerPixel));
}

int indexedBitsFor(const BmpPixelRows &pixels, int bitsPerPixel)
{
    // E.g. 5 colours asked at 2 bits do not fit in 4 entries, so 8 bits are written; asked at 4
    // bits they fit in 16; any other size asked gives 8.
    const bool fits = (bitsPerPixel == 1 || bitsPerPixel == 2 || bitsPerPixel == 4)
        && pixels.palette.size() <= (std::size_t(1) << bitsPerPixel);
    return fits ? bitsPerPixel : 8;
}

int colourBitsFor(int bitsPerPixel)
{
    // Argb32 rows keep 16 or 32 bits; any other size, 0 or 8 included, becomes 24.
    return bitsPerPixel == 16 || bitsPerPixel == 32 ? bitsPerPixel : 24;
}

bool isIndexed(const BmpPixelRows &pixels)
{
    return pixels.layout == BmpPixelRows::Layout::Indexed8;
}

/** The format writeBmp really writes pixels in when asked for format. */
BmpPixelFormat writtenFormat(const BmpPixelRows &pixels, BmpPixelFormat format)
{
    if (isIndexed(pixels))
        return { indexedBitsFor(pixels, format.bitsPerPixel), false };
    const int bits = colourBitsFor(format.bitsPerPixel);
    // green6 survives only at 16 bits, where it chooses 5-6-5 over 5-5-5.
    return { bits, bits == 16 && format.green6 };
}

std::string headers(const BmpPixelRows &pixels, BmpPixelFormat format)
{
    const std::span<const std::uint32_t> palette
        = isIndexed(pixels) ? pixels.palette : std::span<const std::uint32_t>();
    const int paletteSize = int(palette.size());
    const int bitsPerPixel = format.bitsPerPixel;
    const int masksSize = format.green6 ? MaskBytes : 0;
    // Pixels start after the file header, the 40-byte info header, 12 bytes of masks when present
    // and 4 bytes for each palette entry; e.g. 16 colours add 64 bytes.
    const int dataOffset = int(BmpFileHeaderSize) + InfoHeaderSize + masksSize + 4 * paletteSize;
    const std::int64_t imageSize
        = static_cast<std::int64_t>(rowBytes(pixels.width, bitsPerPixel)) * pixels.height;
    std::string out;
    out.append("BM");
    appendLittleEndian(out, static_cast<std::uint32_t>(dataOffset + imageSize), 4);
    appendLittleEndian(out, 0, 4);
    appendLittleEndian(out, static_cast<std::uint32_t>(dataOffset), 4);
    appendLittleEndian(out, InfoHeaderSize, 4);
    appendLittleEndian(out, static_cast<std::uint32_t>(pixels.width), 4);
    // A positive height marks the rows as stored bottom-up, the order writeBmp writes them in.
    appendLittleEndian(out, static_cast<std::uint32_t>(pixels.height), 4);
    appendLittleEndian(out, 1, 2);
    appendLittleEndian(out, static_cast<std::uint32_t>(bitsPerPixel), 2);
    appendLittleEndian(out, format.green6 ? BitFields : NoCompression, 4);
    appendLittleEndian(out, static_cast<std::uint32_t>(imageSize), 4);
    appendLittleEndian(out, PixelsPerMetre, 4);
    appendLittleEndian(out, PixelsPerMetre, 4);
    appendLittleEndian(out, static_cast<std::uint32_t>(paletteSize), 4);
    appendLittleEndian(out, 0, 4);
    if (format.green6) {
        appendLittleEndian(out, 0xF800, 4);
        appendLittleEndian(out, Green6Mask, 4);
        appendLittleEndian(out, 0x001F, 4);
    }
    for (const std::uint32_t colour : palette) {
        // Palette entries are blue, green, red and a zero byte; the colour's alpha is dropped.
        const char entry[4] = { static_cast<char>(blueOf(colour)),
            static_cast<char>(greenOf(colour)), static_cast<char>(redOf(colour)), 0 };
        out.append(entry, 4);
    }
    return out;
}

void packIndexedRow(const std::uint8_t *indices, int width, int bitsPerPixel, std::uint8_t *row)
{
    if (bitsPerPixel == 8) {
        std::memcpy(row, indices, static_cast<std::size_t>(width));
        return;
    }
    const int perByte = 8 / bitsPerPixel;
    const unsigned mask = (1u << bitsPerPixel) - 1;
    // Index bits are ORed into the row, so it must arrive zeroed; the mask keeps an index from
    // spilling into its neighbours' bits.
    for (int x = 0; x < width; ++x) {
        const int shift = 8 - bitsPerPixel * (x % perByte + 1);
        row[x / perByte]
            = static_cast<std::uint8_t>(row[x / perByte] | ((indices[x] & mask) << shift));
    }
}

unsigned packed16(std::uint32_t colour, bool green6)
{
    const unsigned green = green6 ? greenOf(colour) >> 2 : greenOf(colour) >> 3;
    const int greenBits = green6 ? 6 : 5;
    // E.g. 0xFF8040 in 5-6-5: red 31 << 11, green 32 << 5 and blue 8 give 0xFC08; in 5-5-5, red 31
    // << 10, green 16 << 5 and blue 8 give 0x7E08.
    return ((redOf(colour) >> 3) << (5 + greenBits)) | (green << 5) | (blueOf(colour) >> 3);
}

void packColourRow(const std::uint32_t *pixels, int width, BmpPixelFormat format, std::uint8_t *row)
{
    const int bitsPerPixel = format.bitsPerPixel;
    for (int x = 0; x < width; ++x) {
        const std::uint32_t colour = pixels[x];
        if (bitsPerPixel == 16) {
            const unsigned packed = packed16(colour, format.green6);
            row[2 * x] = static_cast<std::uint8_t>(packed & 0xFFu);
            row[2 * x + 1] = static_cast<std::uint8_t>(packed >> 8);
            continue;
        }
        std::uint8_t *out = row + x * (bitsPerPixel / 8);
        out[0] = static_cast<std::uint8_t>(blueOf(colour));
        out[1] = static_cast<std::uint8_t>(greenOf(colour));
        out[2] = static_cast<std::uint8_t>(redOf(colour));
        // Only 32-bit pixels keep the alpha byte; 24-bit ones drop it.
        if (bitsPerPixel == 32)
            out[3] = static_cast<std::uint8_t>(alphaOf(colour));
    }
}

} // namespace

void writeBmp(const BmpPixelRows &pixels, BmpPixelFormat format, const std::filesystem::path &path)
{
    const BmpPixelFormat written = writtenFormat(pixels, format);
    const int bits = written.bitsPerPixel;
    ReplacingFile file(path);
    file.open();
    std::string chunk = headers(pixels, written);
    const auto rowSize = std::size_t(rowBytes(pixels.width, bits));
    // A chunk plus one row is the largest the buffer grows between flushes, since it is flushed as
    // soon as it reaches ChunkBytes.
    chunk.reserve(ChunkBytes + rowSize);
    // The bottom row, y = height − 1, goes first to match the bottom-up header.
    for (int y = pixels.height - 1; y >= 0; --y) {
        const std::size_t start = chunk.size();
        // The new bytes are zero, which packIndexedRow's ORing needs, and any padding at the row's
        // end stays zero.
        chunk.resize(start + rowSize, '\0');
        auto *row = reinterpret_cast<std::uint8_t *>(chunk.data() + start);
        if (isIndexed(pixels))
            packIndexedRow(pixels.row(y), pixels.width, bits, row);
        else
            packColourRow(
                reinterpret_cast<const std::uint32_t *>(pixels.row(y)), pixels.width, written, row);
        if (chunk.size() >= ChunkBytes) {
            file.write(chunk);
            chunk.clear();
        }
    }
    file.write(chunk);
    // commit is reached only after every row is written; an exception from write leaves it
    // uncalled.
    file.commit();
}

} // namespace mapvet
