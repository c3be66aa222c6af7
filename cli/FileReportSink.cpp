#include "FileReportSink.h"

#include "check/ReportCatalog.h"

#include <QDir>

#include <algorithm>
#include <stdexcept>

namespace mapvet {

namespace {

constexpr std::size_t BufferSize = 4 << 20;
constexpr std::string_view LineBreak = "\r\n";

} // namespace

FileReportSink::FileReportSink(const QString &path)
    : m_path(path)
    , m_file(path)
    , m_buffer(std::make_unique_for_overwrite<char[]>(BufferSize))
{
}

FileReportSink::~FileReportSink()
{
    // An unfinished sink (the run stopped) still keeps what it got; errors have no reader here.
    if (m_file.isOpen())
        m_file.write(m_buffer.get(), qint64(m_used));
}

void FileReportSink::clear()
{
    m_used = 0;
    m_file.close();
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

void FileReportSink::finish()
{
    if (!m_file.isOpen())
        return;
    flush();
    m_file.close();
    if (m_file.error() != QFileDevice::NoError)
        fail("Cannot write");
}

void FileReportSink::open()
{
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        fail("Cannot create");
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
    if (m_file.write(m_buffer.get(), qint64(m_used)) != qint64(m_used))
        fail("Cannot write");
    m_used = 0;
}

void FileReportSink::fail(const char *what) const
{
    throw std::runtime_error(std::string(what) + ' '
        + QDir::toNativeSeparators(m_path).toStdString() + ": "
        + m_file.errorString().toStdString());
}

} // namespace mapvet
