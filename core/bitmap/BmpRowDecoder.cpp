/*
 * Reads BMP pixel rows as colour values and palette indices. The constructor settles the row
 * format from the layout and reads the palette into a fixed table of 256. For 16-bit masked pixels
 * it also fills a 65536-entry lookup table. After that, convert, indices and indexBeyondPalette
 * only switch on the format and run one templated loop. Packed indices keep the leftmost pixel in
 * the high bits of each byte.
 */
#include "BmpRowDecoder.h"

#include "LittleEndian.h"
#include "colour/ColourValue.h"

#include <algorithm>
#include <bit>

namespace mapvet {

namespace {

// Masks of 32-bit pixels stored as blue, green, red and one more byte; rows with exactly these
// masks skip the per-channel widening.
constexpr ColourMasks standardMasks32 { 0xFF0000, 0x00FF00, 0x0000FF };

constexpr std::int32_t colourValue(std::uint32_t red, std::uint32_t green, std::uint32_t blue)
{
    return colourValueOf({ int(red), int(green), int(blue) });
}

/** The palette index of column x in a row of Bits-bit indices, leftmost pixel in the high bits. */
template <int Bits> unsigned indexAt(const std::uint8_t *row, int x)
{
    constexpr int perByte = 8 / Bits;
    constexpr unsigned mask = (1u << Bits) - 1;
    // E.g. 2-bit indices, x = 5: four per byte, so byte 1, shift 8 − 2 × 2 = 4, the pixel sitting
    // in bits 5..4.
    const int shift = 8 - Bits * (x % perByte + 1);
    return (row[x / perByte] >> shift) & mask;
}

template <int Bits>
void convertIndexed(const std::uint8_t *row, int firstX, std::span<std::int32_t> out,
    const std::array<std::int32_t, 256> &palette)
{
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = palette[indexAt<Bits>(row, firstX + int(i))];
}

template <int Bits> void unpackIndices(const std::uint8_t *row, std::span<std::uint8_t> out)
{
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = std::uint8_t(indexAt<Bits>(row, int(i)));
}

template <int Bits>
std::optional<unsigned> firstIndexFrom(const std::uint8_t *row, int width, unsigned count)
{
    for (int x = 0; x < width; ++x) {
        const unsigned index = indexAt<Bits>(row, x);
        // Returns the offending index value itself, not its column.
        if (index >= count)
            return index;
    }
    return std::nullopt;
}

template <int BytesPerPixel>
void convertBgr(const std::uint8_t *row, int firstX, std::span<std::int32_t> out)
{
    row += std::ptrdiff_t(firstX) * BytesPerPixel;
    for (std::size_t i = 0; i < out.size(); ++i, row += BytesPerPixel)
        out[i] = colourValue(row[2], row[1], row[0]);
}

RowFormat rowFormatOf(const BmpLayout &layout)
{
    // RLE rows are decoded beforehand into one index byte per pixel, so they read as 8-bit indices
    // whatever their stored depth.
    if (layout.encoding != BmpEncoding::Uncompressed)
        return RowFormat::Indexed8;
    switch (layout.bitsPerPixel) {
    case 1:
        return RowFormat::Indexed1;
    case 2:
        return RowFormat::Indexed2;
    case 4:
        return RowFormat::Indexed4;
    case 8:
        return RowFormat::Indexed8;
    case 16:
        return RowFormat::Masked16;
    case 24:
        return RowFormat::Bgr24;
    default:
        // Every depth not listed lands here; the standard masks take the plain byte path, any
        // others the masked path.
        return layout.masks == standardMasks32 ? RowFormat::Bgrx32 : RowFormat::Masked32;
    }
}

} // namespace

MaskedChannel MaskedChannel::fromMask(std::uint32_t mask)
{
    MaskedChannel channel;
    channel.mask = mask;
    // E.g. mask 0x07E0 gives shift 5 and max 63, the channel's largest stored value.
    channel.shift = std::countr_zero(mask);
    channel.max = mask >> channel.shift;
    return channel;
}

BmpRowDecoder::BmpRowDecoder(const BmpLayout &layout, std::span<const std::uint8_t> file)
    : m_format(rowFormatOf(layout))
{
    for (std::size_t i = 0; i < m_channels.size(); ++i)
        m_channels[i] = MaskedChannel::fromMask(layout.masks[i] == 0 ? 1 : layout.masks[i]);
    readPalette(layout, file);
    if (m_format == RowFormat::Masked16)
        buildColours16();
}

void BmpRowDecoder::readPalette(const BmpLayout &layout, std::span<const std::uint8_t> file)
{
    m_paletteCount = layout.paletteCount;
    const std::uint8_t *entry = file.data() + layout.paletteOffset;
    // Entries are read blue, green, red, stepping by the layout's entry size, so 3- and 4-byte
    // entries are both handled.
    for (int i = 0; i < m_paletteCount; ++i, entry += layout.paletteEntrySize)
        m_palette[std::size_t(i)] = colourValue(entry[2], entry[1], entry[0]);
}

// 16-bit pixels have few enough values to convert each once, ahead of the rows.
void BmpRowDecoder::buildColours16()
{
    // One widening per possible 16-bit value, so convertMasked16 does a single lookup a pixel;
    // e.g. a 5-bit value 16 widens to (16 × 255 + 15) / 31 = 132.
    m_colours16.resize(0x10000);
    for (std::uint32_t pixel = 0; pixel < 0x10000; ++pixel)
        m_colours16[pixel] = colourValue(
            m_channels[0].widen(pixel), m_channels[1].widen(pixel), m_channels[2].widen(pixel));
}

void BmpRowDecoder::convert(const std::uint8_t *row, int firstX, std::span<std::int32_t> out) const
{
    switch (m_format) {
    case RowFormat::Indexed1:
        return convertIndexed<1>(row, firstX, out, m_palette);
    case RowFormat::Indexed2:
        return convertIndexed<2>(row, firstX, out, m_palette);
    case RowFormat::Indexed4:
        return convertIndexed<4>(row, firstX, out, m_palette);
    case RowFormat::Indexed8:
        return convertIndexed<8>(row, firstX, out, m_palette);
    case RowFormat::Bgr24:
        return convertBgr<3>(row, firstX, out);
    case RowFormat::Bgrx32:
        return convertBgr<4>(row, firstX, out);
    case RowFormat::Masked16:
        return convertMasked16(row, firstX, out);
    case RowFormat::Masked32:
        return convertMasked32(row, firstX, out);
    }
}

void BmpRowDecoder::convertMasked16(
    const std::uint8_t *row, int firstX, std::span<std::int32_t> out) const
{
    row += std::ptrdiff_t(firstX) * 2;
    for (std::size_t i = 0; i < out.size(); ++i, row += 2)
        out[i] = m_colours16[readU16(row)];
}

void BmpRowDecoder::convertMasked32(
    const std::uint8_t *row, int firstX, std::span<std::int32_t> out) const
{
    row += std::ptrdiff_t(firstX) * 4;
    // 32-bit pixels have too many values for a table, so each channel is widened per pixel.
    for (std::size_t i = 0; i < out.size(); ++i, row += 4) {
        const std::uint32_t pixel = readU32(row);
        out[i] = colourValue(
            m_channels[0].widen(pixel), m_channels[1].widen(pixel), m_channels[2].widen(pixel));
    }
}

void BmpRowDecoder::indices(const std::uint8_t *row, std::span<std::uint8_t> out) const
{
    switch (m_format) {
    case RowFormat::Indexed1:
        return unpackIndices<1>(row, out);
    case RowFormat::Indexed2:
        return unpackIndices<2>(row, out);
    case RowFormat::Indexed4:
        return unpackIndices<4>(row, out);
    case RowFormat::Indexed8:
        std::copy_n(row, out.size(), out.begin());
        return;
    default:
        // Formats without a palette fill out with zeros.
        std::fill(out.begin(), out.end(), std::uint8_t(0));
    }
}

std::optional<unsigned> BmpRowDecoder::indexBeyondPalette(const std::uint8_t *row, int width) const
{
    const auto count = unsigned(m_paletteCount);
    switch (m_format) {
    case RowFormat::Indexed1:
        return firstIndexFrom<1>(row, width, count);
    case RowFormat::Indexed2:
        return firstIndexFrom<2>(row, width, count);
    case RowFormat::Indexed4:
        return firstIndexFrom<4>(row, width, count);
    case RowFormat::Indexed8:
        return firstIndexFrom<8>(row, width, count);
    default:
        return std::nullopt;
    }
}

} // namespace mapvet
