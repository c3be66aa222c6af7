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
     * Draws a MarkerSide square in each point's colour, in its ring, into frame, which holds the
     * part area (in shown-picture coordinates) of the picture shown at size shown.
     */
    void draw(QImage &frame, const QRect &area, QSize shown) const;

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
    static void drawSquares(QImage &frame, const std::vector<QRgb> &centres);
    static QRgb contrastingColour(QRgb colour);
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

} // namespace mapvet
