#include "check/CheckLogs.h"

#include "check/LogWriter.h"
#include "check/ReportList.h"
#include "files/DeferredRemoval.h"
#include "files/FileAccess.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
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

/** "<what> <path>: <reason>", the message of every failure of the logs. */
Message failure(MessageKind what, const std::filesystem::path &path, Message reason)
{
    return messageBecause(what, { pathText(path) }, std::move(reason));
}

/** The path without "." and ".." steps, doubled separators or a trailing separator. */
std::filesystem::path cleanPath(const std::filesystem::path &path)
{
    std::filesystem::path clean = path.lexically_normal();
    if (!clean.has_filename() && clean.has_relative_path())
        clean = clean.parent_path();
    return clean;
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
#ifdef EDQUOT
    case EDQUOT: // a user's quota; Windows has no such code
#endif
        return true;
    default:
        return false;
    }
}

/** Whether every character of text is one of those accepts takes, and there is one at least. */
template <typename Accepts> bool allOf(std::string_view text, Accepts accepts)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), accepts);
}

/**
 * The name of a file a check ended by force left in a logs folder:
 * ".<log>.txt.<random>.new" or ".old", <log> being critical_log, unmatched_log,
 * unmatched_log-rest or temp_logN.
 */
bool isLeftoverName(std::string_view name)
{
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    const auto digitOrLetter = [&](char c) { return digit(c) || (c >= 'a' && c <= 'z'); };
    if (!name.starts_with('.') || !(name.ends_with(".new") || name.ends_with(".old")))
        return false;
    name = name.substr(1, name.size() - 5);
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || !allOf(name.substr(dot + 1), digitOrLetter))
        return false;
    name = name.substr(0, dot);
    if (!name.ends_with(".txt"))
        return false;
    name.remove_suffix(4);
    if (name == "critical_log" || name == "unmatched_log" || name == "unmatched_log-rest")
        return true;
    return name.starts_with("temp_log") && allOf(name.substr(8), digit);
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
void copyLines(InputFile &file, const std::filesystem::path &path, LogWriter &out)
{
    const std::unique_ptr<char[]> chunk(new char[BufferSize]); // unfilled, as read() fills it
    std::string partial;
    std::int64_t size = 0;
    while ((size = file.read(chunk.get(), std::int64_t(BufferSize))) > 0) {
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
        throw FileError(failure(MessageKind::CannotRead, path, file.error()));
    if (!partial.empty())
        out.writeLine(partial);
}

} // namespace

CheckLogs::CheckLogs(const std::filesystem::path &folder, bool inUserFolder)
    : m_folder(folder)
    , m_inUserFolder(inUserFolder)
{
    if (!m_folder.empty())
        m_folder /= std::filesystem::path(); // a trailing separator, where there is none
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

CheckLogs CheckLogs::forProgramIn(const std::filesystem::path &programFolder,
    const std::string &applicationName, const FolderCheck &acceptsFiles)
{
    const bool installed = isSystemFolder(programFolder);
    if (!installed && acceptsFiles(programFolder))
        return CheckLogs(programFolder);
    const std::filesystem::path folder = userFolder(applicationName);
    CheckLogs logs(folder, true);
    if (folder.empty()) {
        logs.m_noFolderReason = Message { installed ? MessageKind::NoLogsFolderInstalled
                                                    : MessageKind::NoLogsFolderUnwritable,
            { pathText(cleanPath(programFolder)) }, {} };
    } else {
        // A folder that cannot be made is made again, or its reason told, at the first write.
        std::error_code ignored;
        std::filesystem::create_directories(folder, ignored);
    }
    return logs;
}

std::filesystem::path CheckLogs::userFolder(const std::string &applicationName)
{
    std::filesystem::path folder = platform::userDataFolder();
    if (folder.empty())
        return {};
    if (!applicationName.empty())
        folder /= pathFromUtf8(applicationName);
    return cleanPath(folder) / std::filesystem::path();
}

bool CheckLogs::isSystemFolder(const std::filesystem::path &folder)
{
    static const char *const systemFolders[] = { "/usr/", "/bin/", "/sbin/", "/lib/", "/lib32/",
        "/lib64/", "/libx32/", "/opt/", "/snap/", "/nix/store/", "/gnu/store/" };
    // Links count as where they lead: /bin is /usr/bin on many systems.
    std::error_code error;
    const std::filesystem::path canonical = std::filesystem::canonical(folder, error);
    const std::string path = pathText(error ? cleanPath(folder) : canonical) + '/';
    for (const char *systemFolder : systemFolders) {
        if (path.starts_with(systemFolder))
            return true;
    }
    return false;
}

bool CheckLogs::acceptsNewFiles(const std::filesystem::path &folder)
{
    // Trying is the only sure test: permissions, access lists and read-only mounts all count.
    ReplacingFile probe(folder / ".mapvet-probe");
    try {
        probe.open();
    } catch (const FileError &) {
        return false;
    }
    return true;
}

std::filesystem::path CheckLogs::tempLogPath(int number) const
{
    return m_folder / ("temp_log" + std::to_string(number) + ".txt");
}

std::filesystem::path CheckLogs::unmatchedLogPath() const
{
    return m_folder / "unmatched_log.txt";
}

std::filesystem::path CheckLogs::criticalLogPath() const
{
    return m_folder / "critical_log.txt";
}

std::filesystem::path CheckLogs::unmatchedRestLogPath() const
{
    return m_folder / "unmatched_log-rest.txt";
}

void CheckLogs::claimFolder() const
{
    if (m_claim)
        return;
    if (m_noFolderReason)
        throw FileError(*m_noFolderReason);
    if (m_inUserFolder) {
        std::error_code error;
        std::filesystem::create_directories(m_folder, error);
        if (error)
            throwFileError(MessageKind::CannotCreate, cleanPath(m_folder), error.value());
    }
    try {
        m_claim = FolderLock::tryTake(m_folder);
    } catch (const FileError &error) {
        if (keepsFilesOut(error.systemError()))
            return; // the first log's own error tells why
        throw;
    }
    if (!m_claim)
        throw LogsFolderBusy(busyMessage(m_folder));
    removeLeftovers();
}

void CheckLogs::releaseFolder() const
{
    m_claim.reset();
}

Message CheckLogs::busyMessage(const std::filesystem::path &folder)
{
    return { MessageKind::LogsFolderBusy,
        { pathText(cleanPath(std::filesystem::absolute(folder))) }, {} };
}

void CheckLogs::removeLeftovers() const
{
    std::error_code error;
    DeferredRemoval removal;
    for (std::filesystem::directory_iterator
             entry(m_folder.empty() ? std::filesystem::path(".") : m_folder, error),
         end;
         !error && entry != end; entry.increment(error)) {
        // Files of every kind, links not: a link of a leftover's name is no leftover.
        if (entry->is_symlink(error) || entry->is_directory(error))
            continue;
        if (isLeftoverName(pathText(entry->path().filename())))
            removal.remove(entry->path());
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
        const std::filesystem::path path = tempLogPath(number);
        InputFile log;
        if (std::optional<Message> reason = openForReading(log, path)) {
            // The logs before this one are whole in the joined log: that much is kept.
            Message error = failure(fileKind(path) != FileKind::Missing ? MessageKind::CannotRead
                                                                        : MessageKind::FileNotFound,
                path, std::move(*reason));
            const int joined = number - 1;
            if (joined > 0) {
                out.commit();
                deleteTempLogs(joined);
            }
            throw MergeError(std::move(error), joined);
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
        removal.remove(tempLogPath(number));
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

void saveReportList(const ReportList &list, const std::filesystem::path &path)
{
    LogWriter out(path, BufferSize);
    out.open();
    out.writeList(list);
    out.commit();
}

} // namespace mapvet
