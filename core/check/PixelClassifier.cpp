#include "check/PixelClassifier.h"

#include "check/CheckRun.h"
#include "definitions/Definitions.h"

#include <algorithm>

namespace mapvet {

namespace {

/** What the lookups give for a colour without a definition. */
const std::string UnknownName = "???";

std::uint64_t pairKey(std::int32_t terrain, std::int32_t altitude)
{
    return (std::uint64_t { static_cast<std::uint32_t>(terrain) } << 32)
        | static_cast<std::uint32_t>(altitude);
}

} // namespace

PixelClassifier::PixelClassifier(const DefinitionTables &tables, std::size_t cacheLimit)
    : m_tables(tables)
    , m_cacheLimit(std::max<std::size_t>(cacheLimit, 1))
{
    m_unknownName = intern(UnknownName);
    m_rockName = intern("rock");
    m_mountainName = intern("mountain");
    m_catalogue->setNameEncoding(tables.nameEncoding);
    forgetPairs();
}

std::uint32_t PixelClassifier::pairOf(std::int32_t terrain, std::int32_t altitude)
{
    if (m_pairs.size() >= m_cacheLimit)
        forgetPairs();
    const std::uint64_t key = pairKey(terrain, altitude);
    for (std::size_t i = slotIndex(key);; i = (i + 1) & (m_slots.size() - 1)) {
        Slot &slot = m_slots[i];
        if (slot.pair == EmptySlot) {
            slot = { key, addPair(terrain, altitude) };
            const std::uint32_t pair = slot.pair;
            if (m_pairs.size() * 2 > m_slots.size())
                growSlots();
            return pair;
        }
        if (slot.key == key)
            return slot.pair;
    }
}

std::uint8_t PixelClassifier::verdict(std::uint32_t pair, PixelOptions options) const
{
    const Pair &p = m_pairs[pair];
    const std::uint8_t wrongZ = p.altitude == CheckRun::ReservedAltitudeColour ? VerdictWrongZ : 0;
    if (options.rockAsMountain && p.terrainName == m_rockName && p.altitudeName == m_mountainName)
        return wrongZ;
    if (p.terrainName == m_unknownName || p.altitudeName == m_unknownName)
        return wrongZ | VerdictCritical;
    if (options.checkGroups && p.terrainName != p.altitudeName)
        return wrongZ | VerdictUnmatched;
    return wrongZ;
}

const ReportedPair &PixelClassifier::reported(std::uint32_t pair)
{
    Pair &p = m_pairs[pair];
    if (p.reportedIndex < 0) {
        const ReportedPair &added = m_catalogue->add(
            p.terrain, m_names[p.terrainName], p.altitude, m_names[p.altitudeName]);
        p.reportedIndex = added.index;
    }
    return m_catalogue->at(static_cast<std::uint32_t>(p.reportedIndex));
}

std::uint32_t PixelClassifier::addPair(std::int32_t terrain, std::int32_t altitude)
{
    m_pairs.push_back({ terrain, altitude, nameOf(m_terrainNames, TerrainGroupOf, terrain),
        nameOf(m_altitudeNames, AltitudeTypeOf, altitude) });
    return static_cast<std::uint32_t>(m_pairs.size() - 1);
}

std::uint32_t PixelClassifier::nameOf(NameCache &cache, Lookup lookup, std::int32_t colour)
{
    if (cache.size() >= m_cacheLimit)
        cache.clear();
    const auto [it, added] = cache.try_emplace(colour, 0);
    if (added)
        it->second = intern(lookup(m_tables, colour));
    return it->second;
}

void PixelClassifier::forgetPairs()
{
    m_pairs.clear();
    m_slots.assign(1024, Slot {});
    m_slotShift = 64 - 10;
}

std::uint32_t PixelClassifier::intern(const std::string &name)
{
    const auto [it, added]
        = m_nameIds.try_emplace(name, static_cast<std::uint32_t>(m_names.size()));
    if (added)
        m_names.push_back(name);
    return it->second;
}

void PixelClassifier::growSlots()
{
    std::vector<Slot> old(m_slots.size() * 2);
    old.swap(m_slots);
    --m_slotShift;
    for (const Slot &slot : old) {
        if (slot.pair == EmptySlot)
            continue;
        std::size_t i = slotIndex(slot.key);
        while (m_slots[i].pair != EmptySlot)
            i = (i + 1) & (m_slots.size() - 1);
        m_slots[i] = slot;
    }
}

std::size_t PixelClassifier::slotIndex(std::uint64_t key) const
{
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> m_slotShift);
}

} // namespace mapvet
