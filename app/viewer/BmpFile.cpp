/*
 * Reads the pixel format from the first bytes of a BMP file and writes a QImage as an uncompressed
 * BMP. writeBmp first settles the format it can really write from the image. It then builds the
 * file and info headers, colour masks and palette for that format. Finally it packs each image row
 * into a zeroed, 4-byte-padded buffer and writes the rows from the bottom up.
 */
#include "viewer/BmpFile.h"

#include <QByteArray>
#include <QIODevice>
#include <QImage>

#include <cstdint>
#include <cstring>

namespace mapvet {

namespace {

constexpr int FileHeaderSize = 14;
constexpr int InfoHeaderSize = 40;
constexpr int CoreHeaderSize = 12;
constexpr std::uint32_t PixelsPerMetre = 2835; // 72 dpi
constexpr std::uint32_t NoCompression = 0;
constexpr std::uint32_t BitFields = 3;
constexpr std::uint32_t Green6Mask = 0x07E0;
constexpr int MaskBytes = 12;

// Reads size bytes from offset, least significant first: bytes 28 00 00 00 give 40.
std::uint32_t readLittleEndian(QByteArrayView bytes, int offset, int size)
{
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | static_cast<std::uint8_t>(bytes[offset + i]);
    return value;
}

void appendLittleEndian(QByteArray &out, std::uint32_t value, int size)
{
    for (int i = 0; i < size; ++i)
        out.append(static_cast<char>((value >> (8 * i)) & 0xFFu));
}

// Rows are padded to a multiple of 4 bytes: 3 pixels at 24 bits take 72 bits, and (72 + 31) / 32 *
// 4 = 12 bytes.
int rowBytes(int width, int bitsPerPixel)
{
    return static_cast<int>((static_cast<qint64>(width) * bitsPerPixel + 31) / 32 * 4);
}

// Only 1 or 4 bits are kept, and only if the colour table fits; every other case writes 8 bits.
int indexedBitsFor(const QImage &image, int bitsPerPixel)
{
    const bool fits
        = (bitsPerPixel == 1 || bitsPerPixel == 4) && image.colorCount() <= (1 << bitsPerPixel);
    return fits ? bitsPerPixel : 8;
}

int colourBitsFor(int bitsPerPixel)
{
    return bitsPerPixel == 16 || bitsPerPixel == 32 ? bitsPerPixel : 24;
}

/** The format writeBmp really writes image in when asked for format. */
BmpPixelFormat writtenFormat(const QImage &image, BmpPixelFormat format)
{
    if (image.format() == QImage::Format_Indexed8)
        return { indexedBitsFor(image, format.bitsPerPixel), false };
    const int bits = colourBitsFor(format.bitsPerPixel);
    return { bits, bits == 16 && format.green6 };
}

QByteArray headers(const QImage &image, BmpPixelFormat format, int paletteSize)
{
    const int bitsPerPixel = format.bitsPerPixel;
    const int masksSize = format.green6 ? MaskBytes : 0;
    // Example: 8 bits with 256 colours puts the pixels at 14 + 40 + 0 + 1024 = 1078.
    const int dataOffset = FileHeaderSize + InfoHeaderSize + masksSize + 4 * paletteSize;
    const qint64 imageSize
        = static_cast<qint64>(rowBytes(image.width(), bitsPerPixel)) * image.height();
    QByteArray out;
    out.append("BM");
    appendLittleEndian(out, static_cast<std::uint32_t>(dataOffset + imageSize), 4);
    appendLittleEndian(out, 0, 4);
    appendLittleEndian(out, static_cast<std::uint32_t>(dataOffset), 4);
    appendLittleEndian(out, InfoHeaderSize, 4);
    appendLittleEndian(out, static_cast<std::uint32_t>(image.width()), 4);
    appendLittleEndian(out, static_cast<std::uint32_t>(image.height()), 4);
    appendLittleEndian(out, 1, 2);
    appendLittleEndian(out, static_cast<std::uint32_t>(bitsPerPixel), 2);
    // 5-5-5 needs no masks, as it is the default layout of 16-bit pixels; 5-6-5 needs BITFIELDS
    // and the masks below.
    appendLittleEndian(out, format.green6 ? BitFields : NoCompression, 4);
    appendLittleEndian(out, static_cast<std::uint32_t>(imageSize), 4);
    appendLittleEndian(out, PixelsPerMetre, 4);
    appendLittleEndian(out, PixelsPerMetre, 4);
    // Colours used equals the palette size; zero important colours means all are important.
    appendLittleEndian(out, static_cast<std::uint32_t>(paletteSize), 4);
    appendLittleEndian(out, 0, 4);
    if (format.green6) {
        appendLittleEndian(out, 0xF800, 4);
        appendLittleEndian(out, Green6Mask, 4);
        appendLittleEndian(out, 0x001F, 4);
    }
    for (int i = 0; i < paletteSize; ++i) {
        const QRgb colour = image.color(i);
        // Palette entries are stored as blue, green, red and a zero byte.
        const char entry[4] = { static_cast<char>(qBlue(colour)), static_cast<char>(qGreen(colour)),
            static_cast<char>(qRed(colour)), 0 };
        out.append(entry, 4);
    }
    return out;
}

void packIndexedRow(const uchar *indices, int width, int bitsPerPixel, uchar *row)
{
    if (bitsPerPixel == 8) {
        std::memcpy(row, indices, static_cast<std::size_t>(width));
        return;
    }
    const int perByte = 8 / bitsPerPixel;
    const uint mask = (1u << bitsPerPixel) - 1;
    for (int x = 0; x < width; ++x) {
        // Pixels fill each byte from its high bits: at 4 bits, x = 1 has shift 8 - 4 * 2 = 0,
        // which is the low nibble of byte 0.
        const int shift = 8 - bitsPerPixel * (x % perByte + 1);
        // The byte is ORed into, so the row must be zeroed beforehand.
        row[x / perByte] = static_cast<uchar>(row[x / perByte] | ((indices[x] & mask) << shift));
    }
}

uint packed16(QRgb colour, bool green6)
{
    // Components keep their top bits: full red and green with no blue pack to 0xFFE0 in 5-6-5 and
    // to 0x7FE0 in 5-5-5.
    const uint green
        = green6 ? static_cast<uint>(qGreen(colour)) >> 2 : static_cast<uint>(qGreen(colour)) >> 3;
    const int greenBits = green6 ? 6 : 5;
    return ((static_cast<uint>(qRed(colour)) >> 3) << (5 + greenBits)) | (green << 5)
        | (static_cast<uint>(qBlue(colour)) >> 3);
}

void packColourRow(const QRgb *pixels, int width, BmpPixelFormat format, uchar *row)
{
    const int bitsPerPixel = format.bitsPerPixel;
    for (int x = 0; x < width; ++x) {
        const QRgb colour = pixels[x];
        if (bitsPerPixel == 16) {
            const uint packed = packed16(colour, format.green6);
            // 16-bit pixels are stored low byte first.
            row[2 * x] = static_cast<uchar>(packed & 0xFFu);
            row[2 * x + 1] = static_cast<uchar>(packed >> 8);
            continue;
        }
        uchar *out = row + x * (bitsPerPixel / 8);
        out[0] = static_cast<uchar>(qBlue(colour));
        out[1] = static_cast<uchar>(qGreen(colour));
        out[2] = static_cast<uchar>(qRed(colour));
        if (bitsPerPixel == 32)
            out[3] = static_cast<uchar>(qAlpha(colour));
    }
}

} // namespace

BmpPixelFormat bmpPixelFormat(QByteArrayView header)
{
    constexpr int BitsOffset = 28;
    constexpr int CompressionOffset = 30;
    constexpr int GreenMaskOffset = 58;
    // Bytes that are too short or lack the BM signature read as no BMP.
    if (header.size() < CompressionOffset || header[0] != 'B' || header[1] != 'M')
        return {};
    const std::uint32_t infoSize = readLittleEndian(header, FileHeaderSize, 4);
    // An old 12-byte core header keeps its bit count at offset 24 and has no masks.
    if (infoSize == CoreHeaderSize)
        return { static_cast<int>(readLittleEndian(header, 24, 2)), false };
    const int bits = static_cast<int>(readLittleEndian(header, BitsOffset, 2));
    // Any other 16-bit file reads as 5-5-5.
    const bool green6 = bits == 16 && header.size() >= GreenMaskOffset + 4
        && readLittleEndian(header, CompressionOffset, 4) == BitFields
        && readLittleEndian(header, GreenMaskOffset, 4) == Green6Mask;
    return { bits, green6 };
}

bool writeBmp(const QImage &image, BmpPixelFormat format, QIODevice &device)
{
    const bool indexed = image.format() == QImage::Format_Indexed8;
    const BmpPixelFormat written = writtenFormat(image, format);
    const int bits = written.bitsPerPixel;
    const QByteArray head = headers(image, written, indexed ? image.colorCount() : 0);
    // A short write stops at once; whatever was already written stays on the device.
    if (device.write(head) != head.size())
        return false;
    QByteArray row(rowBytes(image.width(), bits), '\0');
    auto *rowData = reinterpret_cast<uchar *>(row.data());
    // BMP rows run bottom-up, so the last image row goes first.
    for (int y = image.height() - 1; y >= 0; --y) {
        // Cleared for each row because packing ORs into it and the padding must stay zero.
        row.fill('\0');
        if (indexed)
            packIndexedRow(image.constScanLine(y), image.width(), bits, rowData);
        else
            packColourRow(reinterpret_cast<const QRgb *>(image.constScanLine(y)), image.width(),
                written, rowData);
        if (device.write(row) != row.size())
            return false;
    }
    return true;
}

} // namespace mapvet
