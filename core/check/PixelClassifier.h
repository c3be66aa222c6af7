#pragma once

#include "check/ReportCatalog.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace mapvet {

struct DefinitionTables;

/** The options of the pixel step, read from the host once per row. */
struct PixelOptions
{
    bool checkGroups = false;
    bool rockAsMountain = false;
};

/** What the pixel step reports for one pixel: any of these bits, in this order. */
enum PixelVerdict : std::uint8_t {
    VerdictClean = 0,
    VerdictWrongZ = 1, ///< the "Wrong Z 35" line in the critical list
    VerdictCritical = 2, ///< a line in the critical list
    VerdictUnmatched = 4, ///< a line in the unmatched list
};

/**
 * Decides the pixel step for terrain/altitude colour pairs the way the definition lookups
 * would, but looks every colour up only once per run: names are interned in one pool (equal
 * texts, equal ids), so a pixel is then classified by integer compares alone. Report texts
 * are made once per distinct pair, when the pair is first reported.
 */
class PixelClassifier
{
public:
    /** How many pairs and colours the caches keep before they start again. */
    static constexpr std::size_t DefaultCacheLimit = std::size_t { 1 } << 20;

    /**
     * The tables must outlive the classifier. The caches are emptied whenever they reach
     * cacheLimit entries, so that a map of countless colours (a photograph) costs time, not
     * unbounded memory; pair ids from before that are not used again.
     */
    explicit PixelClassifier(
        const DefinitionTables &tables, std::size_t cacheLimit = DefaultCacheLimit);

    /** The id of the pair (terrain, altitude), looked up on first sight. */
    std::uint32_t pairOf(std::int32_t terrain, std::int32_t altitude);
    std::uint8_t verdict(std::uint32_t pair, PixelOptions options) const;
    /** The pair's entry in the catalogue, added on its first report. */
    const ReportedPair &reported(std::uint32_t pair);

    const std::shared_ptr<ReportCatalog> &catalogue() const { return m_catalogue; }
    std::uint32_t distinctPairs() const { return static_cast<std::uint32_t>(m_pairs.size()); }

private:
    struct Pair
    {
        std::int32_t terrain;
        std::int32_t altitude;
        std::uint32_t terrainName;
        std::uint32_t altitudeName;
        std::int64_t reportedIndex = -1;
    };
    struct Slot
    {
        std::uint64_t key = 0;
        std::uint32_t pair = EmptySlot;
    };
    static constexpr std::uint32_t EmptySlot = UINT32_MAX;

    std::uint32_t addPair(std::int32_t terrain, std::int32_t altitude);
    using NameCache = std::unordered_map<std::int32_t, std::uint32_t>;
    using Lookup = std::string (*)(const DefinitionTables &, std::int32_t);
    std::uint32_t nameOf(NameCache &cache, Lookup lookup, std::int32_t colour);
    void forgetPairs();
    std::uint32_t intern(const std::string &name);
    void growSlots();
    std::size_t slotIndex(std::uint64_t key) const;

    const DefinitionTables &m_tables;
    std::vector<std::string> m_names;
    std::unordered_map<std::string, std::uint32_t> m_nameIds;
    const std::size_t m_cacheLimit;
    NameCache m_terrainNames;
    NameCache m_altitudeNames;
    std::uint32_t m_unknownName = 0;
    std::uint32_t m_rockName = 0;
    std::uint32_t m_mountainName = 0;

    std::vector<Pair> m_pairs;
    std::vector<Slot> m_slots;
    int m_slotShift = 0;

    std::shared_ptr<ReportCatalog> m_catalogue = ReportCatalog::create();
};

} // namespace mapvet
