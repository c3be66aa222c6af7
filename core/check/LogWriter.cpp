/*
 * Implements the double-buffered log. Lines fill m_buffer; handOver swaps it with m_written and
 * writes the full one on a platform task while the next one fills. Only one background write is
 * pending at a time, because handOver first waits for the last one through awaitWrite, which also
 * rethrows its failure. flush and commit wait for the last write, while open and the destructor
 * wait without rethrowing.
 */
#include "check/LogWriter.h"

#include "check/ReportList.h"
#include "platform/Platform.h"

#include <stdexcept>

namespace mapvet {

LogWriter::LogWriter(const std::filesystem::path &path, std::size_t bufferSize)
    : m_path(path)
    , m_file(path)
    , m_bufferSize(bufferSize)
    , m_buffer(new char[bufferSize]) // left unfilled: it is written before it is read
    , m_end(m_buffer.get())
{
}

LogWriter::~LogWriter()
{
    if (m_writing.valid())
        m_writing.wait();
}

void LogWriter::open()
{
    // The log starts afresh: what an earlier start wrote, or failed to write, is thrown away.
    if (m_writing.valid())
        m_writing.wait();
    // Dropping the finished future also drops any failure it held, so the next awaitWrite does not
    // throw it.
    m_writing = {};
    m_end = m_buffer.get();
    m_file.open();
}

void LogWriter::makeRoom(std::size_t size)
{
    // Handing over first empties the buffer, so room() is then the whole buffer and only a size
    // above it cannot be met.
    handOver();
    if (size > m_bufferSize)
        throw std::length_error("A log line is longer than the log's buffer");
}

void LogWriter::writeLine(std::string_view line)
{
    const std::size_t size = line.size() + LineBreak.size();
    // What is buffered is written first, so the over-long line still keeps its place in the order
    // of lines.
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
        // No line was taken although the buffer was empty, so line i alone cannot fit.
        if (next == i && m_end == m_buffer.get())
            writeLine(list.line(i++)); // a line longer than the buffer
        else
            i = next;
        // The last part stays buffered for later lines or the final flush.
        if (i < list.lineCount())
            handOver();
    }
}

void LogWriter::handOver()
{
    awaitWrite();
    // The view points into the buffer that becomes m_written, which nothing refills until the next
    // awaitWrite has seen the task finish.
    const std::string_view bytes(m_buffer.get(), std::size_t(m_end - m_buffer.get()));
    if (bytes.empty())
        return;
    if (!m_written)
        m_written.reset(new char[m_bufferSize]); // left unfilled, as m_buffer
    std::swap(m_buffer, m_written);
    m_end = m_buffer.get();
    m_writing = platform::startTask([this, bytes] { m_file.write(bytes); });
    // Without a task the bytes are written on this thread, and a failure throws here at once.
    if (!m_writing.valid())
        m_file.write(bytes);
}

void LogWriter::awaitWrite()
{
    // get() rethrows the task's exception and leaves the future invalid, so a second call does
    // nothing.
    if (m_writing.valid())
        m_writing.get();
}

void LogWriter::flush()
{
    handOver();
    awaitWrite();
}

void LogWriter::commit()
{
    flush();
    m_file.commit();
}

} // namespace mapvet
