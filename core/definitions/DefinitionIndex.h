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

    explicit DefinitionIndex(const DefinitionTables &tables);

    NameId terrainGroupOf(std::int32_t colour) const { return find(m_terrain, colour); }
    NameId altitudeTypeOf(std::int32_t colour) const { return find(m_altitude, colour); }
    const std::string &name(NameId id) const { return m_names[id]; }
    /** The id of a name, interned on construction when the tables do not hold it. */
    NameId idOf(std::string_view name) const;

    /** Colours with an entry, in both tables together. */
    std::size_t entryCount() const { return m_terrain.size() + m_altitude.size(); }

private:
    using ColourNames = KeyIndex;

    static std::uint64_t keyOf(std::int32_t colour) { return static_cast<std::uint32_t>(colour); }
    static NameId find(const ColourNames &names, std::int32_t colour)
    {
        const NameId id = names.find(keyOf(colour));
        return id == KeyIndex::Missing ? UnknownName : id;
    }
    void read(const THashTable *table, ColourNames &names);
    NameId intern(std::string_view name);

    std::vector<std::string> m_names;
    std::unordered_map<std::string, NameId> m_ids;
    ColourNames m_terrain;
    ColourNames m_altitude;
};

} // namespace mapvet
