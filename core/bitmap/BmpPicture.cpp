#include "bitmap/BmpPicture.h"

#include "bitmap/BmpImage.h"

#include <span>

namespace mapvet {

namespace {

QImage palettePicture(const BmpImage &bitmap)
{
    QImage picture(bitmap.width(), bitmap.height(), QImage::Format_Indexed8);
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
    QImage picture(bitmap.width(), bitmap.height(), QImage::Format_RGB32);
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
