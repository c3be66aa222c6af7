#pragma once

#include "bitmap/BmpPixelFormat.h"

class QImage;
class QString;

namespace mapvet {

/**
 * Writes image as an uncompressed bottom-up BMP file in format under exactly path, through a
 * new file beside it that replaces whatever lay at path (never written through a link) only
 * once complete. A Format_Indexed8 image is written with its colour table as the palette, in
 * 1, 2 or 4 bits when asked and the table fits, otherwise in 8; a Format_RGB32 or
 * Format_ARGB32 image in 16 (5-5-5 or 5-6-5), 24 or 32 bits, 24 for any other size asked.
 * Throws FileError naming path and the system's reason.
 */
void writeBmp(const QImage &image, BmpPixelFormat format, const QString &path);

} // namespace mapvet
