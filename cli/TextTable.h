#pragma once

#include <string>
#include <vector>

namespace mapvet {

/** The cells of one line of a text table. */
using TableCells = std::vector<std::string>;

/**
 * Lines of cells as a text table: columns two spaces apart and padded to line up, the columns
 * marked in rightAligned padded on the left, no trailing blanks, each line ended by "\n".
 */
std::string textTable(const std::vector<TableCells> &lines, const std::vector<bool> &rightAligned);

} // namespace mapvet
