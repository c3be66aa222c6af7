#include "repair/ColourReplacement.h"

#include "bitmap/BmpLayout.h"
#include "bitmap/BmpRowDecoder.h"
#include "files/ReadingFile.h"
#include "files/ReplacingFile.h"

#include <QFile>

#include <algorithm>
#include <span>
#include <string>
#include <unordered_map>

namespace mapvet {

namespace {

/** The colour-count field of every header of 40 bytes or more. */
constexpr qint64 ColoursUsedOffset = 14 + 32;
/** Files larger than any bitmap the checker reads are refused before they are read. */
constexpr qint64 MaxRepairFileSize = qint64(4) << 30;

[[noreturn]] void refuse(const QString &reason)
{
    throw RepairError(reason.toStdString());
}

QString colourText(std::int32_t colour)
{
    return QStringLiteral("%1,%2,%3")
        .arg(colour & 0xFF)
        .arg((colour >> 8) & 0xFF)
        .arg((colour >> 16) & 0xFF);
}

std::uint32_t readU32(const uchar *p)
{
    return p[0] | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

void writeU32(uchar *p, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        p[i] = uchar(value >> (8 * i));
}

bool isIndexed(RowFormat format)
{
    return format == RowFormat::Indexed1 || format == RowFormat::Indexed2
        || format == RowFormat::Indexed4 || format == RowFormat::Indexed8;
}

/**
 * Writes colours into the pixel rows of one file in its own pixel format. A colour is first
 * turned into the pixel's code (a palette index or the masked bits), once per colour.
 */
class PixelWriter
{
public:
    PixelWriter(const BmpLayout &layout, QByteArray &file, RowFormat format)
        : m_layout(layout)
        , m_file(file)
        , m_format(format)
        , m_paletteCount(layout.paletteCount)
    {
        for (std::size_t i = 0; i < m_channels.size(); ++i)
            m_channels[i] = MaskedChannel::fromMask(layout.masks[i] == 0 ? 1 : layout.masks[i]);
        m_colourBits = layout.masks[0] | layout.masks[1] | layout.masks[2];
    }

    /** The code of colour in this file; throws RepairError when the file cannot hold it. */
    std::uint32_t codeOf(std::int32_t colour)
    {
        if (isIndexed(m_format))
            return paletteIndexOf(colour);
        if (m_format == RowFormat::Masked16 || m_format == RowFormat::Masked32)
            return maskedCodeOf(colour);
        return std::uint32_t(colour);
    }

    void write(uchar *row, int x, std::uint32_t code) const
    {
        switch (m_format) {
        case RowFormat::Indexed1:
            return writeIndex<1>(row, x, code);
        case RowFormat::Indexed2:
            return writeIndex<2>(row, x, code);
        case RowFormat::Indexed4:
            return writeIndex<4>(row, x, code);
        case RowFormat::Indexed8:
            row[x] = uchar(code);
            return;
        case RowFormat::Bgr24:
            return writeBgr(row + qsizetype(x) * 3, code);
        case RowFormat::Bgrx32:
            return writeBgr(row + qsizetype(x) * 4, code);
        case RowFormat::Masked16: {
            uchar *p = row + qsizetype(x) * 2;
            const std::uint32_t kept = (p[0] | std::uint32_t(p[1]) << 8) & ~m_colourBits;
            p[0] = uchar(kept | code);
            p[1] = uchar((kept | code) >> 8);
            return;
        }
        case RowFormat::Masked32: {
            uchar *p = row + qsizetype(x) * 4;
            writeU32(p, (readU32(p) & ~m_colourBits) | code);
            return;
        }
        }
    }

private:
    template <int Bits> static void writeIndex(uchar *row, int x, std::uint32_t index)
    {
        constexpr int perByte = 8 / Bits;
        constexpr unsigned mask = (1u << Bits) - 1;
        const int shift = 8 - Bits * (x % perByte + 1);
        uchar &byte = row[x / perByte];
        byte = uchar((byte & ~(mask << shift)) | (index << shift));
    }

    static void writeBgr(uchar *p, std::uint32_t colour)
    {
        p[0] = uchar(colour >> 16);
        p[1] = uchar(colour >> 8);
        p[2] = uchar(colour);
    }

    uchar *paletteEntry(int index) const
    {
        return reinterpret_cast<uchar *>(m_file.data()) + m_layout.paletteOffset
            + qint64(index) * m_layout.paletteEntrySize;
    }

    std::uint32_t paletteIndexOf(std::int32_t colour)
    {
        for (int i = 0; i < m_paletteCount; ++i) {
            const uchar *entry = paletteEntry(i);
            if ((entry[2] | entry[1] << 8 | entry[0] << 16) == colour)
                return std::uint32_t(i);
        }
        return addToPalette(colour);
    }

    std::uint32_t addToPalette(std::int32_t colour)
    {
        const int indexRange = 1 << m_layout.bitsPerPixel;
        const qint64 end
            = m_layout.paletteOffset + qint64(m_paletteCount + 1) * m_layout.paletteEntrySize;
        if (m_paletteCount >= indexRange)
            refuse(QStringLiteral("the colour %1 is not in the palette, and its %2 entries are all "
                                  "that %3-bit pixels can index")
                       .arg(colourText(colour))
                       .arg(m_paletteCount)
                       .arg(m_layout.bitsPerPixel));
        if (end > m_layout.pixelOffset)
            refuse(QStringLiteral("the colour %1 is not in the palette of %2 entries, and there is "
                                  "no room for one more before the pixel data")
                       .arg(colourText(colour))
                       .arg(m_paletteCount));
        uchar *entry = paletteEntry(m_paletteCount);
        writeBgr(entry, std::uint32_t(colour));
        if (m_layout.paletteEntrySize == 4)
            entry[3] = 0;
        ++m_paletteCount;
        writeU32(reinterpret_cast<uchar *>(m_file.data()) + ColoursUsedOffset,
            std::uint32_t(m_paletteCount));
        return std::uint32_t(m_paletteCount - 1);
    }

    std::uint32_t maskedCodeOf(std::int32_t colour) const
    {
        const std::uint32_t components[3] = { std::uint32_t(colour) & 0xFF,
            (std::uint32_t(colour) >> 8) & 0xFF, (std::uint32_t(colour) >> 16) & 0xFF };
        std::uint32_t code = 0;
        for (std::size_t i = 0; i < m_channels.size(); ++i) {
            const MaskedChannel &channel = m_channels[i];
            const auto stored = std::uint32_t((components[i] * channel.max + 127) / 255);
            const std::uint32_t bits = stored << channel.shift;
            if (channel.widen(bits) != components[i])
                refuse(QStringLiteral("the colour %1 cannot be stored exactly in this bitmap's "
                                      "%2-bit pixels")
                           .arg(colourText(colour))
                           .arg(m_layout.bitsPerPixel));
            code |= bits;
        }
        return code;
    }

    const BmpLayout &m_layout;
    QByteArray &m_file;
    RowFormat m_format;
    int m_paletteCount;
    std::array<MaskedChannel, 3> m_channels {};
    std::uint32_t m_colourBits = 0;
};

/** What happens to one colour of the bitmap. */
struct Choice
{
    std::optional<std::int32_t> to;
    std::optional<std::uint32_t> code;
    std::int64_t pixels = 0;
};

BmpLayout layoutOf(const QByteArray &file)
{
    try {
        return readBmpLayout(
            std::span(reinterpret_cast<const uchar *>(file.constData()), std::size_t(file.size())));
    } catch (const BmpFormatError &error) {
        throw RepairError(error.what());
    }
}

PixelArea clipped(std::optional<PixelArea> area, const BmpLayout &layout)
{
    const PixelArea whole { 0, 0, layout.width - 1, layout.height - 1 };
    if (!area)
        return whole;
    return { std::max(area->left, 0), std::max(area->top, 0), std::min(area->right, whole.right),
        std::min(area->bottom, whole.bottom) };
}

/** Refuses indices without a colour: they would take the colour of an entry added later. */
void checkPaletteIndices(const BmpLayout &layout, const BmpRowDecoder &decoder, const uchar *pixels)
{
    for (int y = 0; y < layout.height; ++y) {
        const uchar *row = pixels + qint64(y) * layout.rowStride;
        if (const auto index = decoder.indexBeyondPalette(row, layout.width))
            refuse(paletteIndexReason(
                *index, layout.paletteCount, layout.topDown ? y : layout.height - 1 - y));
    }
}

} // namespace

std::vector<ReplacedColour> replaceColours(
    QByteArray &file, const ColourChoice &choose, std::optional<PixelArea> area)
{
    // Taken first: data() gives the bytes their own buffer, so every pointer below stays valid.
    uchar *data = reinterpret_cast<uchar *>(file.data());
    const BmpLayout layout = layoutOf(file);
    if (layout.encoding != BmpEncoding::Uncompressed)
        refuse(QStringLiteral(
            "an RLE-compressed bitmap cannot be repaired; save it uncompressed first"));
    const BmpRowDecoder decoder(layout, std::span<const uchar>(data, std::size_t(file.size())));
    uchar *pixels = data + layout.pixelOffset;
    if (isIndexed(decoder.format()))
        checkPaletteIndices(layout, decoder, pixels);
    PixelWriter writer(layout, file, decoder.format());

    std::unordered_map<std::int32_t, Choice> choices;
    const PixelArea rows = clipped(area, layout);
    std::vector<std::int32_t> colours(std::size_t(std::max(rows.right - rows.left + 1, 0)));
    for (int y = rows.top; y <= rows.bottom && !colours.empty(); ++y) {
        uchar *row = pixels + qint64(layout.topDown ? y : layout.height - 1 - y) * layout.rowStride;
        decoder.convert(row, rows.left, colours);
        // Maps come in runs of equal pixels: the last colour's choice serves until it changes.
        std::int32_t lastColour = colours.front() + 1;
        Choice *choice = nullptr;
        for (std::size_t i = 0; i < colours.size(); ++i) {
            if (colours[i] != lastColour) {
                lastColour = colours[i];
                auto [it, added] = choices.try_emplace(lastColour);
                if (added)
                    it->second.to = choose(lastColour);
                choice = it->second.to && *it->second.to != lastColour ? &it->second : nullptr;
            }
            if (!choice)
                continue;
            if (!choice->code)
                choice->code = writer.codeOf(*choice->to);
            writer.write(row, rows.left + int(i), *choice->code);
            ++choice->pixels;
        }
    }

    std::vector<ReplacedColour> replaced;
    for (const auto &[from, choice] : choices) {
        if (choice.pixels > 0)
            replaced.push_back({ from, *choice.to, choice.pixels });
    }
    std::sort(replaced.begin(), replaced.end(),
        [](const ReplacedColour &a, const ReplacedColour &b) { return a.from < b.from; });
    return replaced;
}

std::vector<ReplacedColour> writeRepairedCopy(const QString &source, const QString &target,
    const ColourChoice &choose, std::optional<PixelArea> area)
{
    QByteArray bytes;
    try {
        QFile file;
        if (const QString reason = openRegularFile(file, source); !reason.isEmpty())
            refuse(reason);
        if (file.size() > MaxRepairFileSize)
            refuse(QStringLiteral("the file is larger than 4 GB"));
        bytes = file.readAll();
        if (file.error() != QFileDevice::NoError)
            refuse(file.errorString());
    } catch (const RepairError &error) {
        throw RepairError("Cannot read " + source.toStdString() + ": " + error.what());
    }
    std::vector<ReplacedColour> replaced;
    try {
        replaced = replaceColours(bytes, choose, area);
    } catch (const RepairError &error) {
        throw RepairError("Cannot repair " + source.toStdString() + ": " + error.what());
    }
    ReplacingFile out(target);
    out.open();
    out.write(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    out.commit();
    return replaced;
}

ColourChoice replacingOne(std::int32_t from, std::int32_t to)
{
    return [from, to](std::int32_t colour) -> std::optional<std::int32_t> {
        if (colour == from)
            return to;
        return std::nullopt;
    };
}

} // namespace mapvet
