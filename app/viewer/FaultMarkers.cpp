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

namespace {

/** How far a marker reaches from its centre, ring included, in shown pixels. */
constexpr int Reach = FaultMarkerIndex::MarkerSide / 2 + 1;

} // namespace

// Two passes: each marker of the visible cells leaves its colour at its centre in a buffer
// Reach pixels wider than the frame on each side (a later marker at the same centre wins, as a
// later painted point does), then each centre set is drawn as its square. Many markers share a
// centre when the picture is shown small, so the squares cost at most the frame's pixels.
void FaultMarkerIndex::draw(QImage &frame, const QRect &area, QSize shown) const
{
    if (isEmpty() || shown.isEmpty() || area.isEmpty() || frame.isNull())
        return;
    const qint64 width = m_pictureSize.width();
    const qint64 height = m_pictureSize.height();
    // The picture pixels whose markers reach into the area.
    const auto pixelAt = [](int shownPosition, qint64 extent, int shownExtent) {
        return int(std::clamp<qint64>(qint64(shownPosition) * extent / shownExtent, 0, extent - 1));
    };
    const int left = pixelAt(area.left() - Reach, width, shown.width());
    const int top = pixelAt(area.top() - Reach, height, shown.height());
    const int right = pixelAt(area.right() + Reach + 1, width, shown.width());
    const int bottom = pixelAt(area.bottom() + Reach + 1, height, shown.height());
    // Centre buffer positions of picture columns and rows: the shown position, Reach further on.
    const auto centresAlong = [](int first, int last, qint64 extent, int shownExtent, int start) {
        std::vector<int> centres(std::size_t(last - first + 1));
        for (int i = first; i <= last; ++i)
            centres[std::size_t(i - first)] = int(i * qint64(shownExtent) / extent) - start + Reach;
        return centres;
    };
    const std::vector<int> columns = centresAlong(left, right, width, shown.width(), area.left());
    const std::vector<int> rows = centresAlong(top, bottom, height, shown.height(), area.top());
    const int stride = frame.width() + 2 * Reach;
    const int lines = frame.height() + 2 * Reach;
    std::vector<QRgb> centres(std::size_t(stride) * std::size_t(lines), 0);
    for (int cellRow = top / CellSize; cellRow <= bottom / CellSize; ++cellRow) {
        for (int cellColumn = left / CellSize; cellColumn <= right / CellSize; ++cellColumn) {
            const std::size_t cell
                = std::size_t(cellRow) * std::size_t(m_columns) + std::size_t(cellColumn);
            for (std::uint32_t i = m_cellStart[cell]; i < m_cellStart[cell + 1]; ++i) {
                const FaultMarker &marker = m_markers[i];
                if (marker.x < left || marker.x > right || marker.y < top || marker.y > bottom)
                    continue;
                const int cx = columns[std::size_t(marker.x - left)];
                const int cy = rows[std::size_t(marker.y - top)];
                if (cx >= 0 && cx < stride && cy >= 0 && cy < lines)
                    centres[std::size_t(cy) * std::size_t(stride) + std::size_t(cx)]
                        = marker.colour | 0xFF000000u;
            }
        }
    }
    drawSquares(frame, centres);
}

/**
 * Draws a MarkerSide square around every centre set in centres (the frame's size and Reach
 * pixels on each side), each in a ring of the contrasting colour, so that a square shows on
 * ground of its own colour too. The rings go first: a ring never covers another point's square.
 */
void FaultMarkerIndex::drawSquares(QImage &frame, const std::vector<QRgb> &centres)
{
    const auto eachCentre = [&](int reach, auto &&colourOf) {
        const int frameWidth = frame.width();
        const int frameHeight = frame.height();
        const int stride = frameWidth + 2 * Reach;
        uchar *const bits = frame.bits();
        const qsizetype bytesPerLine = frame.bytesPerLine();
        for (int cy = 0; cy < frameHeight + 2 * Reach; ++cy) {
            const QRgb *centreLine = centres.data() + std::size_t(cy) * std::size_t(stride);
            const int firstY = std::max(cy - Reach - reach, 0);
            const int lastY = std::min(cy - Reach + reach, frameHeight - 1);
            if (firstY > lastY)
                continue;
            for (int cx = 0; cx < stride; ++cx) {
                if (centreLine[cx] == 0)
                    continue;
                const QRgb colour = colourOf(centreLine[cx]);
                const int firstX = std::max(cx - Reach - reach, 0);
                const int lastX = std::min(cx - Reach + reach, frameWidth - 1);
                for (int y = firstY; y <= lastY && firstX <= lastX; ++y) {
                    auto *line = reinterpret_cast<QRgb *>(bits + y * bytesPerLine);
                    std::fill(line + firstX, line + lastX + 1, colour);
                }
            }
        }
    };
    eachCentre(Reach, contrastingColour);
    eachCentre(MarkerSide / 2, [](QRgb colour) { return colour; });
}

QRgb FaultMarkerIndex::contrastingColour(QRgb colour)
{
    constexpr int Middle = 128;
    return qGray(colour) < Middle ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
}

} // namespace mapvet
