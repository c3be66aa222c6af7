/*
 * Turns a pixel position of a run into text: a one-line status naming each colour from the run's
 * definitions, or a tooltip that names colours only when the summary lists their pair. Both read
 * the colours through open(), which follows the summary's bitmap paths and attempts a load once
 * per pair of paths. A failed load is therefore not retried at every pointer move. release() drops
 * the bitmaps and clears that attempt, so the next call loads again.
 */
#include "check/PixelProbe.h"

#include "check/RunSummary.h"

#include <optional>
#include <string>
#include <string_view>

namespace mapvet {

namespace {

// Gives "label R,G,B" and, only when a name is given, a space and the name as the encoding
// displays it.
std::string colourLine(const std::string &label, std::int32_t colour,
    std::optional<std::string_view> name, const TextEncoding &names)
{
    std::string text = label + ' ';
    appendColourComponents(text, colour);
    if (name)
        text += ' ' + names.displayText(*name);
    return text;
}

/** "label R,G,B" and, when colours define it, its name. */
std::string definedColourText(const std::string &label, std::int32_t colour,
    const DefinedColours *colours, const TextEncoding &names)
{
    const DefinedColour *defined = colours ? findDefined(*colours, colour) : nullptr;
    return colourLine(label, colour,
        defined ? std::optional<std::string_view>(defined->name) : std::nullopt, names);
}

} // namespace

std::optional<PixelProbe::Colours> PixelProbe::colours(const RunSummary *summary, int x, int y)
{
    if (!summary || !open(*summary))
        return std::nullopt;
    return Colours { m_terrain->pixel(x, y), m_altitude->pixel(x, y) };
}

std::string PixelProbe::statusLine(const RunSummary *summary, int x, int y)
{
    std::string text = std::to_string(x) + ", " + std::to_string(y);
    const std::optional<Colours> found = colours(summary, x, y);
    if (!found)
        return text;
    // A run without definitions still gets both colours, just without names.
    const RunDefinitions *definitions = summary->definitions().get();
    const TextEncoding &names = summary->nameEncoding();
    text += "    "
        + definedColourText(m_labels.terrain, found->terrain,
            definitions ? &definitions->terrain() : nullptr, names);
    text += "    "
        + definedColourText(m_labels.altitude, found->altitude,
            definitions ? &definitions->altitude() : nullptr, names);
    return text;
}

PixelProbe::PixelProbe() = default;

PixelProbe::~PixelProbe() = default;

std::string PixelProbe::describe(const RunSummary *summary, int x, int y)
{
    std::string text = std::to_string(x) + ", " + std::to_string(y);
    if (!summary || !open(*summary))
        return text;
    const std::int32_t terrain = m_terrain->pixel(x, y);
    const std::int32_t altitude = m_altitude->pixel(x, y);
    // Only a listed pair adds names: without one, the terrain line stands alone and no altitude
    // line follows.
    const std::optional<RunSummary::ListedPair> pair = summary->listedPair(terrain, altitude);
    const TextEncoding &names = summary->nameEncoding();
    text += '\n'
        + colourLine(m_labels.terrain, terrain,
            pair ? std::optional(pair->terrainGroup) : std::nullopt, names);
    if (pair)
        text += '\n' + colourLine(m_labels.altitude, altitude, pair->altitudeType, names);
    return text;
}

void PixelProbe::release()
{
    m_terrain.reset();
    m_altitude.reset();
    m_tried = false;
}

bool PixelProbe::open(const RunSummary &summary)
{
    if (summary.terrainPath() != m_terrainPath || summary.altitudePath() != m_altitudePath) {
        release();
        m_terrainPath = summary.terrainPath();
        m_altitudePath = summary.altitudePath();
    }
    // One attempt per pair of paths, whether it succeeds or fails.
    if (!m_tried) {
        m_tried = true;
        try {
            m_terrain = BmpImage::load(m_terrainPath);
            m_altitude = BmpImage::load(m_altitudePath);
        } catch (const std::exception &) {
            // A bitmap moved or rewritten since the run: the position is all there is to say.
            release();
            // release() cleared the flag; setting it again stops later calls from retrying a load
            // that just failed.
            m_tried = true;
        }
    }
    // If the terrain bitmap loaded but the altitude one threw, release() dropped both, so this is
    // true only when both loaded.
    return m_terrain && m_altitude;
}

} // namespace mapvet
