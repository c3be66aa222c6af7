/*
 * Turns the first bytes of a BMP file and the file's real size into a BmpLayout, refusing with a
 * BmpFormatError anything it cannot read exactly. readBmpLayout reads the header fields into
 * HeaderFields, widened to 64 bits. It checks file size, geometry and density, then derives
 * encoding, masks, row stride, palette place and pixel extent in that order. Later steps use
 * layout fields set by earlier ones: paletteOffset before checkPixelOffset and readPalette,
 * encoding and rowStride before readPixelData. Only readHeaderFields and readMasks read bytes,
 * through ByteReader, each after checking that the head holds them.
 */
#include "BmpLayout.h"

#include "LittleEndian.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <string>
#include <utility>
#include <vector>

namespace mapvet {

namespace {

// Masks come right after the 14-byte file header and 40 bytes of info header, at 54, whether they
// trail a 40-byte header or lie inside a longer one.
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
    // Set for header sizes 12, 16 and 64; under these, compression codes 3 and 4 get their own
    // refusals.
    bool os2 = false;
    std::int64_t declaredFileSize = 0;
    std::int64_t pixelOffset = 0;
    std::int64_t width = 0;
    std::int64_t height = 0;
    int planes = 0;
    int bitsPerPixel = 0;
    std::uint32_t compression = BiRgb;
    // 0 when the header leaves it unset; for RLE a positive value becomes pixelBytes.
    std::int64_t imageSize = 0;
    std::int64_t xPixelsPerMetre = 0;
    std::int64_t yPixelsPerMetre = 0;
    // 0 stands for the full index range of the bit depth.
    std::int64_t coloursUsed = 0;
};

[[noreturn]] void refuse(MessageKind kind, std::vector<std::string> arguments = {})
{
    throw BmpFormatError({ kind, std::move(arguments), {} });
}

/** A mask's digits in lower-case hexadecimal, without leading zeros. */
std::string hexText(std::uint32_t value)
{
    // Eight hexadecimal digits hold any 32-bit value, so to_chars always fits; 0xF800 gives
    // "f800".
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
    // Reinterprets the stored bits as signed, so a height stored as 0xFFFFFF9C reads as -100, a
    // top-down bitmap.
    std::int64_t i32(std::int64_t at) const { return static_cast<std::int32_t>(u32(at)); }

    /** Refuses with kind, a truncation's message, when the file holds fewer than bytes. */
    void require(std::int64_t bytes, MessageKind kind) const
    {
        // The message's arguments are the bytes needed, then the bytes the head holds.
        if (size() < bytes)
            refuse(kind, { std::to_string(bytes), std::to_string(size()) });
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
    // Needs the file header plus the 4-byte header size field, 18 bytes, before anything else is
    // read; the first two bytes are the signature.
    if (file.size() < BmpFileHeaderSize + 4 || file.u16(0) != 0x4D42)
        refuse(MessageKind::NotBmpFile);
    HeaderFields h;
    h.headerSize = file.u32(BmpFileHeaderSize);
    if (!isKnownHeaderSize(h.headerSize))
        refuse(MessageKind::UnsupportedHeaderSize, { std::to_string(h.headerSize) });
    // Every known header size is at most 124 bytes, so the whole header must lie in the head
    // before its fields are read.
    file.require(BmpFileHeaderSize + h.headerSize, MessageKind::HeadersTruncated);
    h.declaredFileSize = file.u32(2);
    h.pixelOffset = file.u32(10);
    h.os2 = h.headerSize == 12 || h.headerSize == 16 || h.headerSize == 64;
    // The core header has 16-bit unsigned sides and no compression or density fields, which keep
    // their defaults (BiRgb, 0).
    if (h.headerSize == coreHeaderSize) {
        h.width = file.u16(18);
        h.height = file.u16(20);
        h.planes = int(file.u16(22));
        h.bitsPerPixel = int(file.u16(24));
        return h;
    }
    // A 16-byte header ends at offset 30, just after bitsPerPixel, so the fields from 30 on are
    // read only for headers of 40 bytes or more.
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
    // A declared size below the real one is accepted (trailing bytes); only a file shorter than
    // declared is refused.
    if (h.declaredFileSize > fileSize)
        refuse(MessageKind::FileSizeTruncated,
            { std::to_string(h.declaredFileSize), std::to_string(fileSize) });
}

void checkGeometry(const HeaderFields &h)
{
    if (h.planes != 1)
        refuse(MessageKind::BadPlaneCount, { std::to_string(h.planes) });
    if (h.width <= 0)
        refuse(MessageKind::WidthNotPositive, { std::to_string(h.width) });
    if (h.height == 0)
        refuse(MessageKind::HeightZero);
    // A negative height marks a top-down bitmap; the magnitude is taken only after zero is ruled
    // out, and fits in 64 bits even for INT32_MIN.
    const std::int64_t height = std::abs(h.height);
    if (h.width > maxBmpSide || height > maxBmpSide)
        refuse(MessageKind::SideTooLarge,
            { std::to_string(h.width), std::to_string(height), std::to_string(maxBmpSide) });
    // Both sides are at most 65536, so the product cannot overflow: 16384 × 16384 = 2^28 passes,
    // 16385 × 16384 is refused.
    if (h.width * height > maxBmpArea)
        refuse(MessageKind::AreaTooLarge,
            { std::to_string(h.width), std::to_string(height), std::to_string(maxBmpArea) });
}

// Pixel density means nothing to the check, but values no writer produces mark a corrupt header.
void checkDensity(const HeaderFields &h)
{
    const auto plausible = [](std::int64_t v) { return v >= 0 && v <= maxPixelsPerMetre; };
    if (!plausible(h.xPixelsPerMetre) || !plausible(h.yPixelsPerMetre))
        refuse(MessageKind::ImplausibleResolution,
            { std::to_string(h.xPixelsPerMetre), std::to_string(h.yPixelsPerMetre) });
}

/** Refuses a bit depth outside allowed with reason, a message whose argument is the depth. */
void requireBitDepth(const HeaderFields &h, std::initializer_list<int> allowed, MessageKind reason)
{
    if (std::find(allowed.begin(), allowed.end(), h.bitsPerPixel) == allowed.end())
        refuse(reason, { std::to_string(h.bitsPerPixel) });
}

BmpEncoding readEncoding(const HeaderFields &h)
{
    // Every case either returns or calls the noreturn refuse, so none falls through to the next.
    switch (h.compression) {
    case BiRgb:
        requireBitDepth(h, { 1, 2, 4, 8, 16, 24, 32 }, MessageKind::UnsupportedBitDepth);
        return BmpEncoding::Uncompressed;
    case BiRle8:
        requireBitDepth(h, { 8 }, MessageKind::Rle8BitDepth);
        return BmpEncoding::Rle8;
    case BiRle4:
        requireBitDepth(h, { 4 }, MessageKind::Rle4BitDepth);
        return BmpEncoding::Rle4;
    case BiBitfields:
        if (h.os2)
            refuse(MessageKind::Os2HuffmanUnsupported);
        requireBitDepth(h, { 16, 32 }, MessageKind::MaskBitDepth);
        return BmpEncoding::Uncompressed;
    case BiJpeg:
        if (h.os2)
            refuse(MessageKind::Os2Rle24Unsupported);
        refuse(MessageKind::JpegUnsupported);
    case BiPng:
        refuse(MessageKind::PngUnsupported);
    // Only the red, green and blue masks are read and checked; the alpha mask is not.
    case BiAlphaBitfields:
        requireBitDepth(h, { 16, 32 }, MessageKind::MaskBitDepth);
        return BmpEncoding::Uncompressed;
    default:
        refuse(MessageKind::UnknownCompression, { std::to_string(h.compression) });
    }
}

bool hasBitfields(const HeaderFields &h)
{
    return h.compression == BiBitfields || h.compression == BiAlphaBitfields;
}

/** Bytes of masks that follow a 40-byte header instead of lying inside a longer one. */
std::int64_t trailingMaskBytes(const HeaderFields &h)
{
    // Headers longer than 40 bytes hold the masks themselves, so only a 40-byte header with
    // bitfields has them after it, moving the palette's start.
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
    static constexpr MessageKind names[]
        = { MessageKind::RedMask, MessageKind::GreenMask, MessageKind::BlueMask };
    // Computed in 64 bits so that a depth of 32 shifts by 32 safely, giving 0xFFFFFFFF.
    const std::uint64_t pixelBits = (std::uint64_t(1) << bitsPerPixel) - 1;
    std::uint32_t seen = 0;
    for (std::size_t i = 0; i < masks.size(); ++i) {
        const std::uint32_t mask = masks[i];
        // Each message names the mask's colour by a message of its own, after its arguments.
        const auto refuseMask = [name = Message { names[i], {}, {} }](
                                    MessageKind kind, std::vector<std::string> arguments) {
            throw BmpFormatError(messageBecause(kind, std::move(arguments), name));
        };
        if (mask == 0)
            refuseMask(MessageKind::MaskEmpty, {});
        if (mask > pixelBits)
            refuseMask(MessageKind::MaskTooWide, { hexText(mask), std::to_string(bitsPerPixel) });
        // The mask is non-zero here, so countr_zero is below 32. Shifting out trailing zeros
        // leaves 2^k - 1 for one contiguous run: 0x07E0 gives 0x3F, and 0x3F & 0x40 is 0; 0x0500
        // gives 5, and 5 & 6 is 4, refused.
        const std::uint32_t run = mask >> std::countr_zero(mask);
        if ((run & (run + 1)) != 0)
            refuseMask(MessageKind::MaskNotOneRun, { hexText(mask) });
        // seen holds the bits of the masks checked before this one, so overlap is caught whichever
        // order the colours share bits in.
        if ((seen & mask) != 0)
            refuseMask(MessageKind::MaskOverlaps, { hexText(mask) });
        seen |= mask;
    }
}

ColourMasks readMasks(const ByteReader &file, const HeaderFields &h)
{
    // Below 16 bits the masks go unused and stay all zero.
    if (h.bitsPerPixel < 16)
        return {};
    if (!hasBitfields(h))
        return defaultMasks(h.bitsPerPixel);
    file.require(maskOffset + 12, MessageKind::MasksTruncated);
    const ColourMasks masks { file.u32(maskOffset), file.u32(maskOffset + 4),
        file.u32(maskOffset + 8) };
    checkMasks(masks, h.bitsPerPixel);
    return masks;
}

void checkPixelOffset(const HeaderFields &h, std::int64_t headersEnd, std::int64_t fileSize)
{
    // headersEnd is the palette's offset, so pixels may start neither inside the headers nor
    // inside trailing masks.
    if (h.pixelOffset < headersEnd)
        refuse(MessageKind::PixelOffsetInsideHeaders,
            { std::to_string(h.pixelOffset), std::to_string(headersEnd) });
    if (h.pixelOffset > fileSize)
        refuse(MessageKind::PixelOffsetBeyondEnd,
            { std::to_string(h.pixelOffset), std::to_string(fileSize) });
}

/** Sets the palette's place and its usable colour count. */
void readPalette(const HeaderFields &h, BmpLayout &layout)
{
    if (h.bitsPerPixel > 8)
        return;
    const std::int64_t indexRange = std::int64_t(1) << h.bitsPerPixel;
    // Whole entries between the palette's start and the pixels: 8-bit, 40-byte header, pixelOffset
    // 1078 gives (1078 - 54) / 4 = 256. checkPixelOffset has made this non-negative.
    const std::int64_t room = (h.pixelOffset - layout.paletteOffset) / layout.paletteEntrySize;
    std::int64_t declared = h.coloursUsed > 0 ? h.coloursUsed : indexRange;
    // The old OS/2 header has no colour count: a shorter palette shows only in the pixel offset.
    if (h.headerSize == coreHeaderSize)
        declared = std::min(declared, room);
    if (declared > room)
        refuse(MessageKind::PaletteDoesNotFit,
            { std::to_string(declared), std::to_string(h.pixelOffset) });
    // A colour count above the index range is accepted when it fits, but only indexRange colours
    // are usable.
    layout.paletteCount = int(std::min(declared, indexRange));
}

void readPixelData(const HeaderFields &h, std::int64_t fileSize, BmpLayout &layout)
{
    // Never negative: checkPixelOffset ensured pixelOffset <= fileSize.
    const std::int64_t present = fileSize - layout.pixelOffset;
    if (layout.encoding == BmpEncoding::Uncompressed) {
        // Width 3 at 24 bits gives a stride of (72 + 31) / 32 × 4 = 12, so two rows take 24 bytes.
        layout.pixelBytes = layout.rowStride * layout.height;
        if (layout.pixelBytes > present)
            refuse(MessageKind::PixelDataTruncated,
                { std::to_string(layout.pixelBytes), std::to_string(present) });
    } else {
        if (layout.topDown)
            refuse(MessageKind::RleTopDown);
        // Without imageSize the RLE stream is taken to run to the file's end; the check below
        // keeps pixelOffset + pixelBytes within the file.
        layout.pixelBytes = h.imageSize > 0 ? h.imageSize : present;
    }
    // Checked for every encoding, so an uncompressed file whose header overstates its image size
    // is refused too.
    if (h.imageSize > present)
        refuse(MessageKind::ImageSizeTruncated,
            { std::to_string(h.imageSize), std::to_string(present) });
}

} // namespace

Message paletteIndexReason(unsigned index, int paletteCount, int y)
{
    return { MessageKind::PaletteIndexBeyond,
        { std::to_string(index), std::to_string(paletteCount), std::to_string(y) }, {} };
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
    // Encoding comes before masks, so a depth that does not suit the compression is refused before
    // any mask is read.
    layout.encoding = readEncoding(h);
    layout.masks = readMasks(file, h);
    layout.rowStride = bmpRowStride(h.width, h.bitsPerPixel);
    layout.paletteEntrySize = h.headerSize == coreHeaderSize ? 3 : 4;
    layout.paletteOffset = BmpFileHeaderSize + h.headerSize + trailingMaskBytes(h);
    // Must precede readPalette, whose room computation relies on the pixels starting at or after
    // the palette.
    checkPixelOffset(h, layout.paletteOffset, fileSize);
    layout.pixelOffset = h.pixelOffset;
    readPalette(h, layout);
    readPixelData(h, fileSize, layout);
    return layout;
}

} // namespace mapvet
