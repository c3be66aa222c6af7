#pragma once

#include "check/RunSummary.h"
#include "repair/DefinedColours.h"

#include <QByteArray>

#include <vector>

namespace mapvet {

/**
 * The offences as a text table, one row a line under a heading line: kind, terrain
 * ("R,G,B name"), altitude, pixels and first pixel ("x, y"), columns padded to line up.
 * With the run's definitions a last column names the nearest defined colour of each faulty
 * side with its distance in R, G, B.
 */
QByteArray summaryTable(
    const std::vector<SummaryRow> &rows, const RunDefinitions *definitions = nullptr);

/**
 * The offences as a JSON array of objects: kind, terrain {r, g, b, name},
 * altitude {r, g, b, name}, pixels and first {x, y}. With the run's definitions each object
 * also has suggestions {terrain: [...], altitude: [...]}, the nearest defined colours of each
 * faulty side as {r, g, b, name, distance}, nearest first.
 */
QByteArray summaryJson(
    const std::vector<SummaryRow> &rows, const RunDefinitions *definitions = nullptr);

} // namespace mapvet
