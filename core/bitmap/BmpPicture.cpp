#include "bitmap/BmpPicture.h"

#include "bitmap/BmpImage.h"

#include <cstdlib>
#include <span>

#include <sys/mman.h>

namespace mapvet {

namespace {

constexpr std::size_t HugePageSize = std::size_t(2) << 20;

// The picture of a large map takes over 100 MB; faulting that in page by page costs several
// times the reading of the bitmap. So a large picture's memory is asked for in huge pages and
// filled in with one call; both are advice, and without them everything works as before.
QImage blankPicture(int width, int height, QImage::Format format)
{
    const qsizetype bytesPerPixel = format == QImage::Format_Indexed8 ? 1 : 4;
    const qsizetype bytesPerLine = (width * bytesPerPixel + 3) / 4 * 4;
    const auto size = std::size_t(bytesPerLine) * std::size_t(height);
    if (size < HugePageSize)
        return QImage(width, height, format);
    const std::size_t rounded = (size + HugePageSize - 1) / HugePageSize * HugePageSize;
    void *buffer = std::aligned_alloc(HugePageSize, rounded);
    if (buffer == nullptr)
        return {};
    ::madvise(buffer, rounded, MADV_HUGEPAGE);
#ifdef MADV_POPULATE_WRITE
    ::madvise(buffer, rounded, MADV_POPULATE_WRITE);
#endif
    const auto release = [](void *memory) { std::free(memory); };
    QImage picture(
        static_cast<uchar *>(buffer), width, height, bytesPerLine, format, release, buffer);
    if (picture.isNull())
        std::free(buffer);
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

QImage pictureOf(const BmpImage &bitmap)
{
    return bitmap.pixelFormat().bitsPerPixel <= 8 ? palettePicture(bitmap) : colourPicture(bitmap);
}

} // namespace mapvet
