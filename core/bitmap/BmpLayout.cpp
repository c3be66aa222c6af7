#include "BmpLayout.h"

#include "LittleEndian.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <string>

namespace mapvet {

namespace {

constexpr std::int64_t maskOffset = BmpFileHeaderSize + 40;
constexpr std::int64_t coreHeaderSize = 12;
constexpr std::int64_t maxPixelsPerMetre = 1'000'000;

enum Compression : std::uint32_t {
    BiRgb = 0,
    BiRle8 = 1,
    BiRle4 = 2,
    BiBitfields = 3,
    BiJpeg = 4,
    BiPng = 5,
    BiAlphaBitfields = 6
};

/** The header fields the layout depends on, widened so that checks cannot overflow. */
struct HeaderFields
{
    std::int64_t headerSize = 0;
    bool os2 = false;
    std::int64_t declaredFileSize = 0;
    std::int64_t pixelOffset = 0;
    std::int64_t width = 0;
    std::int64_t height = 0;
    int planes = 0;
    int bitsPerPixel = 0;
    std::uint32_t compression = BiRgb;
    std::int64_t imageSize = 0;
    std::int64_t xPixelsPerMetre = 0;
    std::int64_t yPixelsPerMetre = 0;
    std::int64_t coloursUsed = 0;
};

[[noreturn]] void refuse(const std::string &reason)
{
    throw BmpFormatError(reason);
}

/** A mask's digits in lower-case hexadecimal, without leading zeros. */
std::string hexText(std::uint32_t value)
{
    char digits[8];
    const auto end = std::to_chars(std::begin(digits), std::end(digits), value, 16).ptr;
    return std::string(digits, end);
}

/** Little-endian reads; callers have checked that the bytes exist. */
class ByteReader
{
public:
    explicit ByteReader(std::span<const std::uint8_t> bytes)
        : m_bytes(bytes)
    {
    }

    std::int64_t size() const { return std::int64_t(m_bytes.size()); }
    std::uint32_t u16(std::int64_t at) const { return readU16(pointer(at)); }
    std::uint32_t u32(std::int64_t at) const { return readU32(pointer(at)); }
    std::int64_t i32(std::int64_t at) const { return static_cast<std::int32_t>(u32(at)); }

    void require(std::int64_t bytes, const char *what) const
    {
        if (size() < bytes)
            refuse(std::string("file is truncated: ") + std::string(what) + " need "
                + std::to_string(bytes) + " bytes, file holds " + std::to_string(size()));
    }

private:
    const std::uint8_t *pointer(std::int64_t offset) const { return m_bytes.data() + offset; }
    std::span<const std::uint8_t> m_bytes;
};

bool isKnownHeaderSize(std::int64_t size)
{
    static constexpr std::int64_t known[] = { 12, 16, 40, 52, 56, 64, 108, 124 };
    return std::find(std::begin(known), std::end(known), size) != std::end(known);
}

HeaderFields readHeaderFields(const ByteReader &file)
{
    if (file.size() < BmpFileHeaderSize + 4 || file.u16(0) != 0x4D42)
        refuse("not a BMP file");
    HeaderFields h;
    h.headerSize = file.u32(BmpFileHeaderSize);
    if (!isKnownHeaderSize(h.headerSize))
        refuse(
            std::string("unsupported header size of ") + std::to_string(h.headerSize) + " bytes");
    file.require(BmpFileHeaderSize + h.headerSize, "the headers");
    h.declaredFileSize = file.u32(2);
    h.pixelOffset = file.u32(10);
    h.os2 = h.headerSize == 12 || h.headerSize == 16 || h.headerSize == 64;
    if (h.headerSize == coreHeaderSize) {
        h.width = file.u16(18);
        h.height = file.u16(20);
        h.planes = int(file.u16(22));
        h.bitsPerPixel = int(file.u16(24));
        return h;
    }
    h.width = file.i32(18);
    h.height = file.i32(22);
    h.planes = int(file.u16(26));
    h.bitsPerPixel = int(file.u16(28));
    if (h.headerSize >= 40) {
        h.compression = file.u32(30);
        h.imageSize = file.u32(34);
        h.xPixelsPerMetre = file.i32(38);
        h.yPixelsPerMetre = file.i32(42);
        h.coloursUsed = file.u32(BmpColoursUsedOffset);
    }
    return h;
}

void checkFileSize(const HeaderFields &h, std::int64_t fileSize)
{
    if (h.declaredFileSize > fileSize)
        refuse(std::string("file is truncated: header gives a file size of ")
            + std::to_string(h.declaredFileSize) + " bytes, file holds "
            + std::to_string(fileSize));
}

void checkGeometry(const HeaderFields &h)
{
    if (h.planes != 1)
        refuse(std::string("bad plane count ") + std::to_string(h.planes) + " (must be 1)");
    if (h.width <= 0)
        refuse(std::string("width ") + std::to_string(h.width) + " is not positive");
    if (h.height == 0)
        refuse("height is 0");
    const std::int64_t height = std::abs(h.height);
    if (h.width > maxBmpSide || height > maxBmpSide)
        refuse(std::string("size ") + std::to_string(h.width) + " x " + std::to_string(height)
            + " exceeds " + std::to_string(maxBmpSide) + " pixels on a side");
    if (h.width * height > maxBmpArea)
        refuse(std::string("size ") + std::to_string(h.width) + " x " + std::to_string(height)
            + " exceeds " + std::to_string(maxBmpArea) + " pixels in all");
}

// Pixel density means nothing to the check, but values no writer produces mark a corrupt header.
void checkDensity(const HeaderFields &h)
{
    const auto plausible = [](std::int64_t v) { return v >= 0 && v <= maxPixelsPerMetre; };
    if (!plausible(h.xPixelsPerMetre) || !plausible(h.yPixelsPerMetre))
        refuse(std::string("implausible resolution of ") + std::to_string(h.xPixelsPerMetre) + " x "
            + std::to_string(h.yPixelsPerMetre) + " pixels per metre (corrupt header)");
}

/** Refuses a bit depth outside allowed with reason, whose %1 stands for the depth. */
void requireBitDepth(const HeaderFields &h, std::initializer_list<int> allowed, const char *reason)
{
    if (std::find(allowed.begin(), allowed.end(), h.bitsPerPixel) == allowed.end()) {
        std::string text = reason;
        text.replace(text.find("%1"), 2, std::to_string(h.bitsPerPixel));
        refuse(text);
    }
}

BmpEncoding readEncoding(const HeaderFields &h)
{
    switch (h.compression) {
    case BiRgb:
        requireBitDepth(h, { 1, 2, 4, 8, 16, 24, 32 }, "%1 bits per pixel are not supported");
        return BmpEncoding::Uncompressed;
    case BiRle8:
        requireBitDepth(h, { 8 }, "RLE8 compression needs 8 bits per pixel, not %1");
        return BmpEncoding::Rle8;
    case BiRle4:
        requireBitDepth(h, { 4 }, "RLE4 compression needs 4 bits per pixel, not %1");
        return BmpEncoding::Rle4;
    case BiBitfields:
        if (h.os2)
            refuse("OS/2 Huffman compression is not supported");
        requireBitDepth(h, { 16, 32 }, "colour masks need 16 or 32 bits per pixel, not %1");
        return BmpEncoding::Uncompressed;
    case BiJpeg:
        if (h.os2)
            refuse("OS/2 24-bit RLE compression is not supported");
        refuse("embedded JPEG data is not supported");
    case BiPng:
        refuse("embedded PNG data is not supported");
    case BiAlphaBitfields:
        requireBitDepth(h, { 16, 32 }, "colour masks need 16 or 32 bits per pixel, not %1");
        return BmpEncoding::Uncompressed;
    default:
        refuse(std::string("unknown compression type ") + std::to_string(h.compression));
    }
}

bool hasBitfields(const HeaderFields &h)
{
    return h.compression == BiBitfields || h.compression == BiAlphaBitfields;
}

/** Bytes of masks that follow a 40-byte header instead of lying inside a longer one. */
std::int64_t trailingMaskBytes(const HeaderFields &h)
{
    if (h.headerSize != 40 || !hasBitfields(h))
        return 0;
    return h.compression == BiAlphaBitfields ? 16 : 12;
}

ColourMasks defaultMasks(int bitsPerPixel)
{
    if (bitsPerPixel == 16)
        return { 0x7C00, 0x03E0, 0x001F };
    return { 0xFF0000, 0x00FF00, 0x0000FF };
}

void checkMasks(const ColourMasks &masks, int bitsPerPixel)
{
    static const char *const names[] = { "red", "green", "blue" };
    const std::uint64_t pixelBits = (std::uint64_t(1) << bitsPerPixel) - 1;
    std::uint32_t seen = 0;
    for (std::size_t i = 0; i < masks.size(); ++i) {
        const std::uint32_t mask = masks[i];
        const std::string name = names[i];
        if (mask == 0)
            refuse(std::string("the ") + name + " mask is empty");
        if (mask > pixelBits)
            refuse(std::string("the ") + name + " mask 0x" + hexText(mask) + " does not fit in "
                + std::to_string(bitsPerPixel) + " bits");
        const std::uint32_t run = mask >> std::countr_zero(mask);
        if ((run & (run + 1)) != 0)
            refuse(std::string("the ") + name + " mask 0x" + hexText(mask)
                + " is not one run of bits");
        if ((seen & mask) != 0)
            refuse(std::string("the ") + name + " mask 0x" + hexText(mask)
                + " overlaps another colour's mask");
        seen |= mask;
    }
}

ColourMasks readMasks(const ByteReader &file, const HeaderFields &h)
{
    if (h.bitsPerPixel < 16)
        return {};
    if (!hasBitfields(h))
        return defaultMasks(h.bitsPerPixel);
    file.require(maskOffset + 12, "the colour masks");
    const ColourMasks masks { file.u32(maskOffset), file.u32(maskOffset + 4),
        file.u32(maskOffset + 8) };
    checkMasks(masks, h.bitsPerPixel);
    return masks;
}

void checkPixelOffset(const HeaderFields &h, std::int64_t headersEnd, std::int64_t fileSize)
{
    if (h.pixelOffset < headersEnd)
        refuse(std::string("pixel data offset ") + std::to_string(h.pixelOffset)
            + " lies inside the headers (" + std::to_string(headersEnd) + " bytes)");
    if (h.pixelOffset > fileSize)
        refuse(std::string("pixel data offset ") + std::to_string(h.pixelOffset)
            + " lies beyond the end of the file (" + std::to_string(fileSize) + " bytes)");
}

/** Sets the palette's place and its usable colour count. */
void readPalette(const HeaderFields &h, BmpLayout &layout)
{
    if (h.bitsPerPixel > 8)
        return;
    const std::int64_t indexRange = std::int64_t(1) << h.bitsPerPixel;
    const std::int64_t room = (h.pixelOffset - layout.paletteOffset) / layout.paletteEntrySize;
    std::int64_t declared = h.coloursUsed > 0 ? h.coloursUsed : indexRange;
    // The old OS/2 header has no colour count: a shorter palette shows only in the pixel offset.
    if (h.headerSize == coreHeaderSize)
        declared = std::min(declared, room);
    if (declared > room)
        refuse(std::string("the palette of ") + std::to_string(declared)
            + " colours does not fit before the pixel data at offset "
            + std::to_string(h.pixelOffset));
    layout.paletteCount = int(std::min(declared, indexRange));
}

void readPixelData(const HeaderFields &h, std::int64_t fileSize, BmpLayout &layout)
{
    const std::int64_t present = fileSize - layout.pixelOffset;
    if (layout.encoding == BmpEncoding::Uncompressed) {
        layout.pixelBytes = layout.rowStride * layout.height;
        if (layout.pixelBytes > present)
            refuse(std::string("file is truncated: pixel data needs ")
                + std::to_string(layout.pixelBytes) + " bytes, file holds "
                + std::to_string(present));
    } else {
        if (layout.topDown)
            refuse("an RLE-compressed bitmap cannot be top-down");
        layout.pixelBytes = h.imageSize > 0 ? h.imageSize : present;
    }
    if (h.imageSize > present)
        refuse(std::string("file is truncated: header gives ") + std::to_string(h.imageSize)
            + " bytes of pixel data, file holds " + std::to_string(present));
}

} // namespace

std::string paletteIndexReason(unsigned index, int paletteCount, int y)
{
    return std::string("palette index ") + std::to_string(index) + " beyond the "
        + std::to_string(paletteCount) + "-colour palette at row " + std::to_string(y);
}

BmpLayout readBmpLayout(std::span<const std::uint8_t> head, std::int64_t fileSize)
{
    const ByteReader file(head);
    const HeaderFields h = readHeaderFields(file);
    checkFileSize(h, fileSize);
    checkGeometry(h);
    checkDensity(h);

    BmpLayout layout;
    layout.width = int(h.width);
    layout.height = int(std::abs(h.height));
    layout.topDown = h.height < 0;
    layout.bitsPerPixel = h.bitsPerPixel;
    layout.encoding = readEncoding(h);
    layout.masks = readMasks(file, h);
    layout.rowStride = bmpRowStride(h.width, h.bitsPerPixel);
    layout.paletteEntrySize = h.headerSize == coreHeaderSize ? 3 : 4;
    layout.paletteOffset = BmpFileHeaderSize + h.headerSize + trailingMaskBytes(h);
    checkPixelOffset(h, layout.paletteOffset, fileSize);
    layout.pixelOffset = h.pixelOffset;
    readPalette(h, layout);
    readPixelData(h, fileSize, layout);
    return layout;
}

} // namespace mapvet
