#pragma once

#include "check/RunSummary.h"

#include <QByteArray>

#include <vector>

namespace mapvet {

/**
 * The offences as a text table, one row a line under a heading line: kind, terrain
 * ("R,G,B name"), altitude, pixels and first pixel ("x, y"), columns padded to line up. The
 * other colours' row has the kind "other colours" and no colours.
 */
QByteArray summaryTable(const std::vector<SummaryRow> &rows);

/**
 * The offences as a JSON array of objects: kind, terrain {r, g, b, name},
 * altitude {r, g, b, name}, pixels and first {x, y}. The other colours' row has the kind
 * "other colours" and null for terrain and altitude.
 */
QByteArray summaryJson(const std::vector<SummaryRow> &rows);

} // namespace mapvet
