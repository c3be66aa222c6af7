#pragma once

#include "check/RunSummary.h"
#include "repair/DefinedColours.h"

#include <QByteArray>

#include <vector>

namespace mapvet {

/**
 * The offences as a text table, one row a line under a heading line: kind, terrain
 * ("R,G,B name"), altitude, pixels and first pixel ("x, y"), columns padded to line up. The
 * other colours' row has the kind "other colours" and no colours. With the run's definitions
 * a last column names the nearest defined colour of each faulty side with its distance in
 * R, G, B.
 */
QByteArray summaryTable(
    const std::vector<SummaryRow> &rows, const RunDefinitions *definitions = nullptr);

/** What the one-line summary counts: the pixels checked and the report lines of each log. */
struct CheckTotals
{
    std::int64_t pixelsChecked = 0;
    std::int64_t criticalLines = 0;
    std::int64_t unmatchedLines = 0;
};

/**
 * The check as a JSON object: "totals" {pixelsChecked, criticalLines, unmatchedLines,
 * wrongZ35Lines} and "offences", an array of objects with kind, terrain {r, g, b, name},
 * altitude {r, g, b, name}, pixels and first {x, y}. The name of an undefined colour is null.
 * With the run's definitions each offence also has suggestions {terrain: [...], altitude:
 * [...]}, the nearest defined colours of each faulty side as {r, g, b, name, distance},
 * nearest first. The other colours' row has the kind "other colours" and null for terrain
 * and altitude.
 */
QByteArray summaryJson(const CheckTotals &totals, const std::vector<SummaryRow> &rows,
    const RunDefinitions *definitions = nullptr);

} // namespace mapvet
