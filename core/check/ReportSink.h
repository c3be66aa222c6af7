#pragma once

#include "text/LineSink.h"

#include <cstddef>

#include <cstdint>
#include <string_view>

namespace mapvet {

struct ReportedPair;

/**
 * Where the run writes one report list: the unmatched or the critical list. The window keeps
 * the lines in memory (ReportList); the command-line checker streams them to a log file.
 */
class ReportSink : public LineSink
{
public:
    virtual ~ReportSink() = default;

    virtual void clear() = 0;
    /** A line that is no pixel report: the header lines, the definitions' count lines. */
    void appendText(std::string_view line) override = 0;
    /**
     * The report line of pixel (x, y): x, ", ", y, the pair's shared text, then
     * ") - Wrong Z 35" when wrongZ, else ")". The pair lives as long as the run's catalogue.
     */
    virtual void appendReport(std::int32_t x, std::int32_t y, const ReportedPair &pair, bool wrongZ)
        = 0;
    /**
     * The report lines of pixels from..to of row y, all of one pair, in column order: for each
     * pixel its "Wrong Z 35" line when wrongZ, then its plain line when plain. One call for a
     * run of equal pixels, so that a sink can make the lines' common part once.
     */
    virtual void appendReports(std::int32_t from, std::int32_t to, std::int32_t y,
        const ReportedPair &pair, bool wrongZ, bool plain)
    {
        for (std::int64_t x = from; x <= to; ++x) {
            if (wrongZ)
                appendReport(static_cast<std::int32_t>(x), y, pair, true);
            if (plain)
                appendReport(static_cast<std::int32_t>(x), y, pair, false);
        }
    }
    /** Lines the list holds now, header lines included. */
    virtual std::ptrdiff_t lineCount() const = 0;

    /** While an update is open the list is not redrawn; the run opens one per row. */
    virtual void beginUpdate() { }
    virtual void endUpdate() { }
};

} // namespace mapvet
