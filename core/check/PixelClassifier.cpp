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
}

void PixelClassifier::prefetch(std::int32_t terrain, std::int32_t altitude) const
{
    m_pairIndex.prefetch(colourPairKey(terrain, altitude));
    m_names->prefetch(terrain, altitude);
}

std::uint32_t PixelClassifier::pairOf(std::int32_t terrain, std::int32_t altitude)
{
    if (m_uncatalogued >= m_cacheLimit)
        forgetUncatalogued();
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
        // A catalogued pair is never forgotten, so a pair not asked yet is new to the catalogue.
        if (m_catalogue->full()) {
            p.reportedIndex = NoRoom;
        } else {
            p.reportedIndex = m_catalogue
                                  ->add(p.terrain, m_names->name(p.terrainName), p.altitude,
                                      m_names->name(p.altitudeName))
                                  .index;
            --m_uncatalogued;
        }
    }
    if (p.reportedIndex >= 0)
        return m_catalogue->at(static_cast<std::uint32_t>(p.reportedIndex));
    m_catalogue->describe(p.terrain, p.terrainName, p.altitude, p.altitudeName, m_momentary);
    return m_momentary;
}

std::uint32_t PixelClassifier::addPair(std::int32_t terrain, std::int32_t altitude)
{
    m_pairs.push_back(
        { terrain, altitude, m_names->terrainGroupOf(terrain), m_names->altitudeTypeOf(altitude) });
    ++m_uncatalogued;
    return static_cast<std::uint32_t>(m_pairs.size() - 1);
}

void PixelClassifier::forgetUncatalogued()
{
    std::erase_if(m_pairs, [](const Pair &p) { return p.reportedIndex < 0; });
    m_uncatalogued = 0;
    // A table that filled up is likely to fill up again: its slots are kept.
    m_pairIndex.clearKeepingRoom();
    for (std::uint32_t i = 0; i < m_pairs.size(); ++i)
        m_pairIndex.add(colourPairKey(m_pairs[i].terrain, m_pairs[i].altitude), i);
}

} // namespace mapvet
