/*
 * Lays out lines of text cells in two passes: the first finds each column's widest cell over all
 * lines, the second pads every cell to that width and joins the cells with two spaces.
 */
#include "TextTable.h"

#include <algorithm>

namespace mapvet {

std::string textTable(const std::vector<TableCells> &lines, const std::vector<bool> &rightAligned)
{
    std::vector<std::size_t> widths;
    for (const TableCells &cells : lines) {
        // Lines may hold different cell counts; widths grows to the longest line, and shorter
        // lines simply end early.
        widths.resize(std::max(widths.size(), cells.size()));
        for (std::size_t column = 0; column < cells.size(); ++column)
            widths[column] = std::max(widths[column], cells[column].size());
    }
    std::string out;
    for (const TableCells &cells : lines) {
        std::string line;
        for (std::size_t column = 0; column < cells.size(); ++column) {
            const std::string padding(widths[column] - cells[column].size(), ' ');
            const bool right = column < rightAligned.size() && rightAligned[column];
            if (column > 0)
                line += "  ";
            line += right ? padding + cells[column] : cells[column] + padding;
        }
        // This strips the last cell's padding, and any empty cells at the end of the line.
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
        out += line;
        out += '\n';
    }
    return out;
}

} // namespace mapvet
