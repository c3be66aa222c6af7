#pragma once

#include <QByteArrayView>

class QIODevice;
class QImage;

namespace mapvet {

/** Bytes of a BMP file that tell its pixel format: the headers up to the colour masks. */
inline constexpr int BmpHeaderPeekSize = 66;

/** How a BMP file stores its pixels. */
struct BmpPixelFormat
{
    /** 1, 4, 8, 16, 24 or 32; 0 for bytes that are no BMP header. */
    int bitsPerPixel = 0;
    /** 16-bit pixels with 6 bits of green (5-6-5) instead of 5-5-5. */
    bool green6 = false;

    friend bool operator==(const BmpPixelFormat &, const BmpPixelFormat &) = default;
};

/** The pixel format stated in the first bytes of a BMP file. */
BmpPixelFormat bmpPixelFormat(QByteArrayView header);

/**
 * Writes image as an uncompressed bottom-up BMP in format: 1, 4 or 8 bits from a
 * Format_Indexed8 image (its colour table becomes the palette; 8 bits when the table does not
 * fit the asked size), 16 (5-5-5 or 5-6-5), 24 or 32 bits from a Format_RGB32 or
 * Format_ARGB32 image (24 for any other size asked).
 * Returns false when the device does not take the data.
 */
bool writeBmp(const QImage &image, BmpPixelFormat format, QIODevice &device);

} // namespace mapvet
