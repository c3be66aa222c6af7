#include "repair/DefinedColours.h"

#include "definitions/Definitions.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string_view>
#include <unordered_set>

namespace mapvet {

namespace {

constexpr std::int32_t LargestColour = 0xFFFFFF;

bool byColour(const DefinedColour &a, const DefinedColour &b)
{
    return a.colour < b.colour;
}

/** The colour value a key stands for; nothing for a text no colour gives. */
std::optional<std::int32_t> colourOfKey(const std::string &key)
{
    std::int32_t colour = 0;
    const auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), colour);
    if (error != std::errc() || end != key.data() + key.size() || colour < 0
        || colour > LargestColour || ColourKey(colour) != key)
        return std::nullopt;
    return colour;
}

} // namespace

DefinedColours definedColours(const THashTable *table)
{
    DefinedColours colours;
    if (!table)
        return colours;
    // Every chain runs newest first, so a key's first entry is the one its lookup gives;
    // a lookup per entry would walk the chains again, which a file of a million entries
    // cannot afford.
    std::unordered_set<std::string_view> seenKeys;
    table->forEachItem([&](const THashItem &item) {
        if (!seenKeys.insert(item.Key).second)
            return;
        const std::optional<std::int32_t> colour = colourOfKey(item.Key);
        if (colour && !item.Value.empty())
            colours.push_back({ *colour, item.Value });
    });
    std::sort(colours.begin(), colours.end(), byColour);
    colours.erase(std::unique(colours.begin(), colours.end()), colours.end());
    return colours;
}

RunDefinitions runDefinitions(const DefinitionTables &tables)
{
    return { definedColours(tables.TerrainTable.get()),
        definedColours(tables.AltitudeTable.get()) };
}

const DefinedColour *findDefined(const DefinedColours &colours, std::int32_t colour)
{
    const auto it
        = std::lower_bound(colours.begin(), colours.end(), DefinedColour { colour, {} }, byColour);
    return it != colours.end() && it->colour == colour ? &*it : nullptr;
}

} // namespace mapvet
