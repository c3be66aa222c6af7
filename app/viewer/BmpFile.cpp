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

int rowBytes(int width, int bitsPerPixel)
{
    return static_cast<int>((static_cast<qint64>(width) * bitsPerPixel + 31) / 32 * 4);
}

int indexedBitsFor(const QImage &image, int bitsPerPixel)
{
    const bool fits = (bitsPerPixel == 1 || bitsPerPixel == 4) && image.colorCount() <= (1 << bitsPerPixel);
    return fits ? bitsPerPixel : 8;
}

int colourBitsFor(int bitsPerPixel)
{
    return bitsPerPixel == 16 || bitsPerPixel == 32 ? bitsPerPixel : 24;
}

QByteArray headers(const QImage &image, int bitsPerPixel, int paletteSize)
{
    const int dataOffset = FileHeaderSize + InfoHeaderSize + 4 * paletteSize;
    const qint64 imageSize = static_cast<qint64>(rowBytes(image.width(), bitsPerPixel)) * image.height();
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
    appendLittleEndian(out, 0, 4); // no compression
    appendLittleEndian(out, static_cast<std::uint32_t>(imageSize), 4);
    appendLittleEndian(out, PixelsPerMetre, 4);
    appendLittleEndian(out, PixelsPerMetre, 4);
    appendLittleEndian(out, static_cast<std::uint32_t>(paletteSize), 4);
    appendLittleEndian(out, 0, 4);
    for (int i = 0; i < paletteSize; ++i) {
        const QRgb colour = image.color(i);
        const char entry[4] = {static_cast<char>(qBlue(colour)), static_cast<char>(qGreen(colour)),
                               static_cast<char>(qRed(colour)), 0};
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

void packColourRow(const QRgb *pixels, int width, int bitsPerPixel, uchar *row)
{
    for (int x = 0; x < width; ++x) {
        const QRgb colour = pixels[x];
        if (bitsPerPixel == 16) {
            const uint packed = ((qRed(colour) >> 3) << 10) | ((qGreen(colour) >> 3) << 5) | (qBlue(colour) >> 3);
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

int bmpBitsPerPixel(QByteArrayView header)
{
    if (header.size() < BmpHeaderPeekSize || header[0] != 'B' || header[1] != 'M')
        return 0;
    const std::uint32_t infoSize = readLittleEndian(header, FileHeaderSize, 4);
    const int bitsOffset = infoSize == CoreHeaderSize ? 24 : 28;
    return static_cast<int>(readLittleEndian(header, bitsOffset, 2));
}

bool writeBmp(const QImage &image, int bitsPerPixel, QIODevice &device)
{
    const bool indexed = image.format() == QImage::Format_Indexed8;
    const int bits = indexed ? indexedBitsFor(image, bitsPerPixel) : colourBitsFor(bitsPerPixel);
    const QByteArray head = headers(image, bits, indexed ? image.colorCount() : 0);
    if (device.write(head) != head.size())
        return false;
    QByteArray row(rowBytes(image.width(), bits), '\0');
    auto *rowData = reinterpret_cast<uchar *>(row.data());
    for (int y = image.height() - 1; y >= 0; --y) {
        row.fill('\0');
        if (indexed)
            packIndexedRow(image.constScanLine(y), image.width(), bits, rowData);
        else
            packColourRow(reinterpret_cast<const QRgb *>(image.constScanLine(y)), image.width(), bits, rowData);
        if (device.write(row) != row.size())
            return false;
    }
    return true;
}

} // namespace mapvet
