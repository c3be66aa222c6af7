#include "BmpImage.h"

#include "BmpFileBytes.h"
#include "BmpLayout.h"
#include "BmpRle.h"
#include "BmpRowDecoder.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <new>
#include <optional>

namespace mapvet {

namespace {

BmpPixelFormat pixelFormatOf(const BmpLayout &layout)
{
    constexpr ColourMasks masks565 { 0xF800, 0x07E0, 0x001F };
    return { layout.bitsPerPixel, layout.bitsPerPixel == 16 && layout.masks == masks565 };
}

} // namespace

/** The file's bytes in memory (or the decoded indices) and how to find and convert a row. */
class BmpImage::Data
{
public:
    // The bytes the layout needs are read into memory: another program that shortens the file
    // while the check runs cannot pull the rows from under the scan, as it could from a
    // mapping. The headers come first, from a small piece, so that a large file that is no
    // bitmap, or a bitmap with a large trailing part, is not read beyond what it shows.
    void open(const QString &path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
            throw BmpFormatError(file.errorString());
        const qint64 size = file.size();
        if (size == 0)
            throw BmpFormatError(QStringLiteral("not a BMP file (the file is empty)"));
        const qint64 headSize = std::min(size, HeadBytes);
        contents = readBmpFileBytes(file, headSize);
        layout = readBmpLayout(std::span<const uchar>(contents.get(), std::size_t(headSize)), size);
        const qint64 needed = layout.pixelOffset + layout.pixelBytes;
        if (needed > headSize) {
            if (!file.seek(0))
                throw BmpFormatError(file.errorString());
            contents = readBmpFileBytes(file, needed);
        }
        bytes = std::span<const uchar>(contents.get(), std::size_t(std::max(needed, headSize)));
    }

    void readPixels()
    {
        width = layout.width;
        height = layout.height;
        pixelFormat = pixelFormatOf(layout);
        decoder.emplace(layout, bytes);
        if (layout.encoding == BmpEncoding::Uncompressed)
            useFileRows();
        else
            useDecodedRows();
    }

    const uchar *row(int y) const { return topRow + qint64(y) * rowStep; }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }

    int width = 0;
    int height = 0;
    bool direct = false;
    BmpPixelFormat pixelFormat;
    std::optional<BmpRowDecoder> decoder;

private:
    /** Enough for every header, the colour masks and a full palette. */
    static constexpr qint64 HeadBytes = 4096;

    void useFileRows()
    {
        const uchar *pixels = bytes.data() + layout.pixelOffset;
        rowStep = layout.topDown ? layout.rowStride : -layout.rowStride;
        topRow = layout.topDown ? pixels : pixels + (layout.height - 1) * layout.rowStride;
        direct = true;
        if (layout.bitsPerPixel <= 8 && layout.paletteCount < (1 << layout.bitsPerPixel))
            checkPaletteIndices();
    }

    // A short palette leaves some indices without a colour: find any such pixel now, so that
    // reading rows later needs no check.
    void checkPaletteIndices() const
    {
        for (int y = 0; y < height; ++y) {
            if (const auto index = decoder->indexBeyondPalette(row(y), width))
                throw BmpFormatError(paletteIndexReason(*index, decoder->paletteCount(), y));
        }
    }

    void useDecodedRows()
    {
        decoded = decodeBmpRle(layout, bytes);
        topRow = decoded.data();
        rowStep = layout.width;
        contents.reset();
        bytes = {};
    }

    BmpLayout layout;
    BmpFileBytes contents;
    std::span<const uchar> bytes;
    std::vector<uchar> decoded;
    const uchar *topRow = nullptr;
    qint64 rowStep = 0;
};

BmpImage BmpImage::load(const QString &path)
{
    auto data = std::make_unique<Data>();
    QString reason;
    try {
        data->open(path);
        data->readPixels();
        return BmpImage(std::move(data));
    } catch (const BmpFormatError &error) {
        reason = QString::fromStdString(error.what());
    } catch (const std::bad_alloc &) {
        reason = QStringLiteral("not enough memory to decode the pixels");
    }
    throw BitmapError(QStringLiteral("Cannot load %1: %2")
                          .arg(QDir::toNativeSeparators(path), reason)
                          .toStdString());
}

BmpImage::BmpImage(std::unique_ptr<Data> data)
    : d(std::move(data))
{
}
BmpImage::BmpImage(BmpImage &&) noexcept = default;
BmpImage &BmpImage::operator=(BmpImage &&) noexcept = default;
BmpImage::~BmpImage() = default;

int BmpImage::width() const
{
    return d->width;
}

int BmpImage::height() const
{
    return d->height;
}

bool BmpImage::isDirect() const
{
    return d->direct;
}

std::int32_t BmpImage::pixel(int x, int y) const
{
    if (!d->contains(x, y))
        return -1;
    std::int32_t value = 0;
    d->decoder->convert(d->row(y), x, std::span(&value, 1));
    return value;
}

void BmpImage::readRow(int y, std::span<std::int32_t> out) const
{
    if (!d->contains(0, y)) {
        std::fill(out.begin(), out.end(), -1);
        return;
    }
    d->decoder->convert(d->row(y), 0, out.first(std::min(out.size(), std::size_t(d->width))));
}

const uchar *BmpImage::bgr24Row(int y) const
{
    return d->direct && d->decoder->format() == RowFormat::Bgr24 ? d->row(y) : nullptr;
}

BmpPixelFormat BmpImage::pixelFormat() const
{
    return d->pixelFormat;
}

std::span<const std::int32_t> BmpImage::palette() const
{
    return d->decoder->palette();
}

void BmpImage::readIndexRow(int y, std::span<std::uint8_t> out) const
{
    if (!d->contains(0, y)) {
        std::fill(out.begin(), out.end(), std::uint8_t(0));
        return;
    }
    d->decoder->indices(d->row(y), out.first(std::min(out.size(), std::size_t(d->width))));
}

} // namespace mapvet
