#pragma once

#include "definitions/KeyIndex.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace mapvet {

struct DefinitionTables;
class THashTable;

/**
 * The names of the loaded definitions by colour value, read out of both tables once, so that
 * a lookup costs one hash probe however many entries the files hold (the tables' fixed 256
 * chains grow with every entry). Gives the same answers as TerrainGroupOf and AltitudeTypeOf:
 * the newest entry of a repeated key, and "???" for a colour without a non-empty name. Names
 * are interned: equal texts have equal ids, in both tables alike.
 */
class DefinitionIndex
{
public:
    using NameId = std::uint32_t;
    /** The id of "???", which an undefined colour and an empty name give too. */
    static constexpr NameId UnknownName = 0;

    /** A colour of one table with the id of its non-empty name. */
    struct NamedColour
    {
        std::int32_t colour;
        NameId name;
    };
    /**
     * Each colour of the tables with a non-empty name, as its lookup gives it, in the order
     * the tables hold them: what the index was read from, for whoever lists the definitions
     * without walking the tables again.
     */
    struct NamedColours
    {
        std::vector<NamedColour> terrain;
        std::vector<NamedColour> altitude;
    };

    /** Reads both tables; named, when given, receives their colours with a name. */
    explicit DefinitionIndex(const DefinitionTables &tables, NamedColours *named = nullptr);
    /** The same for tables given one by one; either may be null. */
    DefinitionIndex(
        const THashTable *terrain, const THashTable *altitude, NamedColours *named = nullptr);

    NameId terrainGroupOf(std::int32_t colour) const { return find(m_terrain, colour); }
    NameId altitudeTypeOf(std::int32_t colour) const { return find(m_altitude, colour); }
    /** Starts reading what the two lookups of these colours need into the cache. */
    void prefetch(std::int32_t terrainColour, std::int32_t altitudeColour) const
    {
        m_terrain.prefetch(keyOf(terrainColour));
        m_altitude.prefetch(keyOf(altitudeColour));
    }
    const std::string &name(NameId id) const { return m_names[id]; }
    /** The ids run from 0 to nameCount() - 1. */
    std::size_t nameCount() const { return m_names.size(); }
    /** The id of a name, interned on construction when the tables do not hold it. */
    NameId idOf(std::string_view name) const;

    /** Colours with an entry, in both tables together. */
    std::size_t entryCount() const { return m_terrain.size() + m_altitude.size(); }

private:
    /** Colour keys in 32 bits: half the memory of pair keys, for an index of millions. */
    using ColourNames = BasicKeyIndex<std::uint32_t>;

    static std::uint32_t keyOf(std::int32_t colour) { return static_cast<std::uint32_t>(colour); }
    static NameId find(const ColourNames &names, std::int32_t colour)
    {
        const NameId id = names.find(keyOf(colour));
        return id == ColourNames::Missing ? UnknownName : id;
    }
    void read(const THashTable *table, ColourNames &names, std::vector<NamedColour> *named);
    NameId intern(std::string_view name);

    /** Up to this many names, a name is looked for among them all before it is hashed. */
    static constexpr std::size_t FewNames = 16;

    std::vector<std::string> m_names;
    std::unordered_map<std::string, NameId> m_ids;
    NameId m_lastInterned = UnknownName;
    ColourNames m_terrain;
    ColourNames m_altitude;
};

} // namespace mapvet
