#pragma once

#include "BmpLayout.h"

#include <span>
#include <vector>

namespace mapvet {

/**
 * Decodes the RLE8 or RLE4 pixel stream of layout into one palette index byte per pixel, top
 * row first. The decoding is strict: every pixel must be set by the stream (no deltas, no
 * early end), no run may cross the end of its row, and every index must have a palette
 * colour; anything else throws BmpFormatError naming the row.
 */
std::vector<std::uint8_t> decodeBmpRle(const BmpLayout &layout, std::span<const std::uint8_t> file);

} // namespace mapvet
