#include "FileReportSink.h"

#include "check/ReportCatalog.h"

#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <stdexcept>

namespace mapvet {

namespace {

constexpr std::size_t BufferSize = 4 << 20;
constexpr std::string_view LineBreak = "\r\n";

/** Runs shorter than this are written line by line: the shared part would not pay for itself. */
constexpr std::int32_t SharedRestFrom = 4;

/** What follows the column in the report lines of row y: ", y", the pair's text, the ending. */
std::string lineRest(std::int32_t y, const ReportedPair &pair, bool wrongZ)
{
    std::string rest = reportLine(0, y, pair, wrongZ);
    rest.erase(0, 1); // column 0's digit
    rest += LineBreak;
    return rest;
}

} // namespace

FileReportSink::FileReportSink(const QString &path)
    : m_file(path)
    , m_buffer(std::make_unique_for_overwrite<char[]>(BufferSize))
{
}

void FileReportSink::clear()
{
    m_used = 0;
    m_lines = 0;
    m_reports = 0;
    open();
}

void FileReportSink::appendText(std::string_view line)
{
    char *out = reserve(line.size() + LineBreak.size());
    endLine(std::copy(line.begin(), line.end(), out));
}

void FileReportSink::appendReport(
    std::int32_t x, std::int32_t y, const ReportedPair &pair, bool wrongZ)
{
    char *out = reserve(maxReportLineSize(pair) + LineBreak.size());
    endLine(writeReportLine(out, x, y, pair, wrongZ));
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
    out = std::copy(rest.begin(), rest.end(), out);
    m_used = std::size_t(out - m_buffer.get());
    ++m_lines;
    ++m_reports;
}

void FileReportSink::finish()
{
    if (m_file.isOpen())
        flush();
}

void FileReportSink::checkReplaceable() const
{
    // A link is replaced, whatever it points to; a real folder would make the rename fail.
    const QFileInfo existing(m_file.path());
    if (existing.isDir() && !existing.isSymLink())
        throwFileError("Cannot write", m_file.path(), EISDIR);
}

void FileReportSink::commit()
{
    if (m_file.isOpen())
        m_file.commit();
}

void FileReportSink::commitBoth(FileReportSink &first, FileReportSink &second)
{
    ReplacingFile::commitBoth(first.m_file, second.m_file);
}

void FileReportSink::open()
{
    m_file.open();
}

char *FileReportSink::reserve(std::size_t size)
{
    if (!m_file.isOpen())
        open();
    if (m_used + size > BufferSize)
        flush();
    if (size > BufferSize)
        throw std::length_error("A report line is longer than the log buffer of 4 MB");
    return m_buffer.get() + m_used;
}

void FileReportSink::endLine(char *end)
{
    end = std::copy(LineBreak.begin(), LineBreak.end(), end);
    m_used = std::size_t(end - m_buffer.get());
    ++m_lines;
}

void FileReportSink::flush()
{
    m_file.write(std::string_view(m_buffer.get(), m_used));
    m_used = 0;
}

} // namespace mapvet
