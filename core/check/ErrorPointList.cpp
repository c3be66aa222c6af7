/*
 * Formats one stored point as decimal "x,y,kind", the kind as its enum number, e.g. Critical gives
 * 2.
 */
#include "check/ErrorPointList.h"

namespace mapvet {

std::string ErrorPointList::text(std::ptrdiff_t index) const
{
    const ErrorPoint point = at(index);
    return std::to_string(point.x) + ',' + std::to_string(point.y) + ','
        + std::to_string(static_cast<int>(point.kind));
}

} // namespace mapvet
