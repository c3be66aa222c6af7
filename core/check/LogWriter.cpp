#include "check/LogWriter.h"

#include "check/ReportList.h"

#include <stdexcept>

namespace mapvet {

LogWriter::LogWriter(const std::filesystem::path &path, std::size_t bufferSize)
    : m_path(path)
    , m_file(path)
    , m_bufferSize(bufferSize)
    , m_buffer(std::make_unique_for_overwrite<char[]>(bufferSize))
    , m_end(m_buffer.get())
{
}

void LogWriter::open()
{
    m_end = m_buffer.get();
    m_file.open();
}

void LogWriter::makeRoom(std::size_t size)
{
    flush();
    if (size > m_bufferSize)
        throw std::length_error("A log line is longer than the log's buffer");
}

void LogWriter::writeLine(std::string_view line)
{
    const std::size_t size = line.size() + LineBreak.size();
    if (size > m_bufferSize) {
        flush();
        m_file.write(line);
        m_file.write(LineBreak);
        return;
    }
    endLine(std::copy(line.begin(), line.end(), reserve(size)));
}

void LogWriter::writeLines(std::string_view lines)
{
    flush();
    m_file.write(lines);
}

void LogWriter::writeList(const ReportList &list)
{
    for (std::ptrdiff_t i = 0; i < list.lineCount();) {
        const std::ptrdiff_t next
            = list.writeLines(i, m_end, m_buffer.get() + m_bufferSize, LineBreak);
        if (next == i && m_end == m_buffer.get())
            writeLine(list.line(i++)); // a line longer than the buffer
        else
            i = next;
        if (i < list.lineCount())
            flush();
    }
}

void LogWriter::flush()
{
    m_file.write(std::string_view(m_buffer.get(), std::size_t(m_end - m_buffer.get())));
    m_end = m_buffer.get();
}

void LogWriter::commit()
{
    flush();
    m_file.commit();
}

} // namespace mapvet
