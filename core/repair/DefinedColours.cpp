/*
 * Builds lists of defined colours in ascending colour value, with names decoded for display, and
 * finds a colour in such a list by binary search. A list is made at once from one table or,
 * through LazyDefinedColours, on the first call of colours() from a shared definition index and
 * its named colours. nearestIndex() builds its grid from that list on its own first call. Both
 * builds run under std::call_once, so concurrent callers wait for one build and then share it.
 */
#include "repair/DefinedColours.h"

#include "definitions/Definitions.h"

#include <algorithm>
#include <iterator>
#include <optional>

namespace mapvet {

namespace {

// Named colours outside 0 to this value cannot be pixels and are dropped before sorting.
constexpr std::int32_t LargestColour = 0xFFFFFF;

bool byColour(const DefinedColour &a, const DefinedColour &b)
{
    return a.colour < b.colour;
}

using NamedColours = std::vector<DefinitionIndex::NamedColour>;

/**
 * Sorts pixel colours (24 bits) by value in two counting passes of 12 bits each: a million
 * definitions sort in a few milliseconds, where a comparison sort takes a tenth of a second.
 * Stable, so equal colours would keep their order.
 */
void sortByColour(NamedColours &colours)
{
    // Two 12-bit digits cover exactly the 24 bits a pixel colour has.
    constexpr int DigitBits = 12;
    constexpr std::size_t Digits = std::size_t { 1 } << DigitBits;
    NamedColours sorted(colours.size());
    for (int shift = 0; shift < 24; shift += DigitBits) {
        const auto digitOf = [shift](const DefinitionIndex::NamedColour &entry) {
            return (static_cast<std::uint32_t>(entry.colour) >> shift) & (Digits - 1);
        };
        // Counts go one slot up, so after the prefix sum starts[d] is where digit d's first entry
        // goes: digits 2, 0, 2 give starts[0] = 0 and starts[2] = 1, so the 0 lands at 0 and the
        // 2s at 1 and 2.
        std::vector<std::size_t> starts(Digits + 1, 0);
        for (const DefinitionIndex::NamedColour &entry : colours)
            ++starts[digitOf(entry) + 1];
        for (std::size_t digit = 1; digit <= Digits; ++digit)
            starts[digit] += starts[digit - 1];
        // Scanning in input order keeps entries with equal digits in their previous order, which
        // lets the high-digit pass keep the low-digit order.
        for (const DefinitionIndex::NamedColour &entry : colours)
            sorted[starts[digitOf(entry)]++] = entry;
        // After the swap, sorted holds the previous data as scratch; after the second pass the
        // result is in colours.
        colours.swap(sorted);
    }
}

/** The pixel colours of named with their names as shown, in ascending colour value. */
DefinedColours definedColours(
    const DefinitionIndex &index, const NamedColours &named, const TextEncoding &nameEncoding)
{
    NamedColours sorted;
    sorted.reserve(named.size());
    // The 24-bit sort needs this filter, as it reads only the low 24 bits.
    std::copy_if(named.begin(), named.end(), std::back_inserter(sorted),
        [](const DefinitionIndex::NamedColour &entry) {
            return entry.colour >= 0 && entry.colour <= LargestColour;
        });
    sortByColour(sorted);
    DefinedColours colours;
    colours.reserve(sorted.size());
    // Names are interned: each is decoded once, however many colours share it.
    std::vector<std::optional<std::string>> shown(index.nameCount());
    for (const DefinitionIndex::NamedColour &entry : sorted) {
        // shown is indexed by the entry's name number; an empty slot means that name is not
        // decoded yet.
        std::optional<std::string> &name = shown[entry.name];
        if (!name)
            name = nameEncoding.displayText(index.name(entry.name));
        colours.push_back({ entry.colour, *name });
    }
    return colours;
}

} // namespace

DefinedColours definedColours(const THashTable *table, const TextEncoding &nameEncoding)
{
    DefinitionIndex::NamedColours named;
    // Only the terrain colours the index gathers into named are read here.
    const DefinitionIndex index(table, nullptr, &named);
    return definedColours(index, named.terrain, nameEncoding);
}

LazyDefinedColours::LazyDefinedColours(DefinedColours colours)
    : m_colours(std::move(colours))
{
}

LazyDefinedColours::LazyDefinedColours(std::shared_ptr<const DefinitionIndex> index,
    std::vector<DefinitionIndex::NamedColour> named, const TextEncoding &nameEncoding)
    : m_names(std::move(index))
    , m_named(std::move(named))
    , m_nameEncoding(nameEncoding)
{
}

const DefinedColours &LazyDefinedColours::colours() const
{
    // The first caller builds the list; a list given ready has no index and is kept as it is.
    std::call_once(m_coloursMade, [this] {
        if (m_names)
            m_colours = definedColours(*m_names, m_named, m_nameEncoding);
        // Freeing the index and named entries after the one build releases their memory; later
        // calls only return m_colours.
        m_names.reset();
        m_named = {};
    });
    return m_colours;
}

const NearestColourIndex &LazyDefinedColours::nearestIndex() const
{
    // colours() runs under its own once flag, so the index is always built from the finished list.
    std::call_once(m_indexMade, [this] { m_index = NearestColourIndex(colours()); });
    return m_index;
}

RunDefinitions runDefinitions(const DefinitionTables &tables)
{
    DefinitionIndex::NamedColours named;
    // Both lazy lists share this index so each can decode its names later, on its own first use.
    const auto index = std::make_shared<const DefinitionIndex>(tables, &named);
    return { index, std::move(named), tables.nameEncoding };
}

const DefinedColour *findDefined(const DefinedColours &colours, std::int32_t colour)
{
    // lower_bound finds the first entry not below colour; it is a match only when equal, and an
    // empty list gives nullptr.
    const auto it
        = std::lower_bound(colours.begin(), colours.end(), DefinedColour { colour, {} }, byColour);
    return it != colours.end() && it->colour == colour ? &*it : nullptr;
}

} // namespace mapvet
