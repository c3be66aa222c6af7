#include "check/RunSummary.h"

#include "memory/LargeBlock.h"

#include <algorithm>
#include <numeric>
#include <tuple>

namespace mapvet {

namespace {

/** Where a listed row stands among the rows before it is made: its entry and kind. */
struct RowPlace
{
    std::int64_t pixels;
    ReportPixel first;
    SummaryKind kind;
    std::uint32_t entry;
};

/** Scan order: rows first, then columns, then the kind written first at one pixel. */
auto occurrence(const RowPlace &row)
{
    return std::tuple(row.first.y, row.first.x, row.kind);
}

/** Most pixels first, ties in the order they first occurred. */
bool comesFirst(const RowPlace &a, const RowPlace &b)
{
    if (a.pixels != b.pixels)
        return a.pixels > b.pixels;
    return occurrence(a) < occurrence(b);
}

std::pair<std::int32_t, std::int32_t> scanPosition(ReportPixel pixel)
{
    return { pixel.y, pixel.x };
}

} // namespace

/**
 * The pairs dropped from the summary, as a Bloom filter: a dropped pair is always found, and
 * a pair never seen is found by mistake rarely (a few in a hundred after 30 million dropped
 * pairs); such a pair is counted among other colours from its first line, so no listed count
 * is cut. The bits of a key lie in one 64-byte block: one cache miss per question.
 */
class RunSummary::DroppedPairs
{
public:
    DroppedPairs()
        : m_block(WordCount * sizeof(std::uint64_t))
        , m_words(static_cast<std::uint64_t *>(m_block.data())) // zero: no pair dropped yet
    {
    }

    void add(std::uint64_t key)
    {
        const Probe p = probe(key);
        for (int i = 0; i < Probes; ++i)
            m_words[p.block + p.bits[i] / 64] |= std::uint64_t { 1 } << (p.bits[i] % 64);
    }

    void prefetch(std::uint64_t key) const { __builtin_prefetch(&m_words[probe(key).block]); }

    bool contains(std::uint64_t key) const
    {
        const Probe p = probe(key);
        for (int i = 0; i < Probes; ++i) {
            if ((m_words[p.block + p.bits[i] / 64] >> (p.bits[i] % 64) & 1) == 0)
                return false;
        }
        return true;
    }

private:
    static constexpr int BitsLog2 = 28; // 32 MB
    static constexpr std::size_t WordCount = (std::size_t { 1 } << BitsLog2) / 64;
    static constexpr std::size_t BlockWords = 8;
    static constexpr int Probes = 3;

    struct Probe
    {
        std::size_t block;
        unsigned bits[Probes];
    };

    static Probe probe(std::uint64_t key)
    {
        std::uint64_t h = key + 0x9E3779B97F4A7C15ull;
        h = (h ^ (h >> 30)) * 0xBF58476D1CE4E5B9ull;
        h = (h ^ (h >> 27)) * 0x94D049BB133111EBull;
        h ^= h >> 31;
        // 9 bits pick each of the three bits within the 512-bit block, the rest the block.
        const std::size_t blocks = WordCount / BlockWords;
        return { static_cast<std::size_t>((h >> 27) % blocks) * BlockWords,
            { unsigned(h & 511), unsigned((h >> 9) & 511), unsigned((h >> 18) & 511) } };
    }

    /** In huge pages: each question reads a block at random, which would miss in the TLB. */
    LargeBlock m_block;
    std::uint64_t *m_words;
};

std::string_view summaryKindName(SummaryKind kind)
{
    switch (kind) {
    case SummaryKind::WrongZ:
        return "Wrong Z 35";
    case SummaryKind::Critical:
        return "critical";
    case SummaryKind::Unmatched:
        return "unmatched";
    }
    return {};
}

std::string_view summaryRowKindName(const SummaryRow &row)
{
    return row.otherColours ? "other colours" : summaryKindName(row.kind);
}

void RunSummary::Counter::add(std::int32_t x, std::int32_t y, std::int64_t more)
{
    if (pixels == 0)
        first = { x, y };
    pixels += more;
}

void RunSummary::Counter::add(const Counter &other)
{
    if (other.pixels == 0)
        return;
    if (pixels == 0 || scanPosition(other.first) < scanPosition(first))
        first = other.first;
    pixels += other.pixels;
}

std::int64_t RunSummary::Entry::pixels() const
{
    return counters[0].pixels + counters[1].pixels + counters[2].pixels;
}

std::pair<std::int32_t, std::int32_t> RunSummary::Entry::firstOccurrence() const
{
    auto first = std::pair { INT32_MAX, INT32_MAX };
    for (const Counter &counter : counters) {
        if (counter.pixels > 0)
            first = std::min(first, scanPosition(counter.first));
    }
    return first;
}

RunSummary::RunSummary(std::size_t pairLimit)
    : m_pairLimit(std::max<std::size_t>(pairLimit, 2))
{
}

RunSummary::~RunSummary() = default;

void RunSummary::start(
    const std::filesystem::path &terrainPath, const std::filesystem::path &altitudePath)
{
    m_terrainPath = terrainPath;
    m_altitudePath = altitudePath;
    m_definitionsFiles.clear();
    m_definitions.reset();
    m_checkedArea.reset();
    m_entries.clear();
    m_entries.shrink_to_fit();
    m_entryIndex.clear();
    m_names.clear();
    m_nameIds.clear();
    m_recentTerrainGroup = 0;
    m_recentAltitudeType = 0;
    m_other = {};
    m_dropped.reset();
    m_nameEncoding = {};
}

void RunSummary::count(
    const ReportedPair &pair, SummaryKind kind, std::int32_t x, std::int32_t y, std::int64_t pixels)
{
    if (Entry *entry = entryOf(pair))
        entry->counters[std::size_t(kind)].add(x, y, pixels);
    else
        m_other.add(x, y, pixels);
}

void RunSummary::prefetch(std::int32_t terrainColour, std::int32_t altitudeColour) const
{
    const std::uint64_t key = colourPairKey(terrainColour, altitudeColour);
    m_entryIndex.prefetch(key);
    if (m_dropped)
        m_dropped->prefetch(key);
}

RunSummary::Entry *RunSummary::entryOf(const ReportedPair &pair)
{
    const std::uint64_t key = colourPairKey(pair.terrainColour, pair.altitudeColour);
    if (const std::uint32_t entry = m_entryIndex.find(key); entry != KeyIndex::Missing)
        return &m_entries[entry];
    if (m_dropped && m_dropped->contains(key))
        return nullptr;
    if (m_entries.size() >= m_pairLimit)
        dropRarestHalf();
    m_entryIndex.add(key, std::uint32_t(m_entries.size()));
    return &m_entries.emplace_back(Entry { key, nameIdOf(pair.terrainGroup, m_recentTerrainGroup),
        nameIdOf(pair.altitudeType, m_recentAltitudeType), {} });
}

std::uint32_t RunSummary::nameIdOf(std::string_view name, std::uint32_t &recent)
{
    if (recent < m_names.size() && *m_names[recent] == name)
        return recent;
    const auto [place, added] = m_nameIds.try_emplace(std::string(name), m_names.size());
    if (added)
        m_names.push_back(&place->first);
    recent = place->second;
    return recent;
}

RunSummary::ListedPair RunSummary::listedPairOf(const Entry &entry) const
{
    return { static_cast<std::int32_t>(entry.key >> 32), static_cast<std::int32_t>(entry.key),
        *m_names[entry.terrainGroup], *m_names[entry.altitudeType] };
}

void RunSummary::dropRarestHalf()
{
    // Fewest pixels go first; of equal ones the later, so that ties keep the earlier pairs.
    std::vector<Rarity> order;
    order.reserve(m_entries.size());
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        order.push_back(
            { m_entries[i].pixels(), m_entries[i].firstOccurrence(), std::uint32_t(i) });
    const auto half = order.begin() + std::ptrdiff_t(order.size() / 2);
    std::nth_element(order.begin(), half, order.end(), [](const Rarity &a, const Rarity &b) {
        return a.pixels != b.pixels ? a.pixels < b.pixels : a.first > b.first;
    });

    if (!m_dropped)
        m_dropped = std::make_unique<DroppedPairs>();
    std::vector<bool> dropped(m_entries.size(), false);
    for (auto it = order.begin(); it != half; ++it)
        dropped[it->entry] = true;
    // The entries are read in turn; the filter's bits and the index's slots lie at random:
    // asked for some entries ahead, their cache misses overlap. An entry takes little work
    // here, so it takes that many entries to cover the wait for memory.
    constexpr std::size_t Ahead = 32;
    const auto keyOf = [this](std::size_t entry) { return m_entries[entry].key; };
    std::size_t kept = 0;
    // The kept half is indexed again in the slots the full summary had.
    m_entryIndex.clearKeepingRoom();
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        if (const std::size_t ahead = i + Ahead; ahead < m_entries.size()) {
            if (dropped[ahead])
                m_dropped->prefetch(keyOf(ahead));
            else
                m_entryIndex.prefetch(keyOf(ahead));
        }
        if (dropped[i]) {
            for (const Counter &counter : m_entries[i].counters)
                m_other.add(counter);
            m_dropped->add(keyOf(i));
            continue;
        }
        if (kept != i)
            m_entries[kept] = m_entries[i];
        m_entryIndex.add(keyOf(kept), std::uint32_t(kept));
        ++kept;
    }
    m_entries.resize(kept);
}

void RunSummary::addCheckedRow(std::int32_t y, std::int32_t left, std::int32_t right)
{
    if (!m_checkedArea) {
        m_checkedArea = PixelArea { left, y, right, y };
        return;
    }
    m_checkedArea->left = std::min(m_checkedArea->left, left);
    m_checkedArea->top = std::min(m_checkedArea->top, y);
    m_checkedArea->right = std::max(m_checkedArea->right, right);
    m_checkedArea->bottom = std::max(m_checkedArea->bottom, y);
}

std::vector<SummaryRow> RunSummary::rows() const
{
    std::vector<SummaryRow> rows;
    forEachRow([&rows](const SummaryRow &row) { rows.push_back(row); });
    return rows;
}

void RunSummary::forEachRow(const std::function<void(const SummaryRow &)> &visit) const
{
    std::vector<RowPlace> places;
    for (std::uint32_t entry = 0; entry < m_entries.size(); ++entry) {
        for (std::size_t kind = 0; kind < KindCount; ++kind) {
            const Counter &counter = m_entries[entry].counters[kind];
            if (counter.pixels > 0)
                places.push_back(
                    { counter.pixels, counter.first, static_cast<SummaryKind>(kind), entry });
        }
    }
    std::sort(places.begin(), places.end(), comesFirst);
    for (const RowPlace &place : places) {
        const ListedPair pair = listedPairOf(m_entries[place.entry]);
        visit({ place.kind, pair.terrainColour, m_nameEncoding.displayText(pair.terrainGroup),
            pair.altitudeColour, m_nameEncoding.displayText(pair.altitudeType), place.pixels,
            place.first });
    }
    if (m_other.pixels > 0) {
        SummaryRow other;
        other.pixels = m_other.pixels;
        other.first = m_other.first;
        other.otherColours = true;
        visit(other);
    }
}

std::optional<RunSummary::ListedPair> RunSummary::listedPair(
    std::int32_t terrainColour, std::int32_t altitudeColour) const
{
    const std::uint32_t entry = m_entryIndex.find(colourPairKey(terrainColour, altitudeColour));
    if (entry == KeyIndex::Missing)
        return std::nullopt;
    return listedPairOf(m_entries[entry]);
}

} // namespace mapvet
