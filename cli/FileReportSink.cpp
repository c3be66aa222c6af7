#include "FileReportSink.h"

#include "check/ReportCatalog.h"

#include <QDir>

#include <stdexcept>

namespace mapvet {

namespace {

constexpr std::size_t BufferSize = 1 << 20;

} // namespace

FileReportSink::FileReportSink(const QString &path)
    : m_path(path)
    , m_file(path)
{
    m_buffer.reserve(BufferSize + 256);
}

FileReportSink::~FileReportSink()
{
    // An unfinished sink (the run stopped) still keeps what it got; errors have no reader here.
    if (m_file.isOpen())
        m_file.write(m_buffer.data(), qint64(m_buffer.size()));
}

void FileReportSink::clear()
{
    m_buffer.clear();
    m_file.close();
    m_lines = 0;
    m_reports = 0;
    open();
}

void FileReportSink::appendText(std::string_view line)
{
    if (!m_file.isOpen())
        open();
    m_buffer += line;
    endLine();
}

void FileReportSink::appendReport(std::int32_t x, std::int32_t y, const ReportedPair &pair,
                                  bool wrongZ)
{
    if (!m_file.isOpen())
        open();
    appendReportLine(m_buffer, x, y, pair, wrongZ);
    ++m_reports;
    endLine();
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

void FileReportSink::endLine()
{
    m_buffer += "\r\n";
    ++m_lines;
    if (m_buffer.size() >= BufferSize)
        flush();
}

void FileReportSink::flush()
{
    if (m_file.write(m_buffer.data(), qint64(m_buffer.size())) != qint64(m_buffer.size()))
        fail("Cannot write");
    m_buffer.clear();
}

void FileReportSink::fail(const char *what) const
{
    throw std::runtime_error(std::string(what) + ' ' + QDir::toNativeSeparators(m_path).toStdString()
                             + ": " + m_file.errorString().toStdString());
}

} // namespace mapvet
