#include "SummaryOutput.h"
#include "TextTable.h"

#include "colour/ColourValue.h"
#include "repair/ColourSuggestions.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <array>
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
    return { std::string(summaryRowKindName(row)),
        row.otherColours ? std::string() : colourCell(row.terrainColour, row.terrainGroup),
        row.otherColours ? std::string() : colourCell(row.altitudeColour, row.altitudeType),
        std::to_string(row.pixels),
        std::to_string(row.first.x) + ", " + std::to_string(row.first.y) };
}

QJsonObject colourObject(std::int32_t colour, const std::string &name)
{
    const ColourComponents components = colourComponents(colour);
    return QJsonObject { { "r", components.red }, { "g", components.green },
        { "b", components.blue },
        { "name",
            name == UnknownColourName
                ? QJsonValue(QJsonValue::Null)
                : QJsonValue(QString::fromUtf8(name.data(), qsizetype(name.size()))) } };
}

/** The colour of a row as {r, g, b, name}; null for the other colours' row. */
QJsonValue rowColour(const SummaryRow &row, std::int32_t colour, const std::string &name)
{
    return row.otherColours ? QJsonValue(QJsonValue::Null) : colourObject(colour, name);
}

QJsonObject totalsObject(const CheckTotals &totals, const std::vector<SummaryRow> &rows)
{
    std::int64_t wrongZLines = 0;
    for (const SummaryRow &row : rows) {
        if (row.kind == SummaryKind::WrongZ)
            wrongZLines += row.pixels;
    }
    // JSON numbers are doubles: exact up to 2^53, far beyond the largest map's lines.
    return { { "pixelsChecked", double(totals.pixelsChecked) },
        { "criticalLines", double(totals.criticalLines) },
        { "unmatchedLines", double(totals.unmatchedLines) },
        { "wrongZ35Lines", double(wrongZLines) } };
}

QJsonArray suggestionArray(const std::vector<ColourSuggestion> &suggestions)
{
    QJsonArray array;
    for (const ColourSuggestion &suggestion : suggestions) {
        QJsonObject object = colourObject(suggestion.colour, suggestion.name);
        object.insert("distance", suggestion.distance);
        array.append(object);
    }
    return array;
}

QJsonObject suggestionsObject(const RowSuggestions &suggestions)
{
    return { { "terrain", suggestionArray(suggestions.terrain) },
        { "altitude", suggestionArray(suggestions.altitude) } };
}

} // namespace

QByteArray summaryTable(const std::vector<SummaryRow> &rows, const RunDefinitions *definitions)
{
    std::vector<Cells> lines { { "kind", "terrain", "altitude", "pixels", "first" } };
    if (definitions)
        lines.front().push_back(SuggestionHeading);
    for (const SummaryRow &row : rows) {
        lines.push_back(cellsOf(row));
        if (definitions)
            lines.back().push_back(nearestSuggestionsText(suggestionsFor(row, *definitions)));
    }
    return textTable(lines, RightAligned);
}

QByteArray summaryJson(const CheckTotals &totals, const std::vector<SummaryRow> &rows,
    const RunDefinitions *definitions)
{
    QJsonArray array;
    for (const SummaryRow &row : rows) {
        const std::string_view kind = summaryRowKindName(row);
        QJsonObject object { { "kind", QString::fromLatin1(kind.data(), qsizetype(kind.size())) },
            { "terrain", rowColour(row, row.terrainColour, row.terrainGroup) },
            { "altitude", rowColour(row, row.altitudeColour, row.altitudeType) },
            { "pixels", double(row.pixels) },
            { "first", QJsonObject { { "x", row.first.x }, { "y", row.first.y } } } };
        if (definitions)
            object.insert("suggestions", suggestionsObject(suggestionsFor(row, *definitions)));
        array.append(object);
    }
    const QJsonObject summary { { "totals", totalsObject(totals, rows) }, { "offences", array } };
    return QJsonDocument(summary).toJson(QJsonDocument::Indented);
}

} // namespace mapvet
