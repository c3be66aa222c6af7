#pragma once

#include "check/ReportSink.h"

#include <QFile>
#include <QString>

#include <memory>

namespace mapvet {

/**
 * A report list written straight to a log file: every line as its 8-bit bytes followed by
 * CR LF, streamed through a buffer so that memory stays flat however many lines come. The
 * file is created (emptied) by the first clear() or line. Write errors throw.
 */
class FileReportSink : public ReportSink
{
public:
    explicit FileReportSink(const QString &path);
    ~FileReportSink() override;

    void clear() override;
    void appendText(std::string_view line) override;
    void appendReport(
        std::int32_t x, std::int32_t y, const ReportedPair &pair, bool wrongZ) override;
    qsizetype lineCount() const override { return m_lines; }

    /** The pixel report lines written, without the other lines. */
    qint64 reportCount() const { return m_reports; }
    /** Writes what is buffered and closes the file; throws when that fails. */
    void finish();

private:
    void open();
    /** Room for size more bytes in the buffer, written out first when it is full. */
    char *reserve(std::size_t size);
    void endLine(char *end);
    void flush();
    [[noreturn]] void fail(const char *what) const;

    QString m_path;
    QFile m_file;
    std::unique_ptr<char[]> m_buffer;
    std::size_t m_used = 0;
    qsizetype m_lines = 0;
    qint64 m_reports = 0;
};

} // namespace mapvet
