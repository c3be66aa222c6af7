#pragma once

#include "check/LogWriter.h"
#include "check/ReportSink.h"

#include <filesystem>

namespace mapvet {

/**
 * A report list written straight to a log file: every line as its 8-bit bytes followed by
 * CR LF, streamed through a buffer so that memory stays flat however many lines come. The
 * lines go to a new file beside the log's name, started afresh by every clear(), which takes
 * that name only at commit(): until then a file or link of that name keeps what it held, and
 * a sink dropped without commit() leaves nothing behind. Failures throw FileError.
 */
class FileReportSink : public ReportSink
{
public:
    explicit FileReportSink(const std::filesystem::path &path);

    void clear() override;
    void appendText(std::string_view line) override;
    void appendReport(
        std::int32_t x, std::int32_t y, const ReportedPair &pair, bool wrongZ) override;
    void appendReports(std::int32_t from, std::int32_t to, std::int32_t y, const ReportedPair &pair,
        bool wrongZ, bool plain) override;
    std::ptrdiff_t lineCount() const override { return m_lines; }

    /** The pixel report lines written, without the other lines. */
    std::int64_t reportCount() const { return m_reports; }
    /** Writes out what is buffered; throws when that fails. */
    void finish();
    /** Throws unless the log's name can take a file: a folder there cannot be replaced. */
    void checkReplaceable() const;
    /** Gives the written lines the log's name; throws when that fails. */
    void commit();
    /**
     * Gives both logs their names or neither (see commitTogether); throws naming
     * the log that could not take its name.
     */
    static void commitBoth(FileReportSink &first, FileReportSink &second);

private:
    /** Room for size more bytes in the log, which is started on the first line. */
    char *reserve(std::size_t size)
    {
        if (!m_log.isOpen())
            m_log.open();
        return m_log.reserve(size);
    }
    /** The line of column x whose text after the column is rest, line break included. */
    void appendColumnLine(std::int32_t x, std::string_view rest);

    LogWriter m_log;
    std::ptrdiff_t m_lines = 0;
    std::int64_t m_reports = 0;
};

} // namespace mapvet
