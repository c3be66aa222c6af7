#pragma once

#include "bitmap/BmpPixelFormat.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>

namespace mapvet {

/** Pixels in memory for writeBmp: rows from the top, each bytesPerLine bytes after the last. */
struct BmpPixelRows
{
    enum class Layout {
        /** One palette index a pixel. */
        Indexed8,
        /** One native 32-bit word 0xAARRGGBB a pixel. */
        Argb32,
    };

    Layout layout = Layout::Argb32;
    int width = 0;
    int height = 0;
    const std::uint8_t *topRow = nullptr;
    std::ptrdiff_t bytesPerLine = 0;
    /** The colours of the indices of Indexed8 rows, 0xAARRGGBB each; none for Argb32. */
    std::span<const std::uint32_t> palette {};

    const std::uint8_t *row(int y) const { return topRow + y * bytesPerLine; }
};

/**
 * Writes pixels as an uncompressed bottom-up BMP file in format under exactly path, through a
 * new file beside it that replaces whatever lay at path (never written through a link) only
 * once complete. Indexed8 rows are written with their palette, in 1, 2 or 4 bits when asked
 * and the palette fits, otherwise in 8; Argb32 rows in 16 (5-5-5 or 5-6-5), 24 or 32 bits, 24
 * for any other size asked. Throws FileError naming path and the system's reason.
 */
void writeBmp(const BmpPixelRows &pixels, BmpPixelFormat format, const std::filesystem::path &path);

} // namespace mapvet
