#pragma once

#include "check/RunSummary.h"

#include <QByteArray>

#include <vector>

namespace mapvet {

/**
 * The offences as a text table, one row a line under a heading line: kind, terrain
 * ("R,G,B name"), altitude, pixels and first pixel ("x, y"), columns padded to line up.
 */
QByteArray summaryTable(const std::vector<SummaryRow> &rows);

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
 */
QByteArray summaryJson(const CheckTotals &totals, const std::vector<SummaryRow> &rows);

} // namespace mapvet
