#include "check/PixelClassifier.h"

#include "check/CheckRun.h"

#include <algorithm>

namespace mapvet {

PixelClassifier::PixelClassifier(
    const DefinitionTables &tables, std::size_t cacheLimit, std::size_t catalogueLimit)
    : m_names(std::make_shared<const DefinitionIndex>(tables))
    , m_cacheLimit(std::max<std::size_t>(cacheLimit, 1))
    , m_rockName(m_names->idOf("rock"))
    , m_mountainName(m_names->idOf("mountain"))
    , m_catalogue(ReportCatalog::create(m_names, catalogueLimit))
{
    forgetPairs();
}

std::uint32_t PixelClassifier::pairOf(std::int32_t terrain, std::int32_t altitude)
{
    if (m_pairs.size() >= m_cacheLimit)
        forgetPairs();
    const std::uint64_t key = colourPairKey(terrain, altitude);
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
    if (p.terrainName == DefinitionIndex::UnknownName
        || p.altitudeName == DefinitionIndex::UnknownName)
        return wrongZ | VerdictCritical;
    if (options.checkGroups && p.terrainName != p.altitudeName)
        return wrongZ | VerdictUnmatched;
    return wrongZ;
}

const ReportedPair &PixelClassifier::reported(std::uint32_t pair)
{
    Pair &p = m_pairs[pair];
    if (p.reportedIndex == NotAsked) {
        // The pair may have been catalogued before the cache last started again.
        const ReportedPair *known = m_catalogue->find(p.terrain, p.altitude);
        if (!known && !m_catalogue->full())
            known = &m_catalogue->add(p.terrain, m_names->name(p.terrainName), p.altitude,
                m_names->name(p.altitudeName));
        p.reportedIndex = known ? known->index : NoRoom;
    }
    if (p.reportedIndex >= 0)
        return m_catalogue->at(static_cast<std::uint32_t>(p.reportedIndex));
    m_catalogue->describe(p.terrain, p.altitude, m_momentary);
    return m_momentary;
}

std::uint32_t PixelClassifier::addPair(std::int32_t terrain, std::int32_t altitude)
{
    m_pairs.push_back({ terrain, altitude, m_names->terrainGroupOf(terrain),
        m_names->altitudeTypeOf(altitude) });
    return static_cast<std::uint32_t>(m_pairs.size() - 1);
}

void PixelClassifier::forgetPairs()
{
    m_pairs.clear();
    m_slots.assign(1024, Slot {});
    m_slotShift = 64 - 10;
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
