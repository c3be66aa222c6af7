#include "viewer/BmpPicture.h"

#include "bitmap/BmpImage.h"
#include "memory/LargeBlock.h"

#include <memory>
#include <new>
#include <span>

#include <sys/mman.h>

namespace mapvet {

namespace {

// The picture of a large map takes over 100 MB; faulting that in page by page costs several
// times the reading of the bitmap. So its memory is a large block, in huge pages, filled in
// with one call; that is advice, and without it everything works as before.
QImage blankPicture(int width, int height, QImage::Format format)
{
    const qsizetype bytesPerPixel = format == QImage::Format_Indexed8 ? 1 : 4;
    const qsizetype bytesPerLine = (width * bytesPerPixel + 3) / 4 * 4;
    std::unique_ptr<LargeBlock> block;
    try {
        block = std::make_unique<LargeBlock>(std::size_t(bytesPerLine) * std::size_t(height));
    } catch (const std::bad_alloc &) {
        return {}; // the caller says there is no memory for the picture
    }
#ifdef MADV_POPULATE_WRITE
    ::madvise(block->data(), block->size(), MADV_POPULATE_WRITE);
#endif
    const auto release = [](void *memory) { delete static_cast<LargeBlock *>(memory); };
    QImage picture(static_cast<uchar *>(block->data()), width, height, bytesPerLine, format,
        release, block.get());
    if (!picture.isNull())
        block.release(); // the picture owns it now
    return picture;
}

QImage palettePicture(const BmpImage &bitmap)
{
    QImage picture = blankPicture(bitmap.width(), bitmap.height(), QImage::Format_Indexed8);
    if (picture.isNull())
        return picture;
    QList<QRgb> colours;
    for (const std::int32_t colour : bitmap.palette())
        colours.append(rgbOfColourValue(colour));
    picture.setColorTable(colours);
    const auto width = std::size_t(bitmap.width());
    for (int y = 0; y < bitmap.height(); ++y)
        bitmap.readIndexRow(y, std::span(picture.scanLine(y), width));
    return picture;
}

// Each row is read into the picture's own scan line and turned into QRgb there, while it is
// still in the cache: no row buffer, one pass over the picture's memory.
QImage colourPicture(const BmpImage &bitmap)
{
    QImage picture = blankPicture(bitmap.width(), bitmap.height(), QImage::Format_RGB32);
    if (picture.isNull())
        return picture;
    const auto width = std::size_t(bitmap.width());
    for (int y = 0; y < bitmap.height(); ++y) {
        const std::span row(reinterpret_cast<std::int32_t *>(picture.scanLine(y)), width);
        bitmap.readRow(y, row);
        for (std::int32_t &pixel : row)
            pixel = std::int32_t(rgbOfColourValue(pixel));
    }
    return picture;
}

} // namespace

BmpPixelRows pixelRowsOf(const QImage &image, const QList<QRgb> &palette)
{
    const bool indexed = image.format() == QImage::Format_Indexed8;
    return { indexed ? BmpPixelRows::Layout::Indexed8 : BmpPixelRows::Layout::Argb32, image.width(),
        image.height(), image.constBits(), image.bytesPerLine(), palette };
}

QImage pictureOf(const BmpImage &bitmap)
{
    return bitmap.pixelFormat().bitsPerPixel <= 8 ? palettePicture(bitmap) : colourPicture(bitmap);
}

} // namespace mapvet
