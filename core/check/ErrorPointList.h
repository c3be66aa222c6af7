#pragma once

#include "check/BlockArray.h"

#include <cstddef>

#include <cstdint>
#include <string>

namespace mapvet {

/** The kind of a reported point: a line of the unmatched list or of the critical list. */
enum class PointKind : std::uint8_t { Unmatched = 1, Critical = 2 };

/** One reported pixel. Its text form is "x,y,kind", all decimal, e.g. "12,34,2". */
struct ErrorPoint
{
    std::int32_t x = 0;
    std::int32_t y = 0;
    PointKind kind = PointKind::Critical;
};

/**
 * The ordered list of reported points, one per report line, duplicates included. A run may
 * report tens of millions, so a point takes 8 bytes and a bit: its position in one word, its
 * kind in a bit set beside. The text form of an entry is made on demand.
 */
class ErrorPointList
{
public:
    void clear()
    {
        m_positions.clear();
        m_unmatchedBits.clear();
    }
    void append(std::int32_t x, std::int32_t y, PointKind kind)
    {
        const std::size_t index = m_positions.size();
        if (index % 64 == 0)
            m_unmatchedBits.push_back(0);
        if (kind == PointKind::Unmatched)
            m_unmatchedBits.back() |= std::uint64_t { 1 } << (index % 64);
        m_positions.push_back(std::uint64_t { static_cast<std::uint32_t>(x) }
            | std::uint64_t { static_cast<std::uint32_t>(y) } << 32);
    }
    std::ptrdiff_t count() const { return static_cast<std::ptrdiff_t>(m_positions.size()); }
    bool isEmpty() const { return m_positions.empty(); }
    ErrorPoint at(std::ptrdiff_t index) const
    {
        const auto i = static_cast<std::size_t>(index);
        const std::uint64_t position = m_positions[i];
        const bool unmatched = (m_unmatchedBits[i / 64] >> (i % 64)) & 1;
        return { static_cast<std::int32_t>(static_cast<std::uint32_t>(position)),
            static_cast<std::int32_t>(static_cast<std::uint32_t>(position >> 32)),
            unmatched ? PointKind::Unmatched : PointKind::Critical };
    }

    /** "x,y,kind", e.g. "-1,5,2". */
    std::string text(std::ptrdiff_t index) const;

private:
    BlockArray<std::uint64_t> m_positions; ///< x in the low 32 bits, y in the high ones
    BlockArray<std::uint64_t, 14> m_unmatchedBits; ///< bit i % 64 of word i / 64: point i's kind
};

} // namespace mapvet
