#pragma once

#include "check/RunSummary.h"
#include "repair/DefinedColours.h"
#include "text/IndentedJson.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mapvet {

struct ColourSuggestion;

/** What the one-line summary counts: the pixels checked and the report lines of each log. */
struct CheckTotals
{
    std::int64_t pixelsChecked = 0;
    std::int64_t criticalLines = 0;
    std::int64_t unmatchedLines = 0;
};

/**
 * Writes the check as a JSON object, laid out as QJsonDocument's indented form, while it is
 * made: one offence at a time, so that its memory stays that of one offence however many
 * there are and however long their names.
 *
 * The object has "offences", an array of objects with kind, terrain {r, g, b, name},
 * altitude {r, g, b, name}, pixels and first {x, y}, and "totals" {pixelsChecked,
 * criticalLines, unmatchedLines, wrongZ35Lines}. The name of an undefined colour is null.
 * With the run's definitions each offence also has suggestions {terrain: [...], altitude:
 * [...]}, the nearest defined colours of each faulty side as {r, g, b, name, distance},
 * nearest first. The other colours' row has the kind "other colours" and null for terrain
 * and altitude.
 */
class SummaryJsonWriter
{
public:
    /** Takes the next bytes of the document. */
    using Output = std::function<void(std::string_view)>;

    explicit SummaryJsonWriter(Output output, const RunDefinitions *definitions = nullptr);

    /** Writes the next offence; rows come in the order the summary lists them. */
    void addOffence(const SummaryRow &row);
    /** Writes the totals and ends the document. */
    void finish(const CheckTotals &totals);

private:
    /** {r, g, b, name} of a colour, with a suggestion's distance. */
    void writeColour(
        std::int32_t colour, std::string_view name, std::optional<double> distance = {});
    void writeRowColour(const SummaryRow &row, std::int32_t colour, std::string_view name);
    void writeSuggestions(const std::vector<ColourSuggestion> &suggestions);
    /** Hands the bytes made so far to the output once there are enough of them. */
    void flushIfFull();

    Output m_output;
    const RunDefinitions *m_definitions;
    IndentedJson m_json;
    std::int64_t m_wrongZLines = 0;
};

} // namespace mapvet
