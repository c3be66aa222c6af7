#include "definitions/DefinitionIndex.h"

#include "definitions/Definitions.h"

#include <charconv>
#include <optional>
#include <stdexcept>

namespace mapvet {

namespace {

/** The colour whose ColourKey is key, or nothing: no colour lookup can ever form such a key. */
std::optional<std::int32_t> colourOfKey(const std::string &key)
{
    std::int32_t colour = 0;
    const auto result = std::from_chars(key.data(), key.data() + key.size(), colour);
    if (result.ec != std::errc() || result.ptr != key.data() + key.size()
        || ColourKey(colour) != key)
        return std::nullopt;
    return colour;
}

} // namespace

DefinitionIndex::DefinitionIndex(const DefinitionTables &tables)
{
    intern("???");
    read(tables.TerrainTable.get(), m_terrain);
    read(tables.AltitudeTable.get(), m_altitude);
    // The pixel step asks for these two names whether or not a file uses them.
    intern("rock");
    intern("mountain");
}

DefinitionIndex::NameId DefinitionIndex::idOf(std::string_view name) const
{
    const auto it = m_ids.find(std::string(name));
    if (it == m_ids.end())
        throw std::out_of_range("Name not interned: " + std::string(name));
    return it->second;
}

void DefinitionIndex::read(const THashTable *table, ColourNames &names)
{
    if (!table)
        return;
    // A chain holds its newest entry first, so the first entry met for a colour is the one
    // that a lookup finds; older ones of the same key are passed over.
    table->forEachItem([&](const THashItem &item) {
        const std::optional<std::int32_t> colour = colourOfKey(item.Key);
        if (colour && names.find(keyOf(*colour)) == KeyIndex::Missing)
            names.add(keyOf(*colour), item.Value.empty() ? UnknownName : intern(item.Value));
    });
}

DefinitionIndex::NameId DefinitionIndex::intern(std::string_view name)
{
    const auto [it, added] = m_ids.try_emplace(std::string(name), NameId(m_names.size()));
    if (added)
        m_names.emplace_back(name);
    return it->second;
}

} // namespace mapvet
