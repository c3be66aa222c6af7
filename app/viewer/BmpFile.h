#pragma once

#include <QByteArrayView>

class QIODevice;
class QImage;

namespace mapvet {

/** Bytes of a BMP file needed to know its pixel format: the file header and the info header's start. */
inline constexpr int BmpHeaderPeekSize = 30;

/** Bits per pixel stored in the header of a BMP file, or 0 when the bytes are no BMP header. */
int bmpBitsPerPixel(QByteArrayView header);

/**
 * Writes image as an uncompressed bottom-up BMP with bitsPerPixel: 1, 4 or 8 from a
 * Format_Indexed8 image (its colour table becomes the palette; 8 when the table does not fit
 * the asked size), 16 (5-5-5), 24 or 32 from a Format_RGB32 or Format_ARGB32 image (24 for
 * any other size asked).
 * Returns false when the device does not take the data.
 */
bool writeBmp(const QImage &image, int bitsPerPixel, QIODevice &device);

} // namespace mapvet
