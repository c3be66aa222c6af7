/*
 * Finds the defined colours nearest to a colour, for the suggestions of a run summary and for
 * automatic replacement. nearestColours scans the definitions once and keeps the closest few in
 * order, while IndexedColours asks a NearestColourIndex instead when it has one. Both paths end in
 * suggestionsOf, which turns squared distances into distances. suggestionsFor chooses by the row's
 * kind which colour of each side to search for and which definitions to accept. The text functions
 * show only the nearest suggestion of each side.
 */
#include "repair/ColourSuggestions.h"

#include "check/ReportCatalog.h"
#include "check/RunSummary.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace mapvet {

namespace {

// Upper end of isPixelColour's range; values outside 0 to this get no suggestions.
constexpr std::int32_t LargestColour = 0xFFFFFF;

bool notReservedGreen(const DefinedColour &defined)
{
    // Filter for the altitude side, so that ReservedAltitudeColour is never suggested there.
    return defined.colour != ReservedAltitudeColour;
}

using Accept = std::function<bool(const DefinedColour &)>;

std::vector<ColourSuggestion> suggestionsOf(
    const DefinedColours &colours, const std::vector<NearColour> &nearest)
{
    std::vector<ColourSuggestion> suggestions;
    suggestions.reserve(nearest.size());
    for (const NearColour &near : nearest) {
        const DefinedColour &defined = colours[near.position];
        // Distances stay squared while compared and are rooted only here: squared 25 becomes 5.0.
        suggestions.push_back({ defined.colour, defined.name, std::sqrt(double(near.squared)) });
    }
    return suggestions;
}

/** One bitmap's defined colours, searched through their index when they have one. */
struct IndexedColours
{
    const DefinedColours &colours;
    // Null means a linear scan through nearestColours; either way at most SuggestionCount
    // suggestions come back.
    const NearestColourIndex *index = nullptr;

    std::vector<ColourSuggestion> nearest(std::int32_t colour, const Accept &accept = {}) const
    {
        if (!index)
            return nearestColours(colours, colour, SuggestionCount, accept);
        return suggestionsOf(colours, index->nearest(colours, colour, SuggestionCount, accept));
    }
};

/** The nearest colours of a bitmap for an undefined colour, or none when it is defined. */
std::vector<ColourSuggestion> forUndefined(
    const IndexedColours &defined, std::int32_t colour, bool altitude)
{
    // A defined colour needs no suggestion, and a value outside the pixel range has none.
    if (!isPixelColour(colour) || findDefined(defined.colours, colour))
        return {};
    return altitude ? defined.nearest(colour, notReservedGreen) : defined.nearest(colour);
}

/** The nearest colours of a bitmap whose name is name. */
std::vector<ColourSuggestion> namedLike(
    const IndexedColours &defined, std::int32_t colour, const std::string &name, bool altitude)
{
    if (!isPixelColour(colour))
        return {};
    // Accepts only definitions with exactly the given name, and on the altitude side never the
    // reserved colour.
    return defined.nearest(colour, [&](const DefinedColour &candidate) {
        return candidate.name == name && (!altitude || notReservedGreen(candidate));
    });
}

} // namespace

bool isPixelColour(std::int32_t colour)
{
    return colour >= 0 && colour <= LargestColour;
}

std::vector<ColourSuggestion> nearestColours(const DefinedColours &colours, std::int32_t colour,
    std::size_t count, const std::function<bool(const DefinedColour &)> &accept)
{
    // The few nearest are kept in order while the definitions pass once: no sort of them all.
    std::vector<NearColour> nearest;
    if (count == 0)
        return {};
    // One more than count, because an insert comes before the pop that trims the list.
    nearest.reserve(count + 1);
    for (std::uint32_t position = 0; position < colours.size(); ++position) {
        const DefinedColour &defined = colours[position];
        const NearColour candidate { squaredColourDistance(colour, defined.colour), position };
        // Colours come in ascending value, so a tie never displaces an earlier candidate.
        if (nearest.size() == count && candidate.squared >= nearest.back().squared)
            continue;
        // accept runs after the distance test, so it is asked only about candidates that would
        // enter the list.
        if (accept && !accept(defined))
            continue;
        // upper_bound places a candidate after any of equal distance: with count 2, the list [4,
        // 9] and a candidate 4 give [4, 4, 9], and the pop leaves [4, 4].
        const auto place = std::upper_bound(nearest.begin(), nearest.end(), candidate,
            [](const NearColour &a, const NearColour &b) { return a.squared < b.squared; });
        nearest.insert(place, candidate);
        if (nearest.size() > count)
            nearest.pop_back();
    }
    return suggestionsOf(colours, nearest);
}

RowSuggestions suggestionsFor(const SummaryRow &row, const RunDefinitions &definitions)
{
    // The other colours' row stands for many pairs and has no colours of its own.
    if (row.otherColours)
        return {};
    const IndexedColours terrain { definitions.terrain(), &definitions.terrainIndex() };
    const IndexedColours altitude { definitions.altitude(), &definitions.altitudeIndex() };
    // WrongZ suggests only for the altitude colour, and Critical for each side's undefined colour.
    // Unmatched crosses the names: it searches terrain colours named like the altitude type and
    // altitude colours named like the terrain group.
    switch (row.kind) {
    case SummaryKind::WrongZ:
        if (!isPixelColour(row.altitudeColour))
            return {};
        return { {}, altitude.nearest(row.altitudeColour, notReservedGreen) };
    case SummaryKind::Critical:
        return { forUndefined(terrain, row.terrainColour, false),
            forUndefined(altitude, row.altitudeColour, true) };
    case SummaryKind::Unmatched:
        return { namedLike(terrain, row.terrainColour, row.altitudeType, false),
            namedLike(altitude, row.altitudeColour, row.terrainGroup, true) };
    }
    // Reached for any kind not handled above.
    return {};
}

std::string suggestionText(const ColourSuggestion &suggestion)
{
    std::string text;
    appendColourComponents(text, suggestion.colour);
    char distance[32];
    // Two decimals in parentheses, so a distance of 5 shows as " (5.00)".
    std::snprintf(distance, sizeof distance, " (%.2f)", suggestion.distance);
    return text + ' ' + suggestion.name + distance;
}

std::string nearestSuggestionsText(const RowSuggestions &suggestions)
{
    std::string text;
    // Shows only the nearest suggestion of a side; a side with none adds nothing, and "; " goes
    // only between two shown sides.
    const auto add = [&text](const char *side, const std::vector<ColourSuggestion> &nearest) {
        if (nearest.empty())
            return;
        if (!text.empty())
            text += "; ";
        text += side + suggestionText(nearest.front());
    };
    add("terrain ", suggestions.terrain);
    add("altitude ", suggestions.altitude);
    return text;
}

std::optional<ColourSuggestion> nearestReplacement(const DefinedColours &colours,
    std::int32_t colour, double maxDistance, bool altitude, const NearestColourIndex *index)
{
    // Empty for a colour that is defined or is not a pixel colour, so neither gets a replacement.
    const std::vector<ColourSuggestion> nearest
        = forUndefined({ colours, index }, colour, altitude);
    // A nearest colour exactly at maxDistance still counts: with maxDistance 10, a distance of
    // 10.0 is returned.
    if (nearest.empty() || nearest.front().distance > maxDistance)
        return std::nullopt;
    return nearest.front();
}

} // namespace mapvet
