#pragma once

#include "check/ReportSink.h"
#include "text/TextEncoding.h"

#include <cstddef>

#include <memory>
#include <string>
#include <string_view>

namespace mapvet {

/**
 * A report list held in memory for the window: the lines of one list, stored compactly
 * (a pixel report costs a few bytes, its text is made when a line is asked for), so that a
 * run with tens of millions of reports fits. Lines are 8-bit texts as the logs write them.
 */
class ReportList : public ReportSink
{
public:
    /** Told of every change, so that a view can follow the list. */
    class Observer
    {
    public:
        virtual ~Observer() = default;
        virtual void listCleared() = 0;
        /** Lines first .. first + count - 1 were added (once per update, or per append outside
         * one). */
        virtual void linesAppended(std::ptrdiff_t first, std::ptrdiff_t count) = 0;
    };

    ReportList();
    ~ReportList() override;

    void clear() override;
    void appendText(std::string_view line) override;
    void appendReport(
        std::int32_t x, std::int32_t y, const ReportedPair &pair, bool wrongZ) override;
    void appendReports(std::int32_t from, std::int32_t to, std::int32_t y, const ReportedPair &pair,
        bool wrongZ, bool plain) override;
    std::ptrdiff_t lineCount() const override;
    /** The pixel report lines among them: the lines without the header and count lines. */
    std::int64_t reportCount() const;
    void beginUpdate() override;
    void endUpdate() override;

    /** The text of line index, 0 <= index < lineCount(). */
    std::string line(std::ptrdiff_t index) const;
    /**
     * Writes the lines from first on, each followed by lineBreak, at out as far as whole lines
     * fit before end, moving out past them; returns the index of the first line not written.
     * Formats straight into the caller's block, for the logs of tens of millions of lines.
     */
    std::ptrdiff_t writeLines(
        std::ptrdiff_t first, char *&out, const char *end, std::string_view lineBreak) const;
    /** How the lines are shown: by the encoding of the names of the run they report. */
    TextEncoding textEncoding() const;

    void setObserver(Observer *observer);

private:
    class Data;
    std::unique_ptr<Data> d;
};

} // namespace mapvet
