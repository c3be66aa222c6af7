#pragma once

#include "check/ReportCatalog.h"
#include "repair/ColourReplacement.h"
#include "repair/DefinedColours.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace mapvet {

/**
 * The kind of a report line: a "Wrong Z 35" line, another critical line or an unmatched one.
 * "Wrong Z 35" is a kind of its own: its pixels may also give a critical or unmatched line.
 * In this order when two kinds first occur at the same pixel.
 */
enum class SummaryKind : std::uint8_t { WrongZ, Critical, Unmatched };

/** "Wrong Z 35", "critical" or "unmatched". */
std::string_view summaryKindName(SummaryKind kind);

/**
 * One distinct offence of a run: a kind and a colour pair, with its pixels. The names are as
 * shown to a person: UTF-8, decoded by the encoding the definitions declare.
 */
struct SummaryRow
{
    SummaryKind kind = SummaryKind::Critical;
    std::int32_t terrainColour = 0;
    std::string terrainGroup;
    std::int32_t altitudeColour = 0;
    std::string altitudeType;
    /** Report lines of this kind and pair: one per pixel. */
    std::int64_t pixels = 0;
    /** The pixel of the first such line, in scan order. */
    ReportPixel first;
};

/**
 * Counts the report lines of one run by kind and colour pair as the run writes them. A count
 * is an addition in a table indexed by the pair's place in the run's catalogue, made once per
 * run of equal pixels, so that summing up costs the scan nothing measurable. Also keeps which
 * bitmaps the run checked, so that a viewer can describe a pixel of the run afterwards.
 */
class RunSummary
{
public:
    /** Forgets the last run and starts one over these bitmaps. */
    void start(const QString &terrainPath, const QString &altitudePath);

    /** Counts report lines of pair and kind: pixels of them, the first at pixel (x, y). */
    void count(const ReportedPair &pair, SummaryKind kind, std::int32_t x, std::int32_t y,
        std::int64_t pixels = 1)
    {
        const std::size_t slot = std::size_t(pair.index) * KindCount + std::size_t(kind);
        if (slot >= m_counters.size() || pair.catalogue != m_catalogue.get()) [[unlikely]]
            makeRoom(pair, slot);
        Counter &counter = m_counters[slot];
        if (counter.pixels == 0)
            counter.first = { x, y };
        counter.pixels += pixels;
    }

    /**
     * The distinct (kind, terrain colour, altitude colour) offences, most pixels first, ties
     * in the order they first occurred.
     */
    std::vector<SummaryRow> rows() const;

    /** A pair the run reported, or nullptr. */
    const ReportedPair *reportedPair(std::int32_t terrainColour, std::int32_t altitudeColour) const;

    QString terrainPath() const { return m_terrainPath; }
    QString altitudePath() const { return m_altitudePath; }

    /** Keeps the defined colours of the run, which outlive its definition tables. */
    void setDefinitions(std::shared_ptr<const RunDefinitions> definitions)
    {
        m_definitions = std::move(definitions);
    }
    /** The run's defined colours, or nullptr before a run has loaded its definitions. */
    const std::shared_ptr<const RunDefinitions> &definitions() const { return m_definitions; }

    /** Widens the checked area by columns left..right of row y, all inside the bitmaps. */
    void addCheckedRow(std::int32_t y, std::int32_t left, std::int32_t right);
    /** The smallest rectangle holding every pixel of the bitmaps the run checked, if any. */
    std::optional<PixelArea> checkedArea() const { return m_checkedArea; }

private:
    static constexpr std::size_t KindCount = 3;

    struct Counter
    {
        std::int64_t pixels = 0;
        ReportPixel first;
    };

    void makeRoom(const ReportedPair &pair, std::size_t slot);

    QString m_terrainPath;
    QString m_altitudePath;
    std::shared_ptr<const RunDefinitions> m_definitions;
    std::optional<PixelArea> m_checkedArea;
    std::shared_ptr<const ReportCatalog> m_catalogue;
    std::vector<Counter> m_counters;
    /** Pair lookup by colours, built on demand for the pairs catalogued so far. */
    mutable std::unordered_map<std::uint64_t, std::uint32_t> m_pairIndex;
    mutable std::uint32_t m_indexedPairs = 0;
};

} // namespace mapvet
