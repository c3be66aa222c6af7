#include "BmpLayout.h"

#include "LittleEndian.h"

#include <QString>

#include <algorithm>
#include <bit>

namespace mapvet {

namespace {

constexpr qint64 maskOffset = BmpFileHeaderSize + 40;
constexpr qint64 coreHeaderSize = 12;
constexpr qint64 maxPixelsPerMetre = 1'000'000;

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
    qint64 headerSize = 0;
    bool os2 = false;
    qint64 declaredFileSize = 0;
    qint64 pixelOffset = 0;
    qint64 width = 0;
    qint64 height = 0;
    int planes = 0;
    int bitsPerPixel = 0;
    std::uint32_t compression = BiRgb;
    qint64 imageSize = 0;
    qint64 xPixelsPerMetre = 0;
    qint64 yPixelsPerMetre = 0;
    qint64 coloursUsed = 0;
};

[[noreturn]] void refuse(const QString &reason)
{
    throw BmpFormatError(reason);
}

/** Little-endian reads; callers have checked that the bytes exist. */
class ByteReader
{
public:
    explicit ByteReader(std::span<const uchar> bytes)
        : m_bytes(bytes)
    {
    }

    qint64 size() const { return qint64(m_bytes.size()); }
    std::uint32_t u16(qint64 at) const { return readU16(pointer(at)); }
    std::uint32_t u32(qint64 at) const { return readU32(pointer(at)); }
    qint64 i32(qint64 at) const { return static_cast<std::int32_t>(u32(at)); }

    void require(qint64 bytes, const char *what) const
    {
        if (size() < bytes)
            refuse(QStringLiteral("file is truncated: %1 need %2 bytes, file holds %3")
                       .arg(QLatin1String(what))
                       .arg(bytes)
                       .arg(size()));
    }

private:
    const uchar *pointer(qint64 offset) const { return m_bytes.data() + offset; }
    std::span<const uchar> m_bytes;
};

bool isKnownHeaderSize(qint64 size)
{
    static constexpr qint64 known[] = { 12, 16, 40, 52, 56, 64, 108, 124 };
    return std::find(std::begin(known), std::end(known), size) != std::end(known);
}

HeaderFields readHeaderFields(const ByteReader &file)
{
    if (file.size() < BmpFileHeaderSize + 4 || file.u16(0) != 0x4D42)
        refuse(QStringLiteral("not a BMP file"));
    HeaderFields h;
    h.headerSize = file.u32(BmpFileHeaderSize);
    if (!isKnownHeaderSize(h.headerSize))
        refuse(QStringLiteral("unsupported header size of %1 bytes").arg(h.headerSize));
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

void checkFileSize(const HeaderFields &h, qint64 fileSize)
{
    if (h.declaredFileSize > fileSize)
        refuse(
            QStringLiteral("file is truncated: header gives a file size of %1 bytes, file holds %2")
                .arg(h.declaredFileSize)
                .arg(fileSize));
}

void checkGeometry(const HeaderFields &h)
{
    if (h.planes != 1)
        refuse(QStringLiteral("bad plane count %1 (must be 1)").arg(h.planes));
    if (h.width <= 0)
        refuse(QStringLiteral("width %1 is not positive").arg(h.width));
    if (h.height == 0)
        refuse(QStringLiteral("height is 0"));
    const qint64 height = std::abs(h.height);
    if (h.width > maxBmpSide || height > maxBmpSide)
        refuse(QStringLiteral("size %1 x %2 exceeds %3 pixels on a side")
                   .arg(h.width)
                   .arg(height)
                   .arg(maxBmpSide));
    if (h.width * height > maxBmpArea)
        refuse(QStringLiteral("size %1 x %2 exceeds %3 pixels in all")
                   .arg(h.width)
                   .arg(height)
                   .arg(maxBmpArea));
}

// Pixel density means nothing to the check, but values no writer produces mark a corrupt header.
void checkDensity(const HeaderFields &h)
{
    const auto plausible = [](qint64 v) { return v >= 0 && v <= maxPixelsPerMetre; };
    if (!plausible(h.xPixelsPerMetre) || !plausible(h.yPixelsPerMetre))
        refuse(QStringLiteral("implausible resolution of %1 x %2 pixels per metre (corrupt header)")
                   .arg(h.xPixelsPerMetre)
                   .arg(h.yPixelsPerMetre));
}

/** Refuses a bit depth outside allowed with reason, whose %1 stands for the depth. */
void requireBitDepth(const HeaderFields &h, std::initializer_list<int> allowed, const char *reason)
{
    if (std::find(allowed.begin(), allowed.end(), h.bitsPerPixel) == allowed.end())
        refuse(QString::fromLatin1(reason).arg(h.bitsPerPixel));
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
            refuse(QStringLiteral("OS/2 Huffman compression is not supported"));
        requireBitDepth(h, { 16, 32 }, "colour masks need 16 or 32 bits per pixel, not %1");
        return BmpEncoding::Uncompressed;
    case BiJpeg:
        if (h.os2)
            refuse(QStringLiteral("OS/2 24-bit RLE compression is not supported"));
        refuse(QStringLiteral("embedded JPEG data is not supported"));
    case BiPng:
        refuse(QStringLiteral("embedded PNG data is not supported"));
    case BiAlphaBitfields:
        requireBitDepth(h, { 16, 32 }, "colour masks need 16 or 32 bits per pixel, not %1");
        return BmpEncoding::Uncompressed;
    default:
        refuse(QStringLiteral("unknown compression type %1").arg(h.compression));
    }
}

bool hasBitfields(const HeaderFields &h)
{
    return h.compression == BiBitfields || h.compression == BiAlphaBitfields;
}

/** Bytes of masks that follow a 40-byte header instead of lying inside a longer one. */
qint64 trailingMaskBytes(const HeaderFields &h)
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
        const QString name = QLatin1String(names[i]);
        if (mask == 0)
            refuse(QStringLiteral("the %1 mask is empty").arg(name));
        if (mask > pixelBits)
            refuse(QStringLiteral("the %1 mask 0x%2 does not fit in %3 bits")
                       .arg(name)
                       .arg(mask, 0, 16)
                       .arg(bitsPerPixel));
        const std::uint32_t run = mask >> std::countr_zero(mask);
        if ((run & (run + 1)) != 0)
            refuse(QStringLiteral("the %1 mask 0x%2 is not one run of bits")
                       .arg(name)
                       .arg(mask, 0, 16));
        if ((seen & mask) != 0)
            refuse(QStringLiteral("the %1 mask 0x%2 overlaps another colour's mask")
                       .arg(name)
                       .arg(mask, 0, 16));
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

void checkPixelOffset(const HeaderFields &h, qint64 headersEnd, qint64 fileSize)
{
    if (h.pixelOffset < headersEnd)
        refuse(QStringLiteral("pixel data offset %1 lies inside the headers (%2 bytes)")
                   .arg(h.pixelOffset)
                   .arg(headersEnd));
    if (h.pixelOffset > fileSize)
        refuse(QStringLiteral("pixel data offset %1 lies beyond the end of the file (%2 bytes)")
                   .arg(h.pixelOffset)
                   .arg(fileSize));
}

/** Sets the palette's place and its usable colour count. */
void readPalette(const HeaderFields &h, BmpLayout &layout)
{
    if (h.bitsPerPixel > 8)
        return;
    const qint64 indexRange = qint64(1) << h.bitsPerPixel;
    const qint64 room = (h.pixelOffset - layout.paletteOffset) / layout.paletteEntrySize;
    qint64 declared = h.coloursUsed > 0 ? h.coloursUsed : indexRange;
    // The old OS/2 header has no colour count: a shorter palette shows only in the pixel offset.
    if (h.headerSize == coreHeaderSize)
        declared = std::min(declared, room);
    if (declared > room)
        refuse(QStringLiteral(
            "the palette of %1 colours does not fit before the pixel data at offset %2")
                   .arg(declared)
                   .arg(h.pixelOffset));
    layout.paletteCount = int(std::min(declared, indexRange));
}

void readPixelData(const HeaderFields &h, qint64 fileSize, BmpLayout &layout)
{
    const qint64 present = fileSize - layout.pixelOffset;
    if (layout.encoding == BmpEncoding::Uncompressed) {
        layout.pixelBytes = layout.rowStride * layout.height;
        if (layout.pixelBytes > present)
            refuse(QStringLiteral("file is truncated: pixel data needs %1 bytes, file holds %2")
                       .arg(layout.pixelBytes)
                       .arg(present));
    } else {
        if (layout.topDown)
            refuse(QStringLiteral("an RLE-compressed bitmap cannot be top-down"));
        layout.pixelBytes = h.imageSize > 0 ? h.imageSize : present;
    }
    if (h.imageSize > present)
        refuse(
            QStringLiteral("file is truncated: header gives %1 bytes of pixel data, file holds %2")
                .arg(h.imageSize)
                .arg(present));
}

} // namespace

QString paletteIndexReason(unsigned index, int paletteCount, int y)
{
    return QStringLiteral("palette index %1 beyond the %2-colour palette at row %3")
        .arg(index)
        .arg(paletteCount)
        .arg(y);
}

BmpLayout readBmpLayout(std::span<const uchar> head, qint64 fileSize)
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
