#pragma once

#include "text/Message.h"

#include <array>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

namespace mapvet {

/**
 * The file's contents cannot be read exactly, or cannot take a change asked of them; the
 * message is the reason, without the path.
 */
class BmpFormatError : public MessageError
{
public:
    using MessageError::MessageError;
};

/** How the pixel data of a BMP file is stored. */
enum class BmpEncoding { Uncompressed, Rle8, Rle4 };

/** The red, green and blue masks of a pixel of 16 or 32 bits. */
using ColourMasks = std::array<std::uint32_t, 3>;

/**
 * Where everything lies in a BMP file and how its pixels are stored, taken from the headers
 * and checked against the file's size before any pixel is read. Offsets and sizes are 64-bit
 * so no product of header fields can overflow.
 */
struct BmpLayout
{
    int width = 0;
    int height = 0;
    bool topDown = false;
    int bitsPerPixel = 0;
    BmpEncoding encoding = BmpEncoding::Uncompressed;
    /** Meaningful for 16 and 32 bits per pixel only. */
    ColourMasks masks {};
    std::int64_t paletteOffset = 0;
    /** Colours usable by pixel indices, at most 2^bitsPerPixel; 0 without a palette. */
    int paletteCount = 0;
    /** 3 for the old OS/2 header (blue, green, red), otherwise 4 (blue, green, red, unused). */
    int paletteEntrySize = 4;
    std::int64_t pixelOffset = 0;
    /** Bytes of pixel data present: rowStride × height uncompressed, the coded stream for RLE. */
    std::int64_t pixelBytes = 0;
    /** Bytes of one uncompressed row, padded to 4 bytes. */
    std::int64_t rowStride = 0;
};

/** The file header that every BMP file starts with. */
inline constexpr std::int64_t BmpFileHeaderSize = 14;
/** Where the colour count lies in every header of 40 bytes or more. */
inline constexpr std::int64_t BmpColoursUsedOffset = BmpFileHeaderSize + 32;

/** Bytes of one uncompressed row of width pixels, padded to 4 bytes. */
constexpr std::int64_t bmpRowStride(std::int64_t width, int bitsPerPixel)
{
    return (width * bitsPerPixel + 31) / 32 * 4;
}

/** Bitmaps larger than this on a side are refused as corrupt. */
inline constexpr std::int64_t maxBmpSide = 65536;

/** Bitmaps with more pixels than this are refused before anything is allocated for them. */
inline constexpr std::int64_t maxBmpArea = std::int64_t(1) << 28;

/** The reason for refusing a pixel of row y (0 at the top) whose palette index has no colour. */
Message paletteIndexReason(unsigned index, int paletteCount, int y);

/**
 * Reads and checks the headers of a BMP file of fileSize bytes from its first bytes, head
 * (a few kilobytes suffice: the palette is not read); throws BmpFormatError naming the fault.
 * The layout lies within the file: pixelOffset + pixelBytes <= fileSize.
 */
BmpLayout readBmpLayout(std::span<const std::uint8_t> head, std::int64_t fileSize);

/** Reads and checks the headers of a whole BMP file held in memory. */
inline BmpLayout readBmpLayout(std::span<const std::uint8_t> file)
{
    return readBmpLayout(file, std::int64_t(file.size()));
}

} // namespace mapvet
