#include "check/CheckLogs.h"

#include "check/ReportList.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace mapvet {

namespace {

constexpr qint64 BufferSize = 1 << 20;
constexpr std::string_view LineBreak = "\r\n";

[[noreturn]] void fail(const char *what, const QString &path, const QString &reason)
{
    throw std::runtime_error(std::string(what) + ' ' + QDir::toNativeSeparators(path).toStdString()
        + ": " + reason.toStdString());
}

/** Lines written to a file through a large buffer, each followed by CR LF. */
class LineWriter
{
public:
    LineWriter(QFileDevice &file, const QString &path)
        : m_file(file)
        , m_path(path)
    {
        m_buffer.reserve(BufferSize);
    }

    void open()
    {
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
            fail("Cannot create", m_path, m_file.errorString());
    }

    void writeLine(std::string_view line)
    {
        if (qint64(m_buffer.size() + line.size() + LineBreak.size()) > BufferSize)
            flush();
        m_buffer.append(line).append(LineBreak);
    }

    void writeList(const ReportList &list)
    {
        for (qsizetype i = 0; i < list.lineCount(); ++i)
            writeLine(list.line(i));
    }

    /** Hands everything buffered to the system. */
    void flush()
    {
        const qint64 size = qint64(m_buffer.size());
        if (m_file.write(m_buffer.data(), size) != size)
            fail("Cannot write", m_path, m_file.errorString());
        m_buffer.clear();
    }

    void close()
    {
        flush();
        m_file.close();
        if (m_file.error() != QFileDevice::NoError)
            fail("Cannot write", m_path, m_file.errorString());
    }

private:
    QFileDevice &m_file;
    QString m_path;
    std::string m_buffer;
};

/** Copies the lines of the file at path to out; a line break is LF, with or without CR. */
void copyLines(const QString &path, LineWriter &out)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(file.exists() ? "Cannot read" : "File not found", path, file.errorString());

    const auto chunk = std::make_unique_for_overwrite<char[]>(BufferSize);
    std::string partial;
    qint64 size = 0;
    while ((size = file.read(chunk.get(), BufferSize)) > 0) {
        std::string_view rest(chunk.get(), std::size_t(size));
        for (std::size_t end; (end = rest.find('\n')) != std::string_view::npos;
             rest.remove_prefix(end + 1)) {
            std::string_view line = rest.substr(0, end);
            if (!partial.empty()) {
                partial.append(line);
                line = partial;
            }
            if (line.ends_with('\r'))
                line.remove_suffix(1);
            out.writeLine(line);
            partial.clear();
        }
        partial.append(rest);
    }
    if (size < 0)
        fail("Cannot read", path, file.errorString());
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

void CheckLogs::merge(
    int count, const ReportList &trailing, const MergeProgress &afterEachLog) const
{
    const QString path = unmatchedLogPath();
    QFile file(path);
    LineWriter out(file, path);
    out.open();
    for (int number = 1; number <= count; ++number) {
        copyLines(tempLogPath(number), out);
        // The temporary log may go only once its lines are safe in the joined log.
        out.flush();
        QFile::remove(tempLogPath(number));
        afterEachLog(number);
    }
    out.writeList(trailing);
    out.close();
}

void CheckLogs::deleteTempLogs(int count) const
{
    for (int number = 1; number <= count; ++number)
        QFile::remove(tempLogPath(number));
}

void CheckLogs::saveCriticalLog(const ReportList &critical) const
{
    saveReportList(critical, criticalLogPath());
}

void CheckLogs::saveUnmatchedLog(const ReportList &unmatched) const
{
    saveReportList(unmatched, unmatchedLogPath());
}

void saveReportList(const ReportList &list, const QString &path)
{
    QSaveFile file(path);
    LineWriter out(file, path);
    out.open();
    out.writeList(list);
    out.flush();
    if (!file.commit())
        fail("Cannot write", path, file.errorString());
}

} // namespace mapvet
