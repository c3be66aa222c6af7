/*
 * Maps each terrain/altitude colour pair to an id, judges it against the definition names, and
 * finds its report entry. pairOf looks the pair up in m_pairIndex. If it is missing, it names the
 * pair and stores it in m_pairs while fewer than m_cacheLimit stored pairs are still uncatalogued.
 * Past that limit the pair is named into m_passing and returned as Passing. reported adds a pair
 * to the bounded catalogue the first time it is asked for; when the catalogue is full, it
 * describes the pair into m_momentary.
 */
#include "check/PixelClassifier.h"

#include "colour/ColourValue.h"
#include "definitions/Definitions.h"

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
    , m_cacheLimit(cacheLimit)
    , m_rockName(m_names->idOf("rock"))
    , m_mountainName(m_names->idOf("mountain"))
    , m_catalogue(ReportCatalog::create(m_names, catalogueLimit))
{
    m_catalogue->setNameEncoding(nameEncoding);
}

void PixelClassifier::prefetch(std::int32_t terrain, std::int32_t altitude) const
{
    // A pair the table lacks is added only while it has room.
    const std::uint64_t key = colourPairKey(terrain, altitude);
    if (m_uncatalogued < m_cacheLimit)
        m_pairIndex.prefetch(key);
    else
        m_pairIndex.prefetchIfHeld(key);
    m_names->prefetch(terrain, altitude);
}

std::uint32_t PixelClassifier::pairOf(std::int32_t terrain, std::int32_t altitude)
{
    const std::uint32_t pair = m_pairIndex.find(colourPairKey(terrain, altitude));
    if (pair != KeyIndex::Missing)
        return pair;
    if (m_uncatalogued < m_cacheLimit) {
        // m_uncatalogued counts stored pairs not yet in the catalogue, which bounds how far the
        // table grows with pairs that are never reported.
        ++m_uncatalogued;
        return keep(named(terrain, altitude));
    }
    // Past the limit, the pair is named anew each time it is met and is not stored.
    m_passing = named(terrain, altitude);
    return Passing;
}

std::uint8_t PixelClassifier::verdict(std::uint32_t pair, PixelOptions options) const
{
    const Pair &p = pairAt(pair);
    // The wrong-altitude bit is added to every verdict, even that of a rock-on-mountain pair the
    // option accepts.
    const std::uint8_t wrongZ = p.altitude == ReservedAltitudeColour ? VerdictWrongZ : 0;
    // For example, rock terrain over mountain altitude passes when rockAsMountain is set, even
    // with checkGroups set.
    if (options.rockAsMountain && p.terrainName == m_rockName && p.altitudeName == m_mountainName)
        return wrongZ;
    // An unknown name is tested before the group test, so a verdict never holds both Critical and
    // Unmatched.
    if (p.terrainName == DefinitionIndex::UnknownName
        || p.altitudeName == DefinitionIndex::UnknownName)
        return wrongZ | VerdictCritical;
    if (options.checkGroups && p.terrainName != p.altitudeName)
        return wrongZ | VerdictUnmatched;
    return wrongZ;
}

const ReportedPair &PixelClassifier::reported(std::uint32_t pair)
{
    Pair &p = pairAt(pair);
    if (p.reportedIndex == NotAsked) {
        // A catalogued pair stays in the table, so a pair not asked yet is new to the catalogue.
        if (m_catalogue->full()) {
            // Recording NoRoom lets later calls for this stored pair skip the catalogue and go
            // straight to describe.
            p.reportedIndex = NoRoom;
        } else {
            p.reportedIndex = m_catalogue
                                  ->add(p.terrain, m_names->name(p.terrainName), p.altitude,
                                      m_names->name(p.altitudeName))
                                  .index;
            // p already carries its catalogue index, so the stored copy keeps it. A pair that was
            // stored earlier stops counting towards the limit.
            if (pair == Passing)
                keep(p);
            else
                --m_uncatalogued;
        }
    }
    if (p.reportedIndex >= 0)
        return m_catalogue->at(static_cast<std::uint32_t>(p.reportedIndex));
    m_catalogue->describe(p.terrain, p.terrainName, p.altitude, p.altitudeName, m_momentary);
    return m_momentary;
}

PixelClassifier::Pair PixelClassifier::named(std::int32_t terrain, std::int32_t altitude) const
{
    return { terrain, altitude, m_names->terrainGroupOf(terrain),
        m_names->altitudeTypeOf(altitude) };
}

std::uint32_t PixelClassifier::keep(const Pair &pair)
{
    // The id is the pair's position in m_pairs, registered under its colour key so that a later
    // find returns it.
    const auto id = static_cast<std::uint32_t>(m_pairs.size());
    m_pairs.push_back(pair);
    m_pairIndex.add(colourPairKey(pair.terrain, pair.altitude), id);
    return id;
}

} // namespace mapvet
