#pragma once

#include "BmpLayout.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace mapvet {

/** How the bytes of one pixel row are laid out. */
enum class RowFormat { Indexed1, Indexed2, Indexed4, Indexed8, Bgr24, Bgrx32, Masked16, Masked32 };

/** Whether pixels of format are palette indices. */
inline bool isIndexed(RowFormat format)
{
    return format == RowFormat::Indexed1 || format == RowFormat::Indexed2
        || format == RowFormat::Indexed4 || format == RowFormat::Indexed8;
}

/**
 * One colour channel of a masked pixel. A channel of n bits widens to 0..255 by rounding
 * v × 255 / (2^n − 1) to the nearest integer, so the ends of the range map to 0 and 255 and
 * 8-bit channels stay exact.
 */
struct MaskedChannel
{
    std::uint32_t mask = 0;
    int shift = 0;
    std::uint64_t max = 1;

    static MaskedChannel fromMask(std::uint32_t mask);
    std::uint32_t widen(std::uint32_t pixel) const
    {
        const std::uint64_t v = (pixel & mask) >> shift;
        return std::uint32_t((v * 255 + max / 2) / max);
    }
};

/**
 * Turns the stored bytes of a pixel row into colour values (red + 256 × green + 65536 × blue).
 * The format is chosen once per row, then a plain loop converts the pixels.
 */
class BmpRowDecoder
{
public:
    /**
     * A decoder for the rows of layout. RLE layouts are decoded into one index byte per pixel
     * beforehand, so their rows are read as 8-bit indices.
     */
    BmpRowDecoder(const BmpLayout &layout, std::span<const std::uint8_t> file);

    RowFormat format() const { return m_format; }
    int paletteCount() const { return m_paletteCount; }
    /** The colour values of the palette's usable entries; empty without a palette. */
    std::span<const std::int32_t> palette() const
    {
        return std::span(m_palette).first(std::size_t(m_paletteCount));
    }

    /** Converts out.size() pixels of row, starting at column firstX. */
    void convert(const std::uint8_t *row, int firstX, std::span<std::int32_t> out) const;

    /**
     * Unpacks the palette indices of the first out.size() pixels of row; a format without a
     * palette gives zeros.
     */
    void indices(const std::uint8_t *row, std::span<std::uint8_t> out) const;

    /** The first index in a row of width pixels that has no palette colour, if any. */
    std::optional<unsigned> indexBeyondPalette(const std::uint8_t *row, int width) const;

private:
    void readPalette(const BmpLayout &layout, std::span<const std::uint8_t> file);
    void buildColours16();
    void convertMasked16(const std::uint8_t *row, int firstX, std::span<std::int32_t> out) const;
    void convertMasked32(const std::uint8_t *row, int firstX, std::span<std::int32_t> out) const;

    RowFormat m_format = RowFormat::Bgr24;
    int m_paletteCount = 0;
    std::array<std::int32_t, 256> m_palette {};
    std::array<MaskedChannel, 3> m_channels {};
    std::vector<std::int32_t> m_colours16;
};

} // namespace mapvet
