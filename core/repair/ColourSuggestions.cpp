#include "repair/ColourSuggestions.h"

#include "check/ReportCatalog.h"
#include "check/RunSummary.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace mapvet {

namespace {

constexpr std::int32_t LargestColour = 0xFFFFFF;

int red(std::int32_t colour)
{
    return colour & 0xFF;
}
int green(std::int32_t colour)
{
    return (colour >> 8) & 0xFF;
}
int blue(std::int32_t colour)
{
    return (colour >> 16) & 0xFF;
}

bool notReservedGreen(const DefinedColour &defined)
{
    return defined.colour != ReservedAltitudeGreen;
}

/** The nearest colours of a bitmap for an undefined colour, or none when it is defined. */
std::vector<ColourSuggestion> forUndefined(
    const DefinedColours &colours, std::int32_t colour, bool altitude)
{
    if (!isPixelColour(colour) || findDefined(colours, colour))
        return {};
    return altitude ? nearestColours(colours, colour, SuggestionCount, notReservedGreen)
                    : nearestColours(colours, colour, SuggestionCount);
}

/** The nearest colours of a bitmap whose name is name. */
std::vector<ColourSuggestion> namedLike(
    const DefinedColours &colours, std::int32_t colour, const std::string &name, bool altitude)
{
    if (!isPixelColour(colour))
        return {};
    return nearestColours(colours, colour, SuggestionCount, [&](const DefinedColour &defined) {
        return defined.name == name && (!altitude || notReservedGreen(defined));
    });
}

} // namespace

std::int32_t squaredColourDistance(std::int32_t a, std::int32_t b)
{
    const int dr = red(a) - red(b);
    const int dg = green(a) - green(b);
    const int db = blue(a) - blue(b);
    return dr * dr + dg * dg + db * db;
}

bool isPixelColour(std::int32_t colour)
{
    return colour >= 0 && colour <= LargestColour;
}

std::vector<ColourSuggestion> nearestColours(const DefinedColours &colours, std::int32_t colour,
    std::size_t count, const std::function<bool(const DefinedColour &)> &accept)
{
    // The few nearest are kept in order while the definitions pass once: no sort of them all.
    struct Candidate
    {
        std::int32_t squared;
        const DefinedColour *defined;
    };
    std::vector<Candidate> nearest;
    if (count == 0)
        return {};
    nearest.reserve(count + 1);
    for (const DefinedColour &defined : colours) {
        const Candidate candidate { squaredColourDistance(colour, defined.colour), &defined };
        // Colours come in ascending value, so a tie never displaces an earlier candidate.
        if (nearest.size() == count && candidate.squared >= nearest.back().squared)
            continue;
        if (accept && !accept(defined))
            continue;
        const auto place = std::upper_bound(nearest.begin(), nearest.end(), candidate,
            [](const Candidate &a, const Candidate &b) { return a.squared < b.squared; });
        nearest.insert(place, candidate);
        if (nearest.size() > count)
            nearest.pop_back();
    }
    std::vector<ColourSuggestion> suggestions;
    suggestions.reserve(nearest.size());
    for (const Candidate &candidate : nearest)
        suggestions.push_back({ candidate.defined->colour, candidate.defined->name,
            std::sqrt(double(candidate.squared)) });
    return suggestions;
}

RowSuggestions suggestionsFor(const SummaryRow &row, const RunDefinitions &definitions)
{
    // The other colours' row stands for many pairs and has no colours of its own.
    if (row.otherColours)
        return {};
    switch (row.kind) {
    case SummaryKind::WrongZ:
        if (!isPixelColour(row.altitudeColour))
            return {};
        return { {},
            nearestColours(
                definitions.altitude, row.altitudeColour, SuggestionCount, notReservedGreen) };
    case SummaryKind::Critical:
        return { forUndefined(definitions.terrain, row.terrainColour, false),
            forUndefined(definitions.altitude, row.altitudeColour, true) };
    case SummaryKind::Unmatched:
        return { namedLike(definitions.terrain, row.terrainColour, row.altitudeType, false),
            namedLike(definitions.altitude, row.altitudeColour, row.terrainGroup, true) };
    }
    return {};
}

std::string suggestionText(const ColourSuggestion &suggestion)
{
    std::string text;
    appendColourComponents(text, suggestion.colour);
    char distance[32];
    std::snprintf(distance, sizeof distance, " (%.2f)", suggestion.distance);
    return text + ' ' + suggestion.name + distance;
}

std::string nearestSuggestionsText(const RowSuggestions &suggestions)
{
    std::string text;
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

std::optional<ColourSuggestion> nearestReplacement(
    const DefinedColours &colours, std::int32_t colour, double maxDistance, bool altitude)
{
    const std::vector<ColourSuggestion> nearest = forUndefined(colours, colour, altitude);
    if (nearest.empty() || nearest.front().distance > maxDistance)
        return std::nullopt;
    return nearest.front();
}

} // namespace mapvet
