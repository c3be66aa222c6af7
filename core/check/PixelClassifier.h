#pragma once

#include "check/ReportCatalog.h"
#include "definitions/DefinitionIndex.h"
#include "definitions/KeyIndex.h"

#include <cstdint>
#include <memory>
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
 * would, with each colour's name read from an index of the definitions (one hash probe
 * however many entries they hold) as an interned id, so that a pixel is then classified by
 * integer compares alone. Report texts are made once per distinct pair while the catalogue
 * has room, and for the moment after that.
 *
 * The classifier's pair table is the one lookup of a pair by its colours: one probe per run of
 * equal pixels gives its names and its place in the catalogue, which keeps no index of its own.
 * Its one overflow rule: a catalogued pair stays for the whole run (the catalogue bounds them),
 * and the table keeps the first cacheLimit other pairs it meets; a pair met after that is named
 * from the definitions at each sight and kept nowhere, so that a map of countless colours (a
 * photograph) costs neither unbounded memory nor a table that churns: such a pair saves nothing
 * by being kept, as its report text is made for the moment anyway.
 */
class PixelClassifier
{
public:
    /**
     * How many uncatalogued pairs the table keeps: with a full catalogue, 2^17 pairs in all,
     * whose slots (4 MB) stay in the processor's cache better than twice as many did, which
     * a map of countless colours probes at nearly every pixel.
     */
    static constexpr std::size_t DefaultCacheLimit
        = (std::size_t { 1 } << 17) - ReportCatalog::DefaultLimit;

    /**
     * The tables must outlive the construction; the classifier keeps an index of them. The
     * catalogue keeps catalogueLimit pairs, the table cacheLimit others besides. A pair id is
     * valid until the next pairOf().
     */
    explicit PixelClassifier(const DefinitionTables &tables,
        std::size_t cacheLimit = DefaultCacheLimit,
        std::size_t catalogueLimit = ReportCatalog::DefaultLimit);
    /** The same over an index of the tables made already, with their names' encoding. */
    PixelClassifier(std::shared_ptr<const DefinitionIndex> names, const TextEncoding &nameEncoding,
        std::size_t cacheLimit = DefaultCacheLimit,
        std::size_t catalogueLimit = ReportCatalog::DefaultLimit);

    /**
     * Starts reading what pairOf and reported of this pair may need into the cache: a caller
     * that knows its next pairs ahead asks a few early, so that the cache misses of the pairs
     * new to it overlap (a map of countless colours brings a new pair at nearly every pixel).
     */
    void prefetch(std::int32_t terrain, std::int32_t altitude) const;
    /** The id of the pair (terrain, altitude), looked up on first sight while there is room. */
    std::uint32_t pairOf(std::int32_t terrain, std::int32_t altitude);
    std::uint8_t verdict(std::uint32_t pair, PixelOptions options) const;
    /**
     * The pair's entry in the catalogue, added on its first report. When the catalogue is
     * full, the pair made for the moment: valid until the next call.
     */
    const ReportedPair &reported(std::uint32_t pair);

    const std::shared_ptr<ReportCatalog> &catalogue() const { return m_catalogue; }
    std::uint32_t distinctPairs() const { return static_cast<std::uint32_t>(m_pairs.size()); }

private:
    /** reportedIndex before the catalogue was asked, and for a pair it has no room for. */
    static constexpr std::int64_t NotAsked = -1;
    static constexpr std::int64_t NoRoom = -2;

    struct Pair
    {
        std::int32_t terrain;
        std::int32_t altitude;
        DefinitionIndex::NameId terrainName;
        DefinitionIndex::NameId altitudeName;
        std::int64_t reportedIndex = NotAsked;
    };
    /** The id of the pair met last, when the table had no room for it. */
    static constexpr std::uint32_t Passing = UINT32_MAX;

    Pair &pairAt(std::uint32_t pair) { return pair == Passing ? m_passing : m_pairs[pair]; }
    const Pair &pairAt(std::uint32_t pair) const
    {
        return pair == Passing ? m_passing : m_pairs[pair];
    }
    Pair named(std::int32_t terrain, std::int32_t altitude) const;
    std::uint32_t keep(const Pair &pair);

    std::shared_ptr<const DefinitionIndex> m_names;
    const std::size_t m_cacheLimit;
    DefinitionIndex::NameId m_rockName = 0;
    DefinitionIndex::NameId m_mountainName = 0;

    std::vector<Pair> m_pairs;
    KeyIndex m_pairIndex;
    /** Pairs of m_pairs without a place in the catalogue. */
    std::size_t m_uncatalogued = 0;
    /** The pair met last, when the table had no room for it. */
    Pair m_passing {};

    std::shared_ptr<ReportCatalog> m_catalogue;
    ReportedPair m_momentary;
};

} // namespace mapvet
