#include "viewer/FaultMarkers.h"

#include <algorithm>

namespace mapvet {

FaultMarkerIndex::FaultMarkerIndex(const std::vector<FaultMarker> &markers, QSize pictureSize)
    : m_pictureSize(pictureSize)
    , m_columns((pictureSize.width() + CellSize - 1) / CellSize)
    , m_rows((pictureSize.height() + CellSize - 1) / CellSize)
{
    const QRect picture(QPoint(), pictureSize);
    // A counting sort by cell: one pass to count, one to place, keeping list order in a cell.
    m_cellStart.assign(std::size_t(m_columns) * std::size_t(m_rows) + 1, 0);
    for (const FaultMarker &marker : markers) {
        if (picture.contains(marker.x, marker.y))
            ++m_cellStart[std::size_t(cellOf(marker.x, marker.y)) + 1];
    }
    for (std::size_t c = 1; c < m_cellStart.size(); ++c)
        m_cellStart[c] += m_cellStart[c - 1];
    m_markers.resize(m_cellStart.back());
    std::vector<std::uint32_t> next(m_cellStart.begin(), m_cellStart.end() - 1);
    for (const FaultMarker &marker : markers) {
        if (picture.contains(marker.x, marker.y))
            m_markers[next[std::size_t(cellOf(marker.x, marker.y))]++] = marker;
    }
}

std::vector<FaultMarker> FaultMarkerIndex::at(int x, int y) const
{
    std::vector<FaultMarker> found;
    if (!QRect(QPoint(), m_pictureSize).contains(x, y))
        return found;
    const std::size_t cell = std::size_t(cellOf(x, y));
    for (std::uint32_t i = m_cellStart[cell]; i < m_cellStart[cell + 1]; ++i) {
        if (m_markers[i].x == x && m_markers[i].y == y)
            found.push_back(m_markers[i]);
    }
    return found;
}

void FaultMarkerIndex::draw(QImage &frame, const QRect &area, QSize shown) const
{
    if (isEmpty() || shown.isEmpty() || area.isEmpty())
        return;
    const qint64 width = m_pictureSize.width();
    const qint64 height = m_pictureSize.height();
    // The picture pixels whose squares reach into the area, one shown pixel around it.
    const auto firstPixel = [](int shownPosition, qint64 extent, int shownExtent) {
        return int(std::clamp<qint64>(qint64(shownPosition) * extent / shownExtent, 0, extent - 1));
    };
    const int left = firstPixel(area.left() - 1, width, shown.width());
    const int top = firstPixel(area.top() - 1, height, shown.height());
    const int right = firstPixel(area.right() + 2, width, shown.width());
    const int bottom = firstPixel(area.bottom() + 2, height, shown.height());
    const int reach = MarkerSide / 2;
    for (int cellRow = top / CellSize; cellRow <= bottom / CellSize; ++cellRow) {
        for (int cellColumn = left / CellSize; cellColumn <= right / CellSize; ++cellColumn) {
            const std::size_t cell
                = std::size_t(cellRow) * std::size_t(m_columns) + std::size_t(cellColumn);
            for (std::uint32_t i = m_cellStart[cell]; i < m_cellStart[cell + 1]; ++i) {
                const FaultMarker &marker = m_markers[i];
                const int sx = int(marker.x * qint64(shown.width()) / width) - area.left();
                const int sy = int(marker.y * qint64(shown.height()) / height) - area.top();
                for (int y = std::max(sy - reach, 0); y <= std::min(sy + reach, frame.height() - 1);
                     ++y) {
                    auto *line = reinterpret_cast<QRgb *>(frame.scanLine(y));
                    for (int x = std::max(sx - reach, 0);
                         x <= std::min(sx + reach, frame.width() - 1); ++x)
                        line[x] = marker.colour;
                }
            }
        }
    }
}

} // namespace mapvet
