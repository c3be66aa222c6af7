#include "FileReportSink.h"

#include "files/ReplacingFileSet.h"

#include "check/ReportCatalog.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace mapvet {

namespace {

constexpr std::size_t BufferSize = 4 << 20;

/** Runs shorter than this are written line by line: the shared part would not pay for itself. */
constexpr std::int32_t SharedRestFrom = 4;

/** What follows the column in the report lines of row y: ", y", the pair's text, the ending. */
std::string lineRest(std::int32_t y, const ReportedPair &pair, bool wrongZ)
{
    std::string rest = reportLine(0, y, pair, wrongZ);
    rest.erase(0, 1); // column 0's digit
    rest += LogWriter::LineBreak;
    return rest;
}

} // namespace

FileReportSink::FileReportSink(const std::filesystem::path &path)
    : m_log(path, BufferSize)
{
}

void FileReportSink::clear()
{
    m_lines = 0;
    m_reports = 0;
    m_log.open();
}

void FileReportSink::appendText(std::string_view line)
{
    if (!m_log.isOpen())
        m_log.open();
    m_log.writeLine(line);
    ++m_lines;
}

void FileReportSink::appendReport(
    std::int32_t x, std::int32_t y, const ReportedPair &pair, bool wrongZ)
{
    char *out = reserve(maxReportLineSize(pair) + LogWriter::LineBreak.size());
    m_log.endLine(writeReportLine(out, x, y, pair, wrongZ));
    ++m_lines;
    ++m_reports;
}

void FileReportSink::appendReports(std::int32_t from, std::int32_t to, std::int32_t y,
    const ReportedPair &pair, bool wrongZ, bool plain)
{
    if (std::int64_t(to) - from + 1 < SharedRestFrom) {
        ReportSink::appendReports(from, to, y, pair, wrongZ, plain);
        return;
    }
    const std::string wrongZRest = wrongZ ? lineRest(y, pair, true) : std::string();
    const std::string plainRest = plain ? lineRest(y, pair, false) : std::string();
    for (std::int64_t x = from; x <= to; ++x) {
        if (wrongZ)
            appendColumnLine(std::int32_t(x), wrongZRest);
        if (plain)
            appendColumnLine(std::int32_t(x), plainRest);
    }
}

void FileReportSink::appendColumnLine(std::int32_t x, std::string_view rest)
{
    char *out = reserve(11 + rest.size());
    out = std::to_chars(out, out + 11, x).ptr;
    m_log.advance(std::copy(rest.begin(), rest.end(), out));
    ++m_lines;
    ++m_reports;
}

void FileReportSink::finish()
{
    if (m_log.isOpen())
        m_log.flush();
}

void FileReportSink::checkReplaceable() const
{
    // A link is replaced, whatever it points to; a real folder would make the rename fail.
    std::error_code error;
    if (std::filesystem::symlink_status(m_log.path(), error).type()
        == std::filesystem::file_type::directory)
        throwFileError(MessageKind::CannotWrite, m_log.path(), EISDIR);
}

void FileReportSink::commit()
{
    if (m_log.isOpen())
        m_log.commit();
}

void FileReportSink::commitBoth(FileReportSink &first, FileReportSink &second)
{
    commitTogether({ &first.m_log.flushedFile(), &second.m_log.flushedFile() });
}

} // namespace mapvet
