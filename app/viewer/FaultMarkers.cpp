#include "viewer/FaultMarkers.h"

#include <algorithm>
#include <array>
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

// Each marker of the visible cells (or, seen from afar, each block of a level) leaves its
// colour at its centre in a buffer Reach pixels wider than the part on each side (a later one
// at the same centre wins, as a later painted point does); the rows then draw a square around
// each centre. Many markers share a centre when the picture is shown small, so the squares cost
// at most the part's pixels, and a level's blocks at most a few times as many.
FaultMarkerRows FaultMarkerIndex::rows(const QRect &area, QSize shown, const QRect &whole) const
{
    constexpr int Reach = FaultMarkerRows::Reach;
    FaultMarkerRows rows(area.size());
    if (isEmpty() || shown.isEmpty() || area.isEmpty())
        return rows;
    const qint64 width = m_pictureSize.width();
    const qint64 height = m_pictureSize.height();
    // The picture pixels whose markers reach into a part.
    const auto pixelAt = [](int shownPosition, qint64 extent, int shownExtent) {
        return int(std::clamp<qint64>(qint64(shownPosition) * extent / shownExtent, 0, extent - 1));
    };
    const auto reaching = [&](const QRect &part) {
        return std::array<int, 4> { pixelAt(part.left() - Reach, width, shown.width()),
            pixelAt(part.top() - Reach, height, shown.height()),
            pixelAt(part.right() + Reach + 1, width, shown.width()),
            pixelAt(part.bottom() + Reach + 1, height, shown.height()) };
    };
    // Plain names, not a structured binding: the lambda below uses them, and clang 14 (the
    // tidy checks) cannot capture a binding.
    const std::array<int, 4> reached = reaching(area);
    const int left = reached[0];
    const int top = reached[1];
    const int right = reached[2];
    const int bottom = reached[3];
    const auto [wholeLeft, wholeTop, wholeRight, wholeBottom] = reaching(whole);
    // Centre buffer positions of picture columns and rows: the shown position, Reach further on.
    const auto centresAlong = [](int first, int last, qint64 extent, int shownExtent, int start) {
        std::vector<int> centres(std::size_t(last - first + 1));
        for (int i = first; i <= last; ++i)
            centres[std::size_t(i - first)] = int(i * qint64(shownExtent) / extent) - start + Reach;
        return centres;
    };
    const std::vector<int> columns = centresAlong(left, right, width, shown.width(), area.left());
    const std::vector<int> lines = centresAlong(top, bottom, height, shown.height(), area.top());
    const int stride = area.width() + 2 * Reach;
    const int lineCount = area.height() + 2 * Reach;
    const auto place = [&](int x, int y, QRgb colour) {
        if (x < left || x > right || y < top || y > bottom)
            return;
        const int cx = columns[std::size_t(x - left)];
        const int cy = lines[std::size_t(y - top)];
        if (cx >= 0 && cx < stride && cy >= 0 && cy < lineCount)
            rows.place(cx, cy, colour);
    };
    if (const Level *level = levelFor(shown, wholeLeft, wholeTop, wholeRight, wholeBottom))
        placeBlocks(*level, left, top, right, bottom, place);
    else
        placeMarkers(left, top, right, bottom, place);
    return rows;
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

FaultMarkerRows::FaultMarkerRows(QSize part)
    : m_width(std::max(part.width(), 0))
    , m_height(std::max(part.height(), 0))
    , m_stride(m_width + 2 * Reach)
    , m_centres(std::size_t(m_stride) * std::size_t(m_height + 2 * Reach), 0)
    , m_lineHasCentres(std::size_t(m_height + 2 * Reach), false)
    , m_rings(std::size_t(Window) * std::size_t(m_width))
    , m_squares(std::size_t(Window) * std::size_t(m_width))
    , m_spreadLine(Window, -1)
    , m_squareRow(std::size_t(m_width))
{
}

namespace {

/**
 * White or black, whichever stands out from colour (qGray() below or from the middle): the
 * colour of a marker's ring. Written without a branch, so that a loop of it runs on vectors.
 */
QRgb contrastingColour(QRgb colour)
{
    constexpr QRgb Middle = 128;
    const QRgb grey
        = (((colour >> 16) & 0xFF) * 11 + ((colour >> 8) & 0xFF) * 16 + (colour & 0xFF) * 5) / 32;
    const QRgb dark = grey < Middle ? ~0u : 0u;
    return 0xFF000000u | (dark & 0x00FFFFFFu);
}

// The passes over a row below run on vectors, the widest the processor has.
#if defined(__GNUC__) && defined(__x86_64__)
#define ROW_PASS __attribute__((target_clones("avx2", "default")))
#else
#define ROW_PASS
#endif

/**
 * Where target holds 0, the value of source: the passes stack layers this way. Both are read
 * at every pixel, without a branch, so that the loop runs on vectors.
 */
ROW_PASS void fillGaps(QRgb *target, const QRgb *source, int count)
{
    for (int x = 0; x < count; ++x) {
        const QRgb gap = target[x] == 0 ? ~0u : 0u;
        target[x] |= source[x] & gap;
    }
}

/** Turns each colour of line into its ring's colour, leaving 0 where line holds 0. */
ROW_PASS void ringColours(QRgb *line, int count)
{
    for (int x = 0; x < count; ++x) {
        const QRgb ring = line[x] != 0 ? ~0u : 0u;
        line[x] = contrastingColour(line[x]) & ring;
    }
}

/** Puts the squares over line where squares holds a colour. */
ROW_PASS void coverWith(QRgb *line, const QRgb *squares, int count)
{
    for (int x = 0; x < count; ++x) {
        const QRgb uncovered = squares[x] == 0 ? ~0u : 0u;
        line[x] = squares[x] | (line[x] & uncovered);
    }
}

} // namespace

// The part's pixel x of a row lies within reach r of the centres at x + Reach - r to
// x + Reach + r of a centre line; the rightmost of them is on top. Each step is a plain loop
// over the row, which the compiler turns into vector instructions.
void FaultMarkerRows::spreadAcross(int line)
{
    const std::size_t slot = std::size_t(line % Window);
    if (m_spreadLine[slot] == line)
        return;
    m_spreadLine[slot] = line;
    const QRgb *centres = centreLine(line);
    const auto spread = [&](QRgb *target, int reach) {
        std::copy_n(centres + Reach + reach, m_width, target);
        for (int offset = Reach + reach - 1; offset >= Reach - reach; --offset)
            fillGaps(target, centres + offset, m_width);
    };
    spread(m_rings.data() + slot * std::size_t(m_width), Reach);
    spread(m_squares.data() + slot * std::size_t(m_width), SquareReach);
}

// Row y lies within reach r of the centre lines y + Reach - r to y + Reach + r; the lowest
// is on top. All rings go below all squares.
bool FaultMarkerRows::draw(int y, QRgb *line)
{
    const auto hasCentres
        = [this](int centreLine) { return m_lineHasCentres[std::size_t(centreLine)]; };
    if (y < 0 || y >= m_height)
        return false;
    bool reached = false;
    for (int centre = y; centre < y + Window; ++centre)
        reached = reached || hasCentres(centre);
    if (!reached)
        return false;
    const auto stack = [&](QRgb *target, const std::vector<QRgb> &spread, int reach) {
        std::fill_n(target, m_width, 0);
        for (int centre = y + Reach + reach; centre >= y + Reach - reach; --centre) {
            if (!hasCentres(centre))
                continue;
            spreadAcross(centre);
            fillGaps(target, spread.data() + std::size_t(centre % Window) * std::size_t(m_width),
                m_width);
        }
    };
    stack(line, m_rings, Reach);
    ringColours(line, m_width);
    stack(m_squareRow.data(), m_squares, SquareReach);
    coverWith(line, m_squareRow.data(), m_width);
    return true;
}

} // namespace mapvet
