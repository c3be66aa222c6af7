#include "BmpRle.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace mapvet {

namespace {

/** Walks the coded stream once, writing indices as they come; rows are stored bottom-up. */
class RleDecoder
{
public:
    RleDecoder(const BmpLayout &layout, std::span<const std::uint8_t> stream)
        : m_layout(layout)
        , m_stream(stream)
        , m_nibbles(layout.encoding == BmpEncoding::Rle4)
    {
    }

    std::vector<std::uint8_t> decode()
    {
        checkCapacity();
        m_indices.resize(std::size_t(m_layout.width) * std::size_t(m_layout.height));
        while (!m_finished && m_pos < m_stream.size())
            decodeCommand();
        if (!m_finished && !isComplete())
            refuse(MessageKind::RleEndsBeforeRow, { std::to_string(incompleteY()) });
        return std::move(m_indices);
    }

private:
    [[noreturn]] static void refuse(MessageKind kind, std::vector<std::string> arguments = {})
    {
        throw BmpFormatError({ kind, std::move(arguments), {} });
    }

    // A command of two bytes sets at most 255 pixels, so a short stream cannot fill a big
    // bitmap: refuse it before allocating the indices.
    void checkCapacity() const
    {
        const std::int64_t area = std::int64_t(m_layout.width) * m_layout.height;
        if (area > std::int64_t(m_stream.size()) / 2 * 255)
            refuse(MessageKind::RleCannotFill,
                { std::to_string(m_stream.size()), std::to_string(m_layout.width),
                    std::to_string(m_layout.height) });
    }

    void decodeCommand()
    {
        const unsigned count = next();
        const unsigned value = next();
        if (count > 0)
            return writeRun(count, value);
        switch (value) {
        case 0:
            return endLine();
        case 1:
            return endBitmap();
        case 2:
            refuse(MessageKind::RleDeltaLeavesUndefined, { std::to_string(currentY()) });
        default:
            return copyLiteral(value);
        }
    }

    void writeRun(unsigned count, unsigned value)
    {
        for (unsigned i = 0; i < count; ++i)
            put(indexIn(value, i));
    }

    /** The index of the i-th pixel taken from byte: RLE4 alternates high and low nibbles. */
    unsigned indexIn(unsigned byte, unsigned i) const
    {
        if (!m_nibbles)
            return byte;
        return i % 2 == 0 ? byte >> 4 : byte & 0x0F;
    }

    // Literal data is padded to a whole number of 16-bit words.
    void copyLiteral(unsigned count)
    {
        const unsigned bytes = m_nibbles ? (count + 1) / 2 : count;
        unsigned byte = 0;
        for (unsigned i = 0; i < count; ++i) {
            if (!m_nibbles || i % 2 == 0)
                byte = next();
            put(indexIn(byte, i));
        }
        if (bytes % 2 != 0)
            next();
    }

    void endLine()
    {
        if (m_row >= m_layout.height)
            refuse(MessageKind::RlePastLastRow);
        if (m_x < m_layout.width)
            refuse(MessageKind::RleRowEndUndefined, { std::to_string(currentY()) });
        ++m_row;
        m_x = 0;
    }

    void endBitmap()
    {
        if (!isComplete())
            refuse(MessageKind::RleEndsLeavingUndefined, { std::to_string(currentY()) });
        m_finished = true;
    }

    // The last row may end with the end-of-bitmap mark instead of an end-of-line mark.
    bool isComplete() const
    {
        return (m_row == m_layout.height && m_x == 0)
            || (m_row == m_layout.height - 1 && m_x == m_layout.width);
    }

    void put(unsigned index)
    {
        if (m_row >= m_layout.height)
            refuse(MessageKind::RlePastLastRow);
        if (m_x >= m_layout.width)
            refuse(MessageKind::RleRunOverflows, { std::to_string(currentY()) });
        if (index >= unsigned(m_layout.paletteCount))
            throw BmpFormatError(paletteIndexReason(index, m_layout.paletteCount, currentY()));
        const std::size_t y = std::size_t(currentY());
        m_indices[y * std::size_t(m_layout.width) + std::size_t(m_x)] = std::uint8_t(index);
        ++m_x;
    }

    unsigned next()
    {
        if (m_pos >= m_stream.size())
            refuse(MessageKind::RleEndsBeforeRow, { std::to_string(incompleteY()) });
        return m_stream[m_pos++];
    }

    int currentY() const { return m_layout.height - 1 - m_row; }
    /** The row still missing pixels: a full row waits only for its end-of-line mark. */
    int incompleteY() const
    {
        return std::max(0, m_x == m_layout.width ? currentY() - 1 : currentY());
    }

    const BmpLayout &m_layout;
    std::span<const std::uint8_t> m_stream;
    const bool m_nibbles;
    std::vector<std::uint8_t> m_indices;
    std::size_t m_pos = 0;
    int m_row = 0;
    int m_x = 0;
    bool m_finished = false;
};

} // namespace

std::vector<std::uint8_t> decodeBmpRle(const BmpLayout &layout, std::span<const std::uint8_t> file)
{
    const auto stream
        = file.subspan(std::size_t(layout.pixelOffset), std::size_t(layout.pixelBytes));
    return RleDecoder(layout, stream).decode();
}

} // namespace mapvet
