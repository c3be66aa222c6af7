/*
 * Turns summary rows into the cells of a text table and hands them to textTable: a fixed heading
 * row, then one row per offence with five cells, plus a sixth naming the nearest defined colours
 * whenever definitions are given.
 */
#include "SummaryOutput.h"
#include "TextTable.h"

#include "colour/ColourValue.h"
#include "repair/ColourSuggestions.h"

#include <string>

namespace mapvet {

namespace {

using Cells = TableCells;
/** The pixel counts stand right-aligned, every other column left-aligned. */
const std::vector<bool> RightAligned { false, false, false, true };
constexpr const char *SuggestionHeading = "nearest defined (RGB distance)";

std::string colourCell(std::int32_t colour, const std::string &name)
{
    std::string cell;
    appendColourComponents(cell, colour);
    return cell + ' ' + name;
}

Cells cellsOf(const SummaryRow &row)
{
    // Rows for the other colours leave both colour cells empty, so those columns still line up
    // with the kind, pixels and first cells.
    return { std::string(summaryRowKindName(row)),
        row.otherColours ? std::string() : colourCell(row.terrainColour, row.terrainGroup),
        row.otherColours ? std::string() : colourCell(row.altitudeColour, row.altitudeType),
        std::to_string(row.pixels),
        std::to_string(row.first.x) + ", " + std::to_string(row.first.y) };
}

} // namespace

std::string summaryTable(const std::vector<SummaryRow> &rows, const RunDefinitions *definitions)
{
    std::vector<Cells> lines { { "kind", "terrain", "altitude", "pixels", "first" } };
    // The heading and every row gain the sixth cell under the same condition, which keeps all
    // lines at one column count; that column lies past RightAligned and so stays left-aligned.
    if (definitions)
        lines.front().push_back(SuggestionHeading);
    for (const SummaryRow &row : rows) {
        lines.push_back(cellsOf(row));
        if (definitions)
            lines.back().push_back(nearestSuggestionsText(suggestionsFor(row, *definitions)));
    }
    return textTable(lines, RightAligned);
}

} // namespace mapvet
