#include "check/CheckLogs.h"

#include "check/ReportList.h"
#include "files/DeferredRemoval.h"
#include "files/ReadingFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <memory>
#include <string>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace mapvet {

namespace {

constexpr std::size_t BufferSize = 1 << 20;
constexpr std::string_view LineBreak = "\r\n";

/** "<what> <path>: <reason>", the text of every failure of the logs. */
std::string failureText(const char *what, const QString &path, const QString &reason)
{
    return std::string(what) + ' ' + QDir::toNativeSeparators(path).toStdString() + ": "
        + reason.toStdString();
}

/** Lines written to a new log through a large block, each followed by CR LF. */
class LineWriter
{
public:
    explicit LineWriter(const QString &path)
        : m_file(path)
        , m_block(std::make_unique_for_overwrite<char[]>(BufferSize))
        , m_end(m_block.get())
    {
        m_file.open();
    }

    void writeLine(std::string_view line)
    {
        if (room() < line.size() + LineBreak.size())
            flush();
        if (room() < line.size() + LineBreak.size()) {
            // Longer than the block: written as it is.
            m_file.write(line);
            m_file.write(LineBreak);
            return;
        }
        m_end = std::copy(line.begin(), line.end(), m_end);
        m_end = std::copy(LineBreak.begin(), LineBreak.end(), m_end);
    }

    /** Writes the bytes, which are whole lines ending in CR LF. */
    void writeLines(std::string_view lines)
    {
        flush();
        m_file.write(lines);
    }

    void writeList(const ReportList &list)
    {
        for (qsizetype i = 0; i < list.lineCount();) {
            const qsizetype next = list.writeLines(i, m_end, m_block.get() + BufferSize, LineBreak);
            if (next == i && m_end == m_block.get())
                writeLine(list.line(i++)); // a line longer than the block
            else
                i = next;
            if (i < list.lineCount())
                flush();
        }
    }

    /** Writes out what is buffered and gives the log its name. */
    void commit()
    {
        flush();
        m_file.commit();
    }

private:
    std::size_t room() const { return BufferSize - std::size_t(m_end - m_block.get()); }

    void flush()
    {
        m_file.write(std::string_view(m_block.get(), std::size_t(m_end - m_block.get())));
        m_end = m_block.get();
    }

    ReplacingFile m_file;
    std::unique_ptr<char[]> m_block;
    char *m_end;
};

/** Whether every line break of the whole lines in bytes is CR LF, as a log writes them. */
bool breaksAreCrLf(std::string_view lines)
{
    if (lines.starts_with('\n'))
        return false;
    std::size_t i = 1; // lines[i - 1] is the byte before lines[i]
#if defined(__SSE2__)
    // Sixteen bytes at a time, each compared with the byte before it.
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    for (; i + 16 <= lines.size(); i += 16) {
        const auto *at = reinterpret_cast<const __m128i *>(lines.data() + i);
        const auto *before = reinterpret_cast<const __m128i *>(lines.data() + i - 1);
        const __m128i bareLf = _mm_andnot_si128(
            _mm_cmpeq_epi8(_mm_loadu_si128(before), cr), _mm_cmpeq_epi8(_mm_loadu_si128(at), lf));
        if (_mm_movemask_epi8(bareLf) != 0)
            return false;
    }
#endif
    for (; i < lines.size(); ++i) {
        if (lines[i] == '\n' && lines[i - 1] != '\r')
            return false;
    }
    return true;
}

/** Writes each of the whole lines to out; a line break is LF, with or without CR. */
void writeEachLine(std::string_view lines, LineWriter &out)
{
    for (std::size_t end; (end = lines.find('\n')) != std::string_view::npos;
         lines.remove_prefix(end + 1)) {
        std::string_view line = lines.substr(0, end);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        out.writeLine(line);
    }
}

/**
 * Copies the lines of the open file to out; a line break is LF, with or without CR. The
 * lines of a piece whose breaks are all CR LF already are written as they are, in one go.
 */
void copyLines(QFile &file, const QString &path, LineWriter &out)
{
    const auto chunk = std::make_unique_for_overwrite<char[]>(BufferSize);
    std::string partial;
    qint64 size = 0;
    while ((size = file.read(chunk.get(), qint64(BufferSize))) > 0) {
        std::string_view rest(chunk.get(), std::size_t(size));
        const std::size_t lastBreak = rest.rfind('\n');
        if (lastBreak == std::string_view::npos) {
            partial.append(rest);
            continue;
        }
        std::string_view whole = rest.substr(0, lastBreak + 1);
        rest.remove_prefix(lastBreak + 1);
        if (!partial.empty()) {
            // The line begun in the piece before ends in this one.
            const std::size_t end = whole.find('\n');
            partial.append(whole.substr(0, end + 1));
            whole.remove_prefix(end + 1);
            writeEachLine(partial, out);
            partial.clear();
        }
        if (breaksAreCrLf(whole))
            out.writeLines(whole);
        else
            writeEachLine(whole, out);
        partial.assign(rest);
    }
    if (size < 0)
        throw FileError(failureText("Cannot read", path, file.errorString()));
    if (!partial.empty())
        out.writeLine(partial);
}

} // namespace

CheckLogs::CheckLogs(const QString &folder, bool inUserFolder)
    : m_folder(folder)
    , m_inUserFolder(inUserFolder)
{
    if (!m_folder.isEmpty() && !m_folder.endsWith(QLatin1Char('/'))
        && !m_folder.endsWith(QDir::separator()))
        m_folder += QLatin1Char('/');
}

CheckLogs CheckLogs::forProgramIn(const QString &programFolder, const FolderCheck &acceptsFiles)
{
    if (acceptsFiles(programFolder))
        return CheckLogs(programFolder);
    const QString folder = userFolder();
    // A folder that cannot be made shows when the first log cannot be created in it.
    QDir().mkpath(folder);
    return CheckLogs(folder, true);
}

QString CheckLogs::programFolder()
{
    return QCoreApplication::applicationDirPath() + QLatin1Char('/');
}

QString CheckLogs::userFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QLatin1Char('/');
}

bool CheckLogs::acceptsNewFiles(const QString &folder)
{
    // Trying is the only sure test: permissions, access lists and read-only mounts all count.
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".mapvet-probe-XXXXXX")));
    return probe.open();
}

QString CheckLogs::tempLogPath(int number) const
{
    return m_folder + QStringLiteral("temp_log") + QString::number(number) + QStringLiteral(".txt");
}

QString CheckLogs::unmatchedLogPath() const
{
    return m_folder + QStringLiteral("unmatched_log.txt");
}

QString CheckLogs::criticalLogPath() const
{
    return m_folder + QStringLiteral("critical_log.txt");
}

QString CheckLogs::unmatchedRestLogPath() const
{
    return m_folder + QStringLiteral("unmatched_log-rest.txt");
}

bool CheckLogs::spill(ReportList &unmatched, int &spillCount) const
{
    if (unmatched.lineCount() < m_spillThreshold)
        return false;
    const int number = spillCount + 1;
    saveReportList(unmatched, tempLogPath(number));
    spillCount = number;
    unmatched.clear();
    return true;
}

bool CheckLogs::merge(
    int count, const ReportList &trailing, const MergeProgress &afterEachLog) const
{
    LineWriter out(unmatchedLogPath());
    for (int number = 1; number <= count; ++number) {
        const QString path = tempLogPath(number);
        QFile log;
        if (const QString reason = openRegularFile(log, path); !reason.isEmpty()) {
            // The logs before this one are whole in the joined log: that much is kept.
            const std::string error = failureText(
                QFileInfo::exists(path) ? "Cannot read" : "File not found", path, reason);
            const int joined = number - 1;
            if (joined > 0) {
                out.commit();
                deleteTempLogs(joined);
            }
            throw MergeError(error, joined);
        }
        copyLines(log, path, out);
        if (!afterEachLog(number))
            return false;
    }
    out.writeList(trailing);
    out.commit();
    deleteTempLogs(count);
    return true;
}

void CheckLogs::deleteTempLogs(int count) const
{
    DeferredRemoval removal;
    for (int number = 1; number <= count; ++number)
        removal.remove(tempLogPath(number));
}

void CheckLogs::saveCriticalLog(const ReportList &critical) const
{
    saveReportList(critical, criticalLogPath());
}

void CheckLogs::saveUnmatchedLog(const ReportList &unmatched) const
{
    saveReportList(unmatched, unmatchedLogPath());
}

void CheckLogs::saveUnmatchedRestLog(const ReportList &unmatched) const
{
    saveReportList(unmatched, unmatchedRestLogPath());
}

void saveReportList(const ReportList &list, const QString &path)
{
    LineWriter out(path);
    out.writeList(list);
    out.commit();
}

} // namespace mapvet
