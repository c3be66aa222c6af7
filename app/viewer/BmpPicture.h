#pragma once

#include "bitmap/BmpWriter.h"
#include "colour/ColourValue.h"

#include <QImage>

#include <cstdint>

namespace mapvet {

class BmpImage;

/**
 * The picture of bitmap that a window shows, paints on and saves: a palette bitmap as
 * Format_Indexed8 whose colour table is the file's palette, any other as Format_RGB32. Every
 * pixel has exactly the colour that BmpImage reads there. A null image when there is no
 * memory for the picture.
 */
QImage pictureOf(const BmpImage &bitmap);

/**
 * The rows of image, a Format_Indexed8 or Format_RGB32 or Format_ARGB32 picture, as they lie
 * in its memory, for writeBmp; palette is its colour table and must outlive the rows.
 */
BmpPixelRows pixelRowsOf(const QImage &image, const QList<QRgb> &palette);

/** The opaque colour of a colour value 0x00BBGGRR. */
constexpr QRgb rgbOfColourValue(std::int32_t colourValue)
{
    const ColourComponents components = colourComponents(colourValue);
    return qRgb(components.red, components.green, components.blue);
}

} // namespace mapvet
