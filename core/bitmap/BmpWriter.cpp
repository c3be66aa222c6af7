#include "bitmap/BmpWriter.h"

#include "bitmap/BmpLayout.h"
#include "bitmap/LittleEndian.h"
#include "files/ReplacingFile.h"
#include "support/PathText.h"

#include <QByteArray>
#include <QImage>

#include <cstdint>
#include <cstring>
#include <string>

namespace mapvet {

namespace {

constexpr int InfoHeaderSize = 40;
constexpr std::uint32_t PixelsPerMetre = 2835; // 72 dpi
constexpr std::uint32_t NoCompression = 0;
constexpr std::uint32_t BitFields = 3;
constexpr std::uint32_t Green6Mask = 0x07E0;
constexpr int MaskBytes = 12;
/** Rows are handed to the file in chunks of about this size. */
constexpr std::size_t ChunkBytes = 1 << 20;

void appendLittleEndian(QByteArray &out, std::uint32_t value, int size)
{
    uchar bytes[4];
    writeU32(bytes, value);
    out.append(reinterpret_cast<const char *>(bytes), size);
}

int rowBytes(int width, int bitsPerPixel)
{
    return static_cast<int>(bmpRowStride(width, bitsPerPixel));
}

int indexedBitsFor(const QImage &image, int bitsPerPixel)
{
    const bool fits = (bitsPerPixel == 1 || bitsPerPixel == 2 || bitsPerPixel == 4)
        && image.colorCount() <= (1 << bitsPerPixel);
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
    const int dataOffset = int(BmpFileHeaderSize) + InfoHeaderSize + masksSize + 4 * paletteSize;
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
    for (int i = 0; i < paletteSize; ++i) {
        const QRgb colour = image.color(i);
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
        const int shift = 8 - bitsPerPixel * (x % perByte + 1);
        row[x / perByte] = static_cast<uchar>(row[x / perByte] | ((indices[x] & mask) << shift));
    }
}

uint packed16(QRgb colour, bool green6)
{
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

void writeBmp(const QImage &image, BmpPixelFormat format, const QString &path)
{
    const bool indexed = image.format() == QImage::Format_Indexed8;
    const BmpPixelFormat written = writtenFormat(image, format);
    const int bits = written.bitsPerPixel;
    ReplacingFile file(pathFromText(path));
    file.open();
    const QByteArray head = headers(image, written, indexed ? image.colorCount() : 0);
    std::string chunk(head.constData(), std::size_t(head.size()));
    const auto rowSize = std::size_t(rowBytes(image.width(), bits));
    chunk.reserve(ChunkBytes + rowSize);
    for (int y = image.height() - 1; y >= 0; --y) {
        const std::size_t start = chunk.size();
        chunk.resize(start + rowSize, '\0');
        auto *row = reinterpret_cast<uchar *>(chunk.data() + start);
        if (indexed)
            packIndexedRow(image.constScanLine(y), image.width(), bits, row);
        else
            packColourRow(reinterpret_cast<const QRgb *>(image.constScanLine(y)), image.width(),
                written, row);
        if (chunk.size() >= ChunkBytes) {
            file.write(chunk);
            chunk.clear();
        }
    }
    file.write(chunk);
    file.commit();
}

} // namespace mapvet
