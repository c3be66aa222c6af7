#pragma once

#include "check/ReportCatalog.h"
#include "definitions/KeyIndex.h"
#include "repair/ColourReplacement.h"
#include "repair/DefinedColours.h"

#include <cstdint>
#include <filesystem>
#include <functional>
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
    /**
     * The row of every report line whose pair the summary does not list one by one; kind,
     * colours and names mean nothing then.
     */
    bool otherColours = false;
};

/** What the kind column shows: the kind's name, or "other colours". */
std::string_view summaryRowKindName(const SummaryRow &row);

/**
 * Counts the report lines of one run by kind and colour pair as the run writes them, once
 * per run of equal pixels, so that summing up costs the scan little. Also keeps which bitmaps
 * the run checked, so that a viewer can describe a pixel of the run afterwards.
 *
 * Memory stays bounded however many colours a map has: the summary lists at most pairLimit
 * pairs. When a new pair finds it full, the half with the fewest pixels is dropped into one
 * "other colours" row and remembered (in a Bloom filter), so that a dropped pair never comes
 * back with a partial count: every pair listed is counted exactly from its first line, and
 * the most frequent pairs stay. The rows still add up to the report lines.
 */
class RunSummary
{
public:
    static constexpr std::size_t DefaultPairLimit = std::size_t { 1 } << 16;

    /** A pair the summary lists: its colours and names, valid until the summary changes. */
    struct ListedPair
    {
        std::int32_t terrainColour = 0;
        std::int32_t altitudeColour = 0;
        std::string_view terrainGroup;
        std::string_view altitudeType;
    };

    explicit RunSummary(std::size_t pairLimit = DefaultPairLimit);
    ~RunSummary();

    /** Forgets the last run and starts one over these bitmaps. */
    void start(const std::filesystem::path &terrainPath, const std::filesystem::path &altitudePath);

    /**
     * Starts reading what counting this pair needs into the cache, for a caller that knows
     * its next pairs ahead (see PixelClassifier::prefetch).
     */
    void prefetch(std::int32_t terrainColour, std::int32_t altitudeColour) const;

    /** Counts report lines of pair and kind: pixels of them, the first at pixel (x, y). */
    void count(const ReportedPair &pair, SummaryKind kind, std::int32_t x, std::int32_t y,
        std::int64_t pixels = 1);

    /**
     * The distinct (kind, terrain colour, altitude colour) offences, most pixels first, ties
     * in the order they first occurred; then the "other colours" row when there is one.
     */
    std::vector<SummaryRow> rows() const;
    /**
     * Calls visit with each of rows() in turn, making one row at a time: a caller that writes
     * them as they come holds one row's names, not every row's.
     */
    void forEachRow(const std::function<void(const SummaryRow &)> &visit) const;

    /** A pair the run reported and the summary lists, if it does. */
    std::optional<ListedPair> listedPair(
        std::int32_t terrainColour, std::int32_t altitudeColour) const;

    const std::filesystem::path &terrainPath() const { return m_terrainPath; }
    const std::filesystem::path &altitudePath() const { return m_altitudePath; }

    /** The definitions files of the run, Altitude.xml first, as found in their folder. */
    void setDefinitionsFiles(std::vector<std::filesystem::path> files)
    {
        m_definitionsFiles = std::move(files);
    }
    const std::vector<std::filesystem::path> &definitionsFiles() const
    {
        return m_definitionsFiles;
    }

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

    /** How the run's names are shown: as their definitions file declares. */
    const TextEncoding &nameEncoding() const { return m_nameEncoding; }
    void setNameEncoding(const TextEncoding &encoding) { m_nameEncoding = encoding; }

private:
    static constexpr std::size_t KindCount = 3;

    struct Counter
    {
        std::int64_t pixels = 0;
        ReportPixel first;

        void add(std::int32_t x, std::int32_t y, std::int64_t more);
        void add(const Counter &other);
    };

    /**
     * A listed pair: its colours as one key and its names as ids of m_names, so that an
     * entry is small and plain to move when the rarest half is dropped.
     */
    struct Entry
    {
        std::uint64_t key = 0;
        std::uint32_t terrainGroup = 0;
        std::uint32_t altitudeType = 0;
        Counter counters[KindCount];

        std::int64_t pixels() const;
        /** The entry's first line in scan order. */
        std::pair<std::int32_t, std::int32_t> firstOccurrence() const;
    };
    /** What decides which entries are dropped first. */
    struct Rarity
    {
        std::int64_t pixels;
        std::pair<std::int32_t, std::int32_t> first;
        std::uint32_t entry;
    };

    class DroppedPairs;

    /** The entry of a pair, added on first sight; nullptr for a pair among other colours. */
    Entry *entryOf(const ReportedPair &pair);
    void dropRarestHalf();
    /** The id of name in m_names, added on first sight; recent is tried first and updated. */
    std::uint32_t nameIdOf(std::string_view name, std::uint32_t &recent);
    ListedPair listedPairOf(const Entry &entry) const;

    std::size_t m_pairLimit;
    std::filesystem::path m_terrainPath;
    std::filesystem::path m_altitudePath;
    std::vector<std::filesystem::path> m_definitionsFiles;
    std::shared_ptr<const RunDefinitions> m_definitions;
    std::optional<PixelArea> m_checkedArea;
    std::vector<Entry> m_entries;
    KeyIndex m_entryIndex;
    /**
     * The names of the listed pairs, each once (a run has as few as its definitions), by id:
     * the keys of m_nameIds, which stay where they are.
     */
    std::unordered_map<std::string, std::uint32_t> m_nameIds;
    std::vector<const std::string *> m_names;
    std::uint32_t m_recentTerrainGroup = 0;
    std::uint32_t m_recentAltitudeType = 0;
    Counter m_other;
    std::unique_ptr<DroppedPairs> m_dropped;
    TextEncoding m_nameEncoding;
};

} // namespace mapvet
