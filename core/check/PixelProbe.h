#pragma once

#include "bitmap/BmpImage.h"

#include <filesystem>
#include <optional>
#include <string>
#include <utility>

namespace mapvet {

class RunSummary;

/**
 * Describes one pixel of a run for a tooltip: its position and terrain colour, and when the
 * run reported the pixel's colour pair, its altitude colour and both names too. The colours
 * come from the bitmaps the run checked (the errors window's picture has points painted over
 * them); they are opened on first use and kept open until release(), so that moving the
 * pointer costs a pixel read, not a load.
 */
class PixelProbe
{
public:
    PixelProbe();
    ~PixelProbe();

    /**
     * "x, y", then "terrain R,G,B" (with the group name for a reported pair) and, for a
     * reported pair, "altitude R,G,B type", one per line. A pair is known as reported while
     * the summary lists it, not once it counts among other colours. Without a run, or when the
     * run's bitmaps cannot be read any more, the position alone.
     */
    std::string describe(const RunSummary *summary, int x, int y);
    /** The terrain and altitude colours of a pixel of the run's bitmaps, when readable. */
    struct Colours
    {
        std::int32_t terrain = 0;
        std::int32_t altitude = 0;
    };
    std::optional<Colours> colours(const RunSummary *summary, int x, int y);
    /**
     * One line: "x, y", then "terrain R,G,B name" and "altitude R,G,B name", each name the
     * one the run's definitions give the colour (none for an undefined colour).
     */
    std::string statusLine(const RunSummary *summary, int x, int y);
    /** Lets go of the bitmaps. */
    void release();

    /** The words that name the two bitmaps in the texts, in the language the texts are read in. */
    struct Labels
    {
        std::string terrain = "terrain";
        std::string altitude = "altitude";
    };
    void setLabels(Labels labels) { m_labels = std::move(labels); }

private:
    bool open(const RunSummary &summary);

    std::filesystem::path m_terrainPath;
    std::filesystem::path m_altitudePath;
    std::optional<BmpImage> m_terrain;
    std::optional<BmpImage> m_altitude;
    bool m_tried = false;
    Labels m_labels;
};

} // namespace mapvet
