#pragma once

#include "check/RunSummary.h"
#include "repair/DefinedColours.h"

#include <string>
#include <vector>

namespace mapvet {

/**
 * The offences as a text table, one row a line under a heading line: kind, terrain
 * ("R,G,B name"), altitude, pixels and first pixel ("x, y"), columns padded to line up. The
 * other colours' row has the kind "other colours" and no colours. With the run's definitions
 * a last column names the nearest defined colour of each faulty side with its distance in
 * R, G, B.
 */
std::string summaryTable(
    const std::vector<SummaryRow> &rows, const RunDefinitions *definitions = nullptr);

} // namespace mapvet
