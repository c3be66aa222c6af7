#pragma once

#include "check/ErrorPointList.h"

#include <QImage>
#include <QRect>
#include <QSize>

#include <cstdint>
#include <vector>

namespace mapvet {

/** A painted point as the view marks it: its pixel, kind and the colour it was painted in. */
struct FaultMarker
{
    std::int32_t x = 0;
    std::int32_t y = 0;
    PointKind kind = PointKind::Critical;
    QRgb colour = 0;
};

class FaultMarkerRows;

/**
 * The painted points sorted into square cells of the picture, built once after painting, so
 * that a frame visits only the cells it shows and a pixel's points are found at once.
 */
class FaultMarkerIndex
{
public:
    static constexpr int CellSize = 64;
    /**
     * The side, in screen pixels, of the square that marks a point below 100 %; a one-pixel
     * ring of white or black around it (whichever stands out from the square) lets it show on
     * ground of any colour.
     */
    static constexpr int MarkerSide = 3;

    FaultMarkerIndex() = default;
    /** Indexes the markers inside a picture of size; those outside it are left out. */
    FaultMarkerIndex(const std::vector<FaultMarker> &markers, QSize pictureSize);

    bool isEmpty() const { return m_markers.empty(); }
    /** The markers at one pixel, in list order. */
    std::vector<FaultMarker> at(int x, int y) const;

    /**
     * The markers over the part area (in shown-picture coordinates) of the picture shown at size
     * shown: a MarkerSide square in each point's colour, in its ring, drawn row by row. Seen from
     * afar, dense markers are drawn from blocks if they are dense in the part whole, which holds
     * area: parts of one frame drawn apart then match the frame drawn at once.
     */
    FaultMarkerRows rows(const QRect &area, QSize shown, const QRect &whole) const;

private:
    /**
     * The markers seen from afar: one entry per square block of 2^shift pixels, holding the
     * last marker of the block in list order (its palette index + 1 in the low byte, its
     * place in the block above), 0 for a block without any. Drawn instead of the markers
     * when a shown pixel covers a block or more and the markers outnumber the blocks.
     */
    struct Level
    {
        int shift = 0;
        int columns = 0;
        std::vector<std::uint32_t> entries;
    };

    void buildLevels();
    const Level *levelFor(QSize shown, int left, int top, int right, int bottom) const;
    std::size_t markersIn(int left, int top, int right, int bottom) const;
    template <typename Place>
    void placeMarkers(int left, int top, int right, int bottom, Place &&place) const;
    template <typename Place>
    void placeBlocks(
        const Level &level, int left, int top, int right, int bottom, Place &&place) const;
    int cellOf(int x, int y) const { return (y / CellSize) * m_columns + x / CellSize; }

    QSize m_pictureSize;
    int m_columns = 0;
    int m_rows = 0;
    /** Markers of cell c are m_markers[m_cellStart[c] .. m_cellStart[c + 1]). */
    std::vector<std::uint32_t> m_cellStart;
    std::vector<FaultMarker> m_markers;
    /** The markers' distinct colours, for the levels; no levels when there are too many. */
    std::vector<QRgb> m_palette;
    std::vector<Level> m_levels;
};

/**
 * The fault markers over one part of the shown picture, drawn a row at a time, so that whoever
 * draws the part draws the picture only where no marker covers it.
 */
class FaultMarkerRows
{
public:
    /** The shown pixels a marker's square reaches around its centre, and its ring. */
    static constexpr int SquareReach = FaultMarkerIndex::MarkerSide / 2;
    static constexpr int Reach = SquareReach + 1;

    /**
     * Writes row y of the part into line (the part's width): each pixel a marker covers in its
     * colour, or its ring's, every other 0. Where squares and rings overlap, a square covers
     * every ring, and of two squares (or two rings) the one whose centre lies lower, then
     * further right, is on top. Returns false, leaving line as it was, when no marker reaches
     * the row.
     */
    bool draw(int y, QRgb *line);

private:
    friend class FaultMarkerIndex;
    static constexpr int Window = 2 * Reach + 1;

    FaultMarkerRows(QSize part);
    /**
     * Leaves colour at a centre, given in the centre lines (the part's pixel x, y at x + Reach,
     * y + Reach); a later one at the same centre wins.
     */
    void place(int centreColumn, int centreLine, QRgb colour)
    {
        this->centreLine(centreLine)[centreColumn] = colour | 0xFF000000u;
        m_lineHasCentres[std::size_t(centreLine)] = true;
    }
    /** For each column of the part, the rightmost centre of a centre line within a ring's reach,
     * and within a square's, or 0. */
    void spreadAcross(int centreLine);
    QRgb *centreLine(int centreLine)
    {
        return m_centres.data() + std::size_t(centreLine) * std::size_t(m_stride);
    }

    int m_width = 0;
    int m_height = 0;
    /** Centres of the part and Reach pixels around it, in lines of m_stride. */
    int m_stride = 0;
    std::vector<QRgb> m_centres;
    std::vector<bool> m_lineHasCentres;
    /** spreadAcross() of the last Window centre lines, line l in slot l % Window. */
    std::vector<QRgb> m_rings;
    std::vector<QRgb> m_squares;
    std::vector<int> m_spreadLine;
    std::vector<QRgb> m_squareRow;
};

} // namespace mapvet
