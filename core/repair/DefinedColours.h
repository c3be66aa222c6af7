#pragma once

#include "definitions/DefinitionIndex.h"
#include "repair/NearestColourIndex.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace mapvet {

struct DefinitionTables;
class THashTable;

/** A colour of one bitmap's definitions with the name it looks up as (group or type). */
struct DefinedColour
{
    std::int32_t colour = 0;
    std::string name;

    bool operator==(const DefinedColour &) const = default;
};

/** The colours of one table with a non-empty definition, in ascending colour value. */
using DefinedColours = std::vector<DefinedColour>;

/**
 * The defined colours of a run's two tables, kept after the run has released the tables so
 * that what a run reported can still be measured against them, each list with an index for
 * finding its colours nearest to another (made once here, for every search of the run). The
 * lists are not to change after construction: the indexes are of them.
 */
struct RunDefinitions
{
    RunDefinitions() = default;
    RunDefinitions(DefinedColours terrainColours, DefinedColours altitudeColours)
        : terrain(std::move(terrainColours))
        , altitude(std::move(altitudeColours))
        , terrainIndex(terrain)
        , altitudeIndex(altitude)
    {
    }

    DefinedColours terrain;
    DefinedColours altitude;
    NearestColourIndex terrainIndex;
    NearestColourIndex altitudeIndex;
};

/** The colours table defines with a non-empty name, each with the name its lookup gives. */
DefinedColours definedColours(const THashTable *table);
RunDefinitions runDefinitions(const DefinitionTables &tables);
/**
 * The same from what an index of the tables was read from (its named colours), so that a run
 * reads its tables once for both.
 */
RunDefinitions runDefinitions(
    const DefinitionIndex &index, const DefinitionIndex::NamedColours &named);

/** The definition of colour in colours, or nullptr when it has none. */
const DefinedColour *findDefined(const DefinedColours &colours, std::int32_t colour);

} // namespace mapvet
