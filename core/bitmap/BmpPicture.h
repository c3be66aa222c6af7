#pragma once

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

/** The opaque colour of a colour value 0x00BBGGRR. */
constexpr QRgb rgbOfColourValue(std::int32_t colourValue)
{
    const auto value = static_cast<std::uint32_t>(colourValue);
    return 0xFF000000u | (value & 0xFFu) << 16 | (value & 0xFF00u) | (value >> 16 & 0xFFu);
}

} // namespace mapvet
