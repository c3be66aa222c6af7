#include "BmpTestSupport.h"
#include "bitmap/BmpImage.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>

namespace mapvet::test {

namespace {

void append16(QByteArray &out, std::uint32_t value)
{
    out.append(char(value & 0xFF));
    out.append(char((value >> 8) & 0xFF));
}

void append32(QByteArray &out, std::uint32_t value)
{
    append16(out, value & 0xFFFF);
    append16(out, value >> 16);
}

/** A colour value as stored: blue, green, red. */
void appendBgr(QByteArray &out, std::uint32_t colour)
{
    out.append(char((colour >> 16) & 0xFF));
    out.append(char((colour >> 8) & 0xFF));
    out.append(char(colour & 0xFF));
}

QByteArray packRow(const std::vector<std::uint32_t> &row, int bitsPerPixel)
{
    QByteArray out;
    std::uint32_t bitBuffer = 0;
    int bitCount = 0;
    for (const std::uint32_t value : row) {
        if (bitsPerPixel == 24) {
            appendBgr(out, value);
        } else if (bitsPerPixel == 32) {
            appendBgr(out, value);
            out.append(char(0xA5)); // the fourth byte must be ignored
        } else if (bitsPerPixel == 16) {
            append16(out, value);
        } else {
            bitBuffer = bitBuffer << bitsPerPixel | value;
            bitCount += bitsPerPixel;
            if (bitCount == 8) {
                out.append(char(bitBuffer));
                bitBuffer = 0;
                bitCount = 0;
            }
        }
    }
    if (bitCount > 0)
        out.append(char(bitBuffer << (8 - bitCount)));
    while (out.size() % 4 != 0)
        out.append('\0');
    return out;
}

} // namespace

QByteArray BmpFixture::bytes() const
{
    QByteArray data;
    if (compression == 1 || compression == 2) {
        data = rleStream;
    } else {
        std::vector<std::vector<std::uint32_t>> fileRows = pixels;
        if (height > 0)
            std::reverse(fileRows.begin(), fileRows.end());
        for (const auto &row : fileRows)
            data += packRow(row, bitsPerPixel);
    }
    const int pixelOffset = 14 + 40 + int(masks.size() + palette.size()) * 4;

    QByteArray out;
    out.append("BM");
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
    append32(out, 2835);
    append32(out, 2835);
    append32(out, std::uint32_t(palette.size()));
    append32(out, 0);
    for (const std::uint32_t mask : masks)
        append32(out, mask);
    for (const std::int32_t colour : palette) {
        appendBgr(out, std::uint32_t(colour));
        out.append('\0');
    }
    return out + data;
}

void setField32(QByteArray &bytes, int offset, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = char((value >> (8 * i)) & 0xFF);
}

QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

std::optional<QString> refusalReason(const QString &path)
{
    try {
        BmpImage::load(path);
        return std::nullopt;
    } catch (const BitmapError &error) {
        const QString message = QString::fromStdString(error.what());
        const QString prefix = "Cannot load " + QDir::toNativeSeparators(path) + ": ";
        EXPECT_TRUE(message.startsWith(prefix)) << error.what();
        return message.mid(prefix.size());
    }
}

} // namespace mapvet::test
