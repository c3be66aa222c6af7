#pragma once

#include "check/BlockArray.h"

#include <QtGlobal>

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
 * The ordered list of reported points, one per report line, duplicates included. Stored
 * compactly in blocks (a run may report tens of millions); the text form of an entry is made
 * on demand.
 */
class ErrorPointList
{
public:
    void clear() { m_points.clear(); }
    void append(std::int32_t x, std::int32_t y, PointKind kind)
    {
        m_points.push_back({ x, y, kind });
    }
    qsizetype count() const { return static_cast<qsizetype>(m_points.size()); }
    bool isEmpty() const { return m_points.empty(); }
    const ErrorPoint &at(qsizetype index) const
    {
        return m_points[static_cast<std::size_t>(index)];
    }

    /** "x,y,kind", e.g. "-1,5,2". */
    std::string text(qsizetype index) const;

private:
    BlockArray<ErrorPoint> m_points;
};

} // namespace mapvet
