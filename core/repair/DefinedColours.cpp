#include "repair/DefinedColours.h"

#include "definitions/Definitions.h"

#include <algorithm>
#include <iterator>

namespace mapvet {

namespace {

constexpr std::int32_t LargestColour = 0xFFFFFF;

bool byColour(const DefinedColour &a, const DefinedColour &b)
{
    return a.colour < b.colour;
}

/** The pixel colours of named with their names, in ascending colour value. */
DefinedColours definedColours(
    const DefinitionIndex &index, const std::vector<DefinitionIndex::NamedColour> &named)
{
    // Each colour comes once, so the order of the small pairs is that of the colours alone.
    std::vector<DefinitionIndex::NamedColour> sorted;
    sorted.reserve(named.size());
    std::copy_if(named.begin(), named.end(), std::back_inserter(sorted),
        [](const DefinitionIndex::NamedColour &entry) {
            return entry.colour >= 0 && entry.colour <= LargestColour;
        });
    std::sort(sorted.begin(), sorted.end(),
        [](const DefinitionIndex::NamedColour &a, const DefinitionIndex::NamedColour &b) {
            return a.colour < b.colour;
        });
    DefinedColours colours;
    colours.reserve(sorted.size());
    for (const DefinitionIndex::NamedColour &entry : sorted)
        colours.push_back({ entry.colour, index.name(entry.name) });
    return colours;
}

} // namespace

DefinedColours definedColours(const THashTable *table)
{
    DefinitionIndex::NamedColours named;
    const DefinitionIndex index(table, nullptr, &named);
    return definedColours(index, named.terrain);
}

RunDefinitions runDefinitions(const DefinitionTables &tables)
{
    DefinitionIndex::NamedColours named;
    const DefinitionIndex index(tables, &named);
    return runDefinitions(index, named);
}

RunDefinitions runDefinitions(
    const DefinitionIndex &index, const DefinitionIndex::NamedColours &named)
{
    return { definedColours(index, named.terrain), definedColours(index, named.altitude) };
}

const DefinedColour *findDefined(const DefinedColours &colours, std::int32_t colour)
{
    const auto it
        = std::lower_bound(colours.begin(), colours.end(), DefinedColour { colour, {} }, byColour);
    return it != colours.end() && it->colour == colour ? &*it : nullptr;
}

} // namespace mapvet
