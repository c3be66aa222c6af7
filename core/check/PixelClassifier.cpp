#include "check/PixelClassifier.h"

#include "colour/ColourValue.h"
#include "definitions/Definitions.h"

#include <algorithm>

namespace mapvet {

PixelClassifier::PixelClassifier(
    const DefinitionTables &tables, std::size_t cacheLimit, std::size_t catalogueLimit)
    : PixelClassifier(std::make_shared<const DefinitionIndex>(tables), tables.nameEncoding,
        cacheLimit, catalogueLimit)
{
}

PixelClassifier::PixelClassifier(std::shared_ptr<const DefinitionIndex> names,
    const TextEncoding &nameEncoding, std::size_t cacheLimit, std::size_t catalogueLimit)
    : m_names(std::move(names))
    , m_cacheLimit(std::max<std::size_t>(cacheLimit, 1))
    , m_rockName(m_names->idOf("rock"))
    , m_mountainName(m_names->idOf("mountain"))
    , m_catalogue(ReportCatalog::create(m_names, catalogueLimit))
{
    m_catalogue->setNameEncoding(nameEncoding);
    forgetPairs();
}

void PixelClassifier::prefetch(std::int32_t terrain, std::int32_t altitude) const
{
    m_pairIndex.prefetch(colourPairKey(terrain, altitude));
    m_names->prefetch(terrain, altitude);
    m_catalogue->prefetch(terrain, altitude);
}

std::uint32_t PixelClassifier::pairOf(std::int32_t terrain, std::int32_t altitude)
{
    if (m_pairs.size() >= m_cacheLimit)
        forgetPairs();
    const std::uint64_t key = colourPairKey(terrain, altitude);
    std::uint32_t pair = m_pairIndex.find(key);
    if (pair == KeyIndex::Missing) {
        pair = addPair(terrain, altitude);
        m_pairIndex.add(key, pair);
    }
    return pair;
}

std::uint8_t PixelClassifier::verdict(std::uint32_t pair, PixelOptions options) const
{
    const Pair &p = m_pairs[pair];
    const std::uint8_t wrongZ = p.altitude == ReservedAltitudeColour ? VerdictWrongZ : 0;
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
            known = &m_catalogue->add(
                p.terrain, m_names->name(p.terrainName), p.altitude, m_names->name(p.altitudeName));
        p.reportedIndex = known ? known->index : NoRoom;
    }
    if (p.reportedIndex >= 0)
        return m_catalogue->at(static_cast<std::uint32_t>(p.reportedIndex));
    m_catalogue->describe(p.terrain, p.altitude, m_momentary);
    return m_momentary;
}

std::uint32_t PixelClassifier::addPair(std::int32_t terrain, std::int32_t altitude)
{
    m_pairs.push_back(
        { terrain, altitude, m_names->terrainGroupOf(terrain), m_names->altitudeTypeOf(altitude) });
    return static_cast<std::uint32_t>(m_pairs.size() - 1);
}

void PixelClassifier::forgetPairs()
{
    m_pairs.clear();
    // A cache that filled up is likely to fill up again.
    m_pairIndex.clearKeepingRoom();
}

} // namespace mapvet
