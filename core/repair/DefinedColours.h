#pragma once

#include "definitions/DefinitionIndex.h"
#include "repair/NearestColourIndex.h"
#include "text/TextEncoding.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace mapvet {

struct DefinitionTables;
class THashTable;

/**
 * A colour of one bitmap's definitions with the name it looks up as (group or type), as shown
 * to a person: UTF-8, decoded by the encoding the definitions declare.
 */
struct DefinedColour
{
    std::int32_t colour = 0;
    std::string name;

    bool operator==(const DefinedColour &) const = default;
};

/** The colours of one table with a non-empty definition, in ascending colour value. */
using DefinedColours = std::vector<DefinedColour>;

/**
 * One bitmap's defined colours with an index for finding those nearest to another colour,
 * each made on first use: a run keeps them for suggestions, which most runs never ask for,
 * and from a million definitions making them takes a sizeable part of a run. Either given
 * ready, or made from what an index of the definitions was read from. May be asked from
 * several threads at once.
 */
class LazyDefinedColours
{
public:
    LazyDefinedColours() = default;
    /** colours in ascending colour value, each colour once. */
    explicit LazyDefinedColours(DefinedColours colours);
    LazyDefinedColours(std::shared_ptr<const DefinitionIndex> index,
        std::vector<DefinitionIndex::NamedColour> named, const TextEncoding &nameEncoding);

    const DefinedColours &colours() const;
    /** The index of colours(); it serves that list only. */
    const NearestColourIndex &nearestIndex() const;

private:
    mutable std::once_flag m_coloursMade;
    mutable std::once_flag m_indexMade;
    mutable std::shared_ptr<const DefinitionIndex> m_names;
    mutable std::vector<DefinitionIndex::NamedColour> m_named;
    TextEncoding m_nameEncoding;
    mutable DefinedColours m_colours;
    mutable NearestColourIndex m_index;
};

/**
 * The defined colours of a run's two tables, kept after the run has released the tables so
 * that what a run reported can still be measured against them, each list with an index for
 * finding its colours nearest to another (made once, for every search of the run).
 */
class RunDefinitions
{
public:
    RunDefinitions() = default;
    RunDefinitions(DefinedColours terrainColours, DefinedColours altitudeColours)
        : m_terrain(std::move(terrainColours))
        , m_altitude(std::move(altitudeColours))
    {
    }
    /**
     * The lists of the colours named has, with their names in index shown as nameEncoding
     * decodes them; made on first use.
     */
    RunDefinitions(const std::shared_ptr<const DefinitionIndex> &index,
        DefinitionIndex::NamedColours named, const TextEncoding &nameEncoding)
        : m_terrain(index, std::move(named.terrain), nameEncoding)
        , m_altitude(index, std::move(named.altitude), nameEncoding)
    {
    }

    const DefinedColours &terrain() const { return m_terrain.colours(); }
    const DefinedColours &altitude() const { return m_altitude.colours(); }
    const NearestColourIndex &terrainIndex() const { return m_terrain.nearestIndex(); }
    const NearestColourIndex &altitudeIndex() const { return m_altitude.nearestIndex(); }

private:
    LazyDefinedColours m_terrain;
    LazyDefinedColours m_altitude;
};

/**
 * The colours table defines with a non-empty name, each with the name its lookup gives, as
 * nameEncoding shows it.
 */
DefinedColours definedColours(const THashTable *table, const TextEncoding &nameEncoding = {});
RunDefinitions runDefinitions(const DefinitionTables &tables);

/** The definition of colour in colours, or nullptr when it has none. */
const DefinedColour *findDefined(const DefinedColours &colours, std::int32_t colour);

} // namespace mapvet
