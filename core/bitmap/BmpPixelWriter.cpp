/*
 * Turns colours into pixel codes for an uncompressed BMP held in memory. codeOf picks the route by
 * row format. Palette formats look the colour up and may append it to the palette. Masked formats
 * pack it into the channel bits only when it reads back exactly, and BGR formats use the colour
 * value as it is. The palette count lives in the writer and is written back to the header on each
 * append, so later codeOf calls see colours added earlier.
 */
#include "BmpPixelWriter.h"

#include "colour/ColourValue.h"

#include <string>
#include <utility>
#include <vector>

namespace mapvet {

namespace {

[[noreturn]] void refuse(MessageKind kind, std::vector<std::string> arguments)
{
    throw BmpFormatError({ kind, std::move(arguments), {} });
}

std::string colourText(std::int32_t colour)
{
    const ColourComponents components = colourComponents(colour);
    return std::to_string(components.red) + "," + std::to_string(components.green) + ","
        + std::to_string(components.blue);
}

} // namespace

BmpPixelWriter::BmpPixelWriter(
    const BmpLayout &layout, std::span<std::uint8_t> file, RowFormat format)
    : m_layout(layout)
    , m_file(file)
    , m_format(format)
    , m_paletteCount(layout.paletteCount)
{
    // A zero mask is replaced by 1, so fromMask gets shift 0 and max 1; a zero max would make
    // widen divide by zero.
    for (std::size_t i = 0; i < m_channels.size(); ++i)
        m_channels[i] = MaskedChannel::fromMask(layout.masks[i] == 0 ? 1 : layout.masks[i]);
    // The union of the colour bits: write clears only these, so alpha or unused bits of a masked
    // pixel keep their value.
    m_colourBits = layout.masks[0] | layout.masks[1] | layout.masks[2];
}

std::uint32_t BmpPixelWriter::codeOf(std::int32_t colour)
{
    if (isIndexed(m_format))
        return paletteIndexOf(colour);
    if (m_format == RowFormat::Masked16 || m_format == RowFormat::Masked32)
        return maskedCodeOf(colour);
    return std::uint32_t(colour);
}

std::uint8_t *BmpPixelWriter::paletteEntry(int index) const
{
    return m_file.data() + m_layout.paletteOffset + std::int64_t(index) * m_layout.paletteEntrySize;
}

std::uint32_t BmpPixelWriter::paletteIndexOf(std::int32_t colour)
{
    for (int i = 0; i < m_paletteCount; ++i) {
        const std::uint8_t *entry = paletteEntry(i);
        // Entries are stored blue, green, red, so the bytes are taken back to front to build the
        // colour value compared.
        if (colourValueOf({ entry[2], entry[1], entry[0] }) == colour)
            return std::uint32_t(i);
    }
    return addToPalette(colour);
}

std::uint32_t BmpPixelWriter::addToPalette(std::int32_t colour)
{
    const int indexRange = 1 << m_layout.bitsPerPixel;
    // end is the first byte after the new entry; e.g. palette at offset 54, 4-byte entries, 2
    // already there: 54 + 3 × 4 = 66, which must not pass the pixel data.
    const std::int64_t end
        = m_layout.paletteOffset + std::int64_t(m_paletteCount + 1) * m_layout.paletteEntrySize;
    if (m_paletteCount >= indexRange)
        refuse(MessageKind::ColourPaletteFull,
            { colourText(colour), std::to_string(m_paletteCount),
                std::to_string(m_layout.bitsPerPixel) });
    if (end > m_layout.pixelOffset)
        refuse(MessageKind::ColourNoRoomInPalette,
            { colourText(colour), std::to_string(m_paletteCount) });
    std::uint8_t *entry = paletteEntry(m_paletteCount);
    writeBgr(entry, std::uint32_t(colour));
    if (m_layout.paletteEntrySize == 4)
        entry[3] = 0;
    ++m_paletteCount;
    // The colours-used field is rewritten so that the file counts the appended entry.
    writeU32(m_file.data() + BmpColoursUsedOffset, std::uint32_t(m_paletteCount));
    return std::uint32_t(m_paletteCount - 1);
}

std::uint32_t BmpPixelWriter::maskedCodeOf(std::int32_t colour) const
{
    const ColourComponents components = colourComponents(colour);
    const int values[3] = { components.red, components.green, components.blue };
    std::uint32_t code = 0;
    for (std::size_t i = 0; i < m_channels.size(); ++i) {
        const MaskedChannel &channel = m_channels[i];
        const auto value = std::uint32_t(values[i]);
        // Rounds value to the nearest stored step, then widens it back to check it; e.g. a 5-bit
        // channel (max 31) stores 200 as 24, which widens to 197, so 200 is refused, while 255
        // stores as 31 and widens to exactly 255.
        const auto stored = std::uint32_t((value * channel.max + 127) / 255);
        const std::uint32_t bits = stored << channel.shift;
        if (channel.widen(bits) != value)
            refuse(MessageKind::ColourNotExact,
                { colourText(colour), std::to_string(m_layout.bitsPerPixel) });
        code |= bits;
    }
    return code;
}

} // namespace mapvet
