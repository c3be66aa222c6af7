#pragma once

#include "bitmap/BmpRowDecoder.h"
#include "bitmap/LittleEndian.h"

#include <array>
#include <cstdint>
#include <span>

namespace mapvet {

/**
 * Writes colours into the pixel rows of an uncompressed BMP file held in memory, in the
 * file's own pixel format; every other bit of a pixel stays as it is. A colour is first
 * turned into the pixel's code (a palette index, the masked bits or the stored blue, green,
 * red), once per colour, so that writing a pixel is a plain store.
 */
class BmpPixelWriter
{
public:
    /** A writer for the bytes of file, whose layout and row format are given. */
    BmpPixelWriter(const BmpLayout &layout, std::span<std::uint8_t> file, RowFormat format);

    /**
     * The code of colour in this file. A colour missing from the palette is added to it when
     * the palette has fewer entries than its pixels can index and the bytes before the pixel
     * data have room for one more entry (the colour count in the header grows by one); masked
     * pixels take a colour only when their channels hold it exactly. Throws BmpFormatError
     * naming the colour when the file cannot hold it.
     */
    std::uint32_t codeOf(std::int32_t colour);

    /** Writes code, from codeOf(), as pixel x of row, the row's bytes in the file. */
    void write(std::uint8_t *row, int x, std::uint32_t code) const
    {
        switch (m_format) {
        case RowFormat::Indexed1:
            return writeIndex<1>(row, x, code);
        case RowFormat::Indexed2:
            return writeIndex<2>(row, x, code);
        case RowFormat::Indexed4:
            return writeIndex<4>(row, x, code);
        case RowFormat::Indexed8:
            row[x] = std::uint8_t(code);
            return;
        case RowFormat::Bgr24:
            return writeBgr(row + std::ptrdiff_t(x) * 3, code);
        case RowFormat::Bgrx32:
            return writeBgr(row + std::ptrdiff_t(x) * 4, code);
        case RowFormat::Masked16: {
            std::uint8_t *p = row + std::ptrdiff_t(x) * 2;
            writeU16(p, (readU16(p) & ~m_colourBits) | code);
            return;
        }
        case RowFormat::Masked32: {
            std::uint8_t *p = row + std::ptrdiff_t(x) * 4;
            writeU32(p, (readU32(p) & ~m_colourBits) | code);
            return;
        }
        }
    }

private:
    template <int Bits> static void writeIndex(std::uint8_t *row, int x, std::uint32_t index)
    {
        constexpr int perByte = 8 / Bits;
        constexpr unsigned mask = (1u << Bits) - 1;
        const int shift = 8 - Bits * (x % perByte + 1);
        std::uint8_t &byte = row[x / perByte];
        byte = std::uint8_t((byte & ~(mask << shift)) | (index << shift));
    }

    /** Blue, green, red of a colour value, as pixels and palette entries store them. */
    static void writeBgr(std::uint8_t *p, std::uint32_t colour)
    {
        p[0] = std::uint8_t(colour >> 16);
        p[1] = std::uint8_t(colour >> 8);
        p[2] = std::uint8_t(colour);
    }

    std::uint8_t *paletteEntry(int index) const;
    std::uint32_t paletteIndexOf(std::int32_t colour);
    std::uint32_t addToPalette(std::int32_t colour);
    std::uint32_t maskedCodeOf(std::int32_t colour) const;

    const BmpLayout &m_layout;
    std::span<std::uint8_t> m_file;
    RowFormat m_format;
    int m_paletteCount;
    std::array<MaskedChannel, 3> m_channels {};
    std::uint32_t m_colourBits = 0;
};

} // namespace mapvet
