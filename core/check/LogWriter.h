#pragma once

#include "files/ReplacingFile.h"

#include <filesystem>

#include <algorithm>
#include <cstddef>
#include <future>
#include <memory>
#include <string_view>

namespace mapvet {

class ReportList;

/**
 * Lines written to a new log file through a large buffer, each followed by CR LF: how the
 * window's logs and the command-line checker's logs are written. Lines can also be formatted
 * straight into the buffer (reserve(), then endLine()). The file takes its name only at
 * commit() (see ReplacingFile); every failing file operation throws FileError.
 *
 * A full buffer is written on a thread of its own while the next one fills, so that making a
 * log's lines and the system's writing of them (gigabytes on a map of countless colours) go
 * on side by side; where no thread can be had, it is written at once. A failed write in the
 * background is thrown by the next call that writes.
 */
class LogWriter
{
public:
    /** What follows every line of a log. */
    static constexpr std::string_view LineBreak = "\r\n";

    LogWriter(const std::filesystem::path &path, std::size_t bufferSize);
    /** Waits for a write still going on in the background: it uses the file and a buffer. */
    ~LogWriter();
    LogWriter(const LogWriter &) = delete;
    LogWriter &operator=(const LogWriter &) = delete;

    const std::filesystem::path &path() const { return m_path; }
    bool isOpen() const { return m_file.isOpen(); }
    /** Starts the log afresh: a new file beside its name, an empty buffer. */
    void open();

    /**
     * Room for size more bytes in the buffer, what it holds handed to the background write
     * first when it has not that much. Throws std::length_error when size exceeds the whole
     * buffer.
     */
    char *reserve(std::size_t size)
    {
        if (room() < size)
            makeRoom(size);
        return m_end;
    }
    /** Ends the line written from the last reserve() up to end; the room asked included this. */
    void endLine(char *end) { m_end = std::copy(LineBreak.begin(), LineBreak.end(), end); }
    /** Takes the bytes written from the last reserve() up to end, which are whole lines. */
    void advance(char *end) { m_end = end; }

    /** Writes line and its line break; a line longer than the buffer goes out as it is. */
    void writeLine(std::string_view line);
    /** Writes the bytes, which are whole lines ending in CR LF. */
    void writeLines(std::string_view lines);
    /** Writes the lines of list. */
    void writeList(const ReportList &list);

    /** Writes out what is buffered, and waits until it is written. */
    void flush();
    /** Writes out what is buffered and gives the log its name. */
    void commit();
    /**
     * Writes out what is buffered and gives the new file, for a caller that names several
     * files together.
     */
    ReplacingFile &flushedFile()
    {
        flush();
        return m_file;
    }

private:
    std::size_t room() const { return m_bufferSize - std::size_t(m_end - m_buffer.get()); }
    void makeRoom(std::size_t size);
    /** Starts writing what is buffered in the background and gives the buffer back empty. */
    void handOver();
    /** Waits for the background write, throwing what made it fail. */
    void awaitWrite();

    std::filesystem::path m_path;
    ReplacingFile m_file;
    std::size_t m_bufferSize;
    std::unique_ptr<char[]> m_buffer;
    /** The buffer written in the background, once there is one. */
    std::unique_ptr<char[]> m_written;
    char *m_end;
    std::future<void> m_writing;
};

} // namespace mapvet
