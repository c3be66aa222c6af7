#include "SummaryOutput.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <array>
#include <string>

namespace mapvet {

namespace {

using Cells = std::array<std::string, 5>;
/** The pixel counts stand right-aligned, every other column left-aligned. */
constexpr std::size_t PixelsColumn = 3;

std::string colourCell(std::int32_t colour, const std::string &name)
{
    std::string cell;
    appendColourComponents(cell, colour);
    return cell + ' ' + name;
}

Cells cellsOf(const SummaryRow &row)
{
    return { std::string(summaryKindName(row.kind)),
        colourCell(row.terrainColour, row.terrainGroup),
        colourCell(row.altitudeColour, row.altitudeType), std::to_string(row.pixels),
        std::to_string(row.first.x) + ", " + std::to_string(row.first.y) };
}

void appendLine(QByteArray &out, const Cells &cells, const std::array<std::size_t, 5> &widths)
{
    std::string line;
    for (std::size_t column = 0; column < cells.size(); ++column) {
        const std::string padding(widths[column] - cells[column].size(), ' ');
        if (column > 0)
            line += "  ";
        line += column == PixelsColumn ? padding + cells[column] : cells[column] + padding;
    }
    while (!line.empty() && line.back() == ' ')
        line.pop_back();
    out.append(line.data(), qsizetype(line.size()));
    out.append('\n');
}

/** The name the definition lookups give a colour that has none. */
constexpr std::string_view UndefinedName = "???";

QJsonObject colourObject(std::int32_t colour, const std::string &name)
{
    const auto value = static_cast<std::uint32_t>(colour);
    return { { "r", int(value & 0xFFu) }, { "g", int((value >> 8) & 0xFFu) },
        { "b", int((value >> 16) & 0xFFu) },
        { "name",
            name == UndefinedName
                ? QJsonValue(QJsonValue::Null)
                : QJsonValue(QString::fromUtf8(name.data(), qsizetype(name.size()))) } };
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

} // namespace

QByteArray summaryTable(const std::vector<SummaryRow> &rows)
{
    std::vector<Cells> lines { { "kind", "terrain", "altitude", "pixels", "first" } };
    for (const SummaryRow &row : rows)
        lines.push_back(cellsOf(row));
    std::array<std::size_t, 5> widths {};
    for (const Cells &cells : lines) {
        for (std::size_t column = 0; column < cells.size(); ++column)
            widths[column] = std::max(widths[column], cells[column].size());
    }
    QByteArray out;
    for (const Cells &cells : lines)
        appendLine(out, cells, widths);
    return out;
}

QByteArray summaryJson(const CheckTotals &totals, const std::vector<SummaryRow> &rows)
{
    QJsonArray array;
    for (const SummaryRow &row : rows) {
        const std::string_view kind = summaryKindName(row.kind);
        array.append(
            QJsonObject { { "kind", QString::fromLatin1(kind.data(), qsizetype(kind.size())) },
                { "terrain", colourObject(row.terrainColour, row.terrainGroup) },
                { "altitude", colourObject(row.altitudeColour, row.altitudeType) },
                { "pixels", double(row.pixels) },
                { "first", QJsonObject { { "x", row.first.x }, { "y", row.first.y } } } });
    }
    const QJsonObject summary { { "totals", totalsObject(totals, rows) }, { "offences", array } };
    return QJsonDocument(summary).toJson(QJsonDocument::Indented);
}

} // namespace mapvet
