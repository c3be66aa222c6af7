#include "definitions/DefinitionIndex.h"

#include "colour/ColourValue.h"
#include "definitions/Definitions.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <optional>
#include <stdexcept>

namespace mapvet {

namespace {

/**
 * The colour whose ColourKey is key, or nothing: no colour lookup can ever form such a key.
 * ColourKey writes plain decimal without leading zeros, and "-" only before a non-zero digit.
 */
std::optional<std::int32_t> colourOfKey(const std::string &key)
{
    std::int32_t colour = 0;
    const auto result = std::from_chars(key.data(), key.data() + key.size(), colour);
    if (result.ec != std::errc() || result.ptr != key.data() + key.size())
        return std::nullopt;
    const std::size_t firstDigit = key.front() == '-' ? 1 : 0;
    if (key[firstDigit] == '0' && key.size() > 1)
        return std::nullopt;
    return colour;
}

} // namespace

DefinitionIndex::DefinitionIndex(const DefinitionTables &tables, NamedColours *named)
    : DefinitionIndex(tables.TerrainTable.get(), tables.AltitudeTable.get(), named)
{
}

DefinitionIndex::DefinitionIndex(
    const THashTable *terrain, const THashTable *altitude, NamedColours *named)
{
    intern(UnknownColourName);
    read(terrain, m_terrain, named ? &named->terrain : nullptr);
    read(altitude, m_altitude, named ? &named->altitude : nullptr);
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

void DefinitionIndex::read(
    const THashTable *table, ColourNames &names, std::vector<NamedColour> *named)
{
    if (!table)
        return;
    // First the entries are taken out of the table's nodes in one pass over them: the colour,
    // the name as an id, whether there is a name ("???" may stand in a file too).
    struct Candidate
    {
        std::int32_t colour;
        NameId name;
        bool hasName;
    };
    std::vector<Candidate> candidates;
    candidates.reserve(table->entryCount());
    table->forEachItemNewestFirst([&](const THashItem &item) {
        if (const std::optional<std::int32_t> colour = colourOfKey(item.Key)) {
            const bool hasName = !item.Value.empty();
            candidates.push_back({ *colour, hasName ? intern(item.Value) : UnknownName, hasName });
        }
    });
    // The entries come newest first, so the first entry met for a colour is the one that a
    // lookup finds; older ones of the same key are passed over.
    // The index's slots are read in no order, each a cache miss: asked for some candidates
    // ahead, the misses overlap.
    constexpr std::size_t Ahead = 16;
    names.reserve(candidates.size());
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        if (i + Ahead < candidates.size())
            names.prefetch(keyOf(candidates[i + Ahead].colour));
        const Candidate &candidate = candidates[i];
        if (names.find(keyOf(candidate.colour)) != ColourNames::Missing)
            continue;
        names.add(keyOf(candidate.colour), candidate.name);
        if (named && candidate.hasName)
            named->push_back({ candidate.colour, candidate.name });
    }
}

DefinitionIndex::NameId DefinitionIndex::intern(std::string_view name)
{
    // Entries come in runs of one name more often than not.
    if (m_lastInterned < m_names.size() && m_names[m_lastInterned] == name)
        return m_lastInterned;
    // Files name a few groups and types between them, in any order: comparing with each costs
    // less than hashing the name.
    if (m_names.size() <= FewNames) {
        const auto known = std::find(m_names.begin(), m_names.end(), name);
        if (known != m_names.end()) {
            m_lastInterned = NameId(known - m_names.begin());
            return m_lastInterned;
        }
    }
    const auto [it, added] = m_ids.try_emplace(std::string(name), NameId(m_names.size()));
    if (added)
        m_names.emplace_back(name);
    m_lastInterned = it->second;
    return it->second;
}

} // namespace mapvet
