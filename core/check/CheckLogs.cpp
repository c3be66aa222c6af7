#include "check/CheckLogs.h"

#include "check/LogWriter.h"
#include "check/ReportList.h"
#include "files/DeferredRemoval.h"
#include "files/FileAccess.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace mapvet {

namespace {

constexpr std::size_t BufferSize = 1 << 20;

/** "<what> <path>: <reason>", the text of every failure of the logs. */
std::string failureText(const char *what, const QString &path, const QString &reason)
{
    return std::string(what) + ' ' + QDir::toNativeSeparators(path).toStdString() + ": "
        + reason.toStdString();
}

/** The folder as a path of the file system, its name in bytes. */
std::filesystem::path fileSystemPath(const QString &folder)
{
    return std::filesystem::path(QFile::encodeName(folder).toStdString());
}

/** Whether a file could not be made for a reason that keeps every file out of its folder. */
bool keepsFilesOut(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
    case EACCES:
    case EPERM:
    case EROFS:
    case ENOSPC:
    case EDQUOT:
        return true;
    default:
        return false;
    }
}

/** The value of an environment variable when it is a full path; empty otherwise. */
QString absolutePathVariable(const char *name)
{
    const QByteArray value = qgetenv(name);
    return value.startsWith('/') ? QFile::decodeName(value) : QString();
}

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
void writeEachLine(std::string_view lines, LogWriter &out)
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
void copyLines(InputFile &file, const QString &path, LogWriter &out)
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
        throw FileError(
            failureText("Cannot read", path, QString::fromStdString(file.errorString())));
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

CheckLogs::CheckLogs(const CheckLogs &other)
    : m_folder(other.m_folder)
    , m_inUserFolder(other.m_inUserFolder)
    , m_noFolderReason(other.m_noFolderReason)
    , m_spillThreshold(other.m_spillThreshold)
{
}

CheckLogs &CheckLogs::operator=(const CheckLogs &other)
{
    if (this != &other) {
        releaseFolder();
        m_folder = other.m_folder;
        m_inUserFolder = other.m_inUserFolder;
        m_noFolderReason = other.m_noFolderReason;
        m_spillThreshold = other.m_spillThreshold;
    }
    return *this;
}

CheckLogs::~CheckLogs() = default;

CheckLogs CheckLogs::forProgramIn(const QString &programFolder, const FolderCheck &acceptsFiles)
{
    const bool installed = isSystemFolder(programFolder);
    if (!installed && acceptsFiles(programFolder))
        return CheckLogs(programFolder);
    const QString folder = userFolder();
    CheckLogs logs(folder, true);
    if (folder.isEmpty()) {
        const QString shown = QDir::toNativeSeparators(QDir::cleanPath(programFolder));
        logs.m_noFolderReason = std::string("No folder for the logs: ")
            + (installed ? "the program is installed in " : "no new file can be made in ")
            + shown.toStdString() + ", and neither XDG_DATA_HOME nor HOME is set to a full path";
    } else {
        // A folder that cannot be made is made again, or its reason told, at the first write.
        QDir().mkpath(folder);
    }
    return logs;
}

QString CheckLogs::programFolder()
{
    return QCoreApplication::applicationDirPath() + QLatin1Char('/');
}

QString CheckLogs::userFolder()
{
    // A relative XDG_DATA_HOME is ignored, as the XDG rules ask.
    QString folder = absolutePathVariable("XDG_DATA_HOME");
    if (folder.isEmpty()) {
        const QString home = absolutePathVariable("HOME");
        if (home.isEmpty())
            return {};
        folder = home + QStringLiteral("/.local/share");
    }
    for (const QString &part :
        { QCoreApplication::organizationName(), QCoreApplication::applicationName() }) {
        if (!part.isEmpty())
            folder += QLatin1Char('/') + part;
    }
    return QDir::cleanPath(folder) + QLatin1Char('/');
}

bool CheckLogs::isSystemFolder(const QString &folder)
{
    static const char *const systemFolders[] = { "/usr/", "/bin/", "/sbin/", "/lib/", "/lib32/",
        "/lib64/", "/libx32/", "/opt/", "/snap/", "/nix/store/", "/gnu/store/" };
    // Links count as where they lead: /bin is /usr/bin on many systems.
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    const QString path = (canonical.isEmpty() ? QDir::cleanPath(folder) : canonical) + '/';
    for (const char *systemFolder : systemFolders) {
        if (path.startsWith(QLatin1String(systemFolder)))
            return true;
    }
    return false;
}

bool CheckLogs::acceptsNewFiles(const QString &folder)
{
    // Trying is the only sure test: permissions, access lists and read-only mounts all count.
    ReplacingFile probe(pathFromText(folder + QStringLiteral("/.mapvet-probe")));
    try {
        probe.open();
    } catch (const FileError &) {
        return false;
    }
    return true;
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

void CheckLogs::claimFolder() const
{
    if (m_claim)
        return;
    if (!m_noFolderReason.empty())
        throw FileError(m_noFolderReason);
    if (m_inUserFolder) {
        std::error_code error;
        std::filesystem::create_directories(fileSystemPath(m_folder), error);
        if (error)
            throwFileError("Cannot create", pathFromText(QDir::cleanPath(m_folder)), error.value());
    }
    try {
        m_claim = FolderLock::tryTake(fileSystemPath(m_folder));
    } catch (const FileError &error) {
        if (keepsFilesOut(error.systemError()))
            return; // the first log's own error tells why
        throw;
    }
    if (!m_claim)
        throw LogsFolderBusy(busyText(m_folder));
    removeLeftovers();
}

void CheckLogs::releaseFolder() const
{
    m_claim.reset();
}

std::string CheckLogs::busyText(const QString &folder)
{
    return "Another check is writing logs in "
        + QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(folder).absoluteFilePath()))
              .toStdString()
        + "; try again when it has finished.";
}

void CheckLogs::removeLeftovers() const
{
    static const QRegularExpression leftover(QStringLiteral(
        R"(^\.(critical_log|unmatched_log|unmatched_log-rest|temp_log[0-9]+)\.txt\.[0-9a-z]+\.(new|old)$)"));
    const QDir folder(m_folder);
    DeferredRemoval removal;
    for (const QString &name :
        folder.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks)) {
        if (leftover.match(name).hasMatch())
            removal.remove(pathFromText(folder.filePath(name)));
    }
}

bool CheckLogs::spill(ReportList &unmatched, int &spillCount) const
{
    if (unmatched.lineCount() < m_spillThreshold)
        return false;
    claimFolder();
    const int number = spillCount + 1;
    saveReportList(unmatched, tempLogPath(number));
    spillCount = number;
    unmatched.clear();
    return true;
}

bool CheckLogs::merge(
    int count, const ReportList &trailing, const MergeProgress &afterEachLog) const
{
    claimFolder();
    LogWriter out(unmatchedLogPath(), BufferSize);
    out.open();
    for (int number = 1; number <= count; ++number) {
        const QString path = tempLogPath(number);
        InputFile log;
        if (const QString reason = QString::fromStdString(openForReading(log, pathFromText(path)));
            !reason.isEmpty()) {
            // The logs before this one are whole in the joined log: that much is kept.
            const std::string error
                = failureText(fileKind(pathFromText(path)) != FileKind::Missing ? "Cannot read"
                                                                                : "File not found",
                    path, reason);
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
    claimFolder();
    DeferredRemoval removal;
    for (int number = 1; number <= count; ++number)
        removal.remove(pathFromText(tempLogPath(number)));
}

void CheckLogs::saveCriticalLog(const ReportList &critical) const
{
    claimFolder();
    saveReportList(critical, criticalLogPath());
}

void CheckLogs::saveUnmatchedLog(const ReportList &unmatched) const
{
    claimFolder();
    saveReportList(unmatched, unmatchedLogPath());
}

void CheckLogs::saveUnmatchedRestLog(const ReportList &unmatched) const
{
    claimFolder();
    saveReportList(unmatched, unmatchedRestLogPath());
}

void saveReportList(const ReportList &list, const QString &path)
{
    LogWriter out(path, BufferSize);
    out.open();
    out.writeList(list);
    out.commit();
}

} // namespace mapvet
