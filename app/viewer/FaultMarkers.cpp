#include "viewer/FaultMarkers.h"

#include <algorithm>
#include <utility>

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
    buildLevels();
}

namespace {

/** The levels' blocks: from 4 pixels (a zoom of 25 % or less) to a cell's side. */
constexpr int FirstLevelShift = 2;
constexpr int LastLevelShift = 6;
static_assert((1 << LastLevelShift) <= FaultMarkerIndex::CellSize);
/** A level's entry keeps the palette index + 1 in its low byte. */
constexpr std::size_t LevelPaletteLimit = 255;
/** A level is kept, and drawn, only where there is a marker for this many blocks or fewer. */
constexpr std::size_t BlocksPerMarker = 4;

} // namespace

// A block lies inside one cell, whose markers are in list order, so the last one written into
// a block's entry is the block's last in list order.
void FaultMarkerIndex::buildLevels()
{
    if (m_markers.empty())
        return;
    for (const FaultMarker &marker : m_markers) {
        if (std::find(m_palette.begin(), m_palette.end(), marker.colour) != m_palette.end())
            continue;
        if (m_palette.size() == LevelPaletteLimit) {
            m_palette.clear();
            return;
        }
        m_palette.push_back(marker.colour);
    }
    for (int shift = FirstLevelShift; shift <= LastLevelShift; ++shift) {
        const int side = 1 << shift;
        const int columns = (m_pictureSize.width() + side - 1) / side;
        const int rows = (m_pictureSize.height() + side - 1) / side;
        const std::size_t blocks = std::size_t(columns) * std::size_t(rows);
        if (m_markers.size() * BlocksPerMarker < blocks)
            continue;
        Level level { shift, columns, std::vector<std::uint32_t>(blocks, 0) };
        std::uint32_t lastColour = 0;
        QRgb lastRgb = m_palette.front();
        for (const FaultMarker &marker : m_markers) {
            if (marker.colour != lastRgb) {
                lastRgb = marker.colour;
                lastColour = std::uint32_t(
                    std::find(m_palette.begin(), m_palette.end(), lastRgb) - m_palette.begin());
            }
            const std::size_t block = std::size_t(marker.y >> shift) * std::size_t(columns)
                + std::size_t(marker.x >> shift);
            level.entries[block] = (lastColour + 1) | std::uint32_t(marker.x & (side - 1)) << 8
                | std::uint32_t(marker.y & (side - 1)) << 16;
        }
        m_levels.push_back(std::move(level));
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

// Two passes: each marker of the visible cells (or, seen from afar, each block of a level)
// leaves its colour at its centre in a buffer Reach pixels wider than the frame on each side (a
// later one at the same centre wins, as a later painted point does), then each centre set is
// drawn as its square. Many markers share a centre when the picture is shown small, so the
// squares cost at most the frame's pixels, and a level's blocks at most a few times as many.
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
    const auto place = [&](int x, int y, QRgb colour) {
        if (x < left || x > right || y < top || y > bottom)
            return;
        const int cx = columns[std::size_t(x - left)];
        const int cy = rows[std::size_t(y - top)];
        if (cx >= 0 && cx < stride && cy >= 0 && cy < lines)
            centres[std::size_t(cy) * std::size_t(stride) + std::size_t(cx)] = colour | 0xFF000000u;
    };
    if (const Level *level = levelFor(shown, left, top, right, bottom))
        placeBlocks(*level, left, top, right, bottom, place);
    else
        placeMarkers(left, top, right, bottom, place);
    drawSquares(frame, centres);
}

/**
 * The coarsest level whose blocks are no larger than the picture pixels a shown pixel covers,
 * if the markers in the range outnumber its blocks there; else none, and the markers are
 * drawn one by one.
 */
const FaultMarkerIndex::Level *FaultMarkerIndex::levelFor(
    QSize shown, int left, int top, int right, int bottom) const
{
    const double across = std::min(double(m_pictureSize.width()) / shown.width(),
        double(m_pictureSize.height()) / shown.height());
    const Level *chosen = nullptr;
    for (const Level &level : m_levels) {
        if ((1 << level.shift) <= across)
            chosen = &level;
    }
    if (!chosen)
        return nullptr;
    const std::size_t blocks = std::size_t((right >> chosen->shift) - (left >> chosen->shift) + 1)
        * std::size_t((bottom >> chosen->shift) - (top >> chosen->shift) + 1);
    return markersIn(left, top, right, bottom) * BlocksPerMarker >= blocks ? chosen : nullptr;
}

/** The markers of the cells that hold the range: as many as a drawing one by one visits. */
std::size_t FaultMarkerIndex::markersIn(int left, int top, int right, int bottom) const
{
    std::size_t count = 0;
    for (int cellRow = top / CellSize; cellRow <= bottom / CellSize; ++cellRow) {
        const std::size_t row = std::size_t(cellRow) * std::size_t(m_columns);
        count += m_cellStart[row + std::size_t(right / CellSize) + 1]
            - m_cellStart[row + std::size_t(left / CellSize)];
    }
    return count;
}

template <typename Place>
void FaultMarkerIndex::placeMarkers(int left, int top, int right, int bottom, Place &&place) const
{
    for (int cellRow = top / CellSize; cellRow <= bottom / CellSize; ++cellRow) {
        const std::size_t row = std::size_t(cellRow) * std::size_t(m_columns);
        const std::uint32_t first = m_cellStart[row + std::size_t(left / CellSize)];
        const std::uint32_t last = m_cellStart[row + std::size_t(right / CellSize) + 1];
        for (std::uint32_t i = first; i < last; ++i)
            place(m_markers[i].x, m_markers[i].y, m_markers[i].colour);
    }
}

template <typename Place>
void FaultMarkerIndex::placeBlocks(
    const Level &level, int left, int top, int right, int bottom, Place &&place) const
{
    const int shift = level.shift;
    for (int blockRow = top >> shift; blockRow <= bottom >> shift; ++blockRow) {
        const std::uint32_t *entries
            = level.entries.data() + std::size_t(blockRow) * std::size_t(level.columns);
        for (int blockColumn = left >> shift; blockColumn <= right >> shift; ++blockColumn) {
            const std::uint32_t entry = entries[blockColumn];
            if (entry == 0)
                continue;
            const int x = (blockColumn << shift) + int((entry >> 8) & 0xFF);
            const int y = (blockRow << shift) + int(entry >> 16);
            place(x, y, m_palette[(entry & 0xFF) - 1]);
        }
    }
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
