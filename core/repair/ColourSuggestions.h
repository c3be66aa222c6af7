#pragma once

#include "colour/ColourValue.h"
#include "repair/DefinedColours.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace mapvet {

struct SummaryRow;

/** How many defined colours a summary row suggests for each faulty colour. */
inline constexpr std::size_t SuggestionCount = 3;

/** A defined colour offered for a faulty one, with its Euclidean distance in R, G, B. */
struct ColourSuggestion
{
    std::int32_t colour = 0;
    std::string name;
    double distance = 0;

    bool operator==(const ColourSuggestion &) const = default;
};

/** Whether colour is a colour value a bitmap pixel can hold (0 to 0xFFFFFF). */
bool isPixelColour(std::int32_t colour);

/**
 * The defined colours nearest to colour, nearest first and ties by ascending colour value, at
 * most count of them; only those that accept lets through when it is given. colours must be in
 * ascending colour value, as DefinedColours are.
 */
std::vector<ColourSuggestion> nearestColours(const DefinedColours &colours, std::int32_t colour,
    std::size_t count, const std::function<bool(const DefinedColour &)> &accept = {});

/**
 * What to put instead of the faulty colours of a summary row, each side nearest first:
 * - an undefined terrain or altitude colour: the nearest defined colours of its bitmap;
 * - the reserved altitude green ("Wrong Z 35"): the nearest other defined altitude colours;
 * - an unmatched pair: the altitude colours whose type is the terrain's group, nearest to the
 *   altitude colour, and the terrain colours whose group is the altitude's type, nearest to the
 *   terrain colour.
 * A side without a fault, or whose colour lies outside the bitmap, has none. The reserved green
 * is never offered for the altitude bitmap.
 */
struct RowSuggestions
{
    std::vector<ColourSuggestion> terrain;
    std::vector<ColourSuggestion> altitude;
};

RowSuggestions suggestionsFor(const SummaryRow &row, const RunDefinitions &definitions);

/** "R,G,B name (distance)", the distance with two decimals. */
std::string suggestionText(const ColourSuggestion &suggestion);
/**
 * The nearest suggestion of each side: "terrain R,G,B name (distance)", then
 * "altitude ...", joined by "; "; empty without suggestions.
 */
std::string nearestSuggestionsText(const RowSuggestions &suggestions);

/**
 * The defined colour an undefined colour is replaced by when it lies at most maxDistance away
 * from one: the nearest, ties by the lowest colour value. Nothing for a defined colour, for one
 * outside the bitmap's range, or when every defined colour is farther. With the index built
 * from colours, the search reads only the colours near it.
 */
std::optional<ColourSuggestion> nearestReplacement(const DefinedColours &colours,
    std::int32_t colour, double maxDistance, bool altitude,
    const NearestColourIndex *index = nullptr);

} // namespace mapvet
