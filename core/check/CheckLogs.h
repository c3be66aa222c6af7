#pragma once

#include "files/FolderLock.h"
#include "files/ReplacingFile.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace mapvet {

class ReportList;

/** A merge stopped by a failing file; joined() temporary logs are in unmatched_log.txt now. */
class MergeError : public FileError
{
public:
    MergeError(Message message, int joined)
        : FileError(std::move(message))
        , m_joined(joined)
    {
    }
    /** The temporary logs 1..joined() were joined, committed and deleted; 0 when none. */
    int joined() const { return m_joined; }

private:
    int m_joined;
};

/** Another check holds the folder's logs: nothing of them was touched. */
class LogsFolderBusy : public FileError
{
public:
    using FileError::FileError;
};

/**
 * The check logs of one folder: the temporary logs a run spills a long unmatched list into,
 * their merge into unmatched_log.txt, and critical_log.txt and unmatched_log.txt saved from
 * the lists. A log holds its list's 8-bit lines, each followed by CR LF. Every log is written
 * to a new file and renamed into place, so a file or link of the same name is replaced, never
 * written through, and keeps what it held when the writing fails. Every failing file
 * operation throws FileError with a text that names the file and the system's reason.
 *
 * The folder is claimed before the first file is written there: a lock that the checks of
 * every program of this project take, so that two of them never write, join or delete each
 * other's logs. The claim lasts until releaseFolder() (or until this object goes); a copy
 * claims nothing. Taking the claim removes the new files that a check ended by force left.
 */
class CheckLogs
{
public:
    /** The unmatched list is spilled once it holds this many lines, header lines included. */
    static constexpr std::ptrdiff_t SpillThreshold = 50'000;

    /** Tells whether new files can be made in a folder. */
    using FolderCheck = std::function<bool(const std::filesystem::path &folder)>;

    /**
     * folder: where the logs lie, with or without a trailing separator; inUserFolder: that it
     * is the user's own folder rather than the program's.
     */
    explicit CheckLogs(const std::filesystem::path &folder, bool inUserFolder = false);

    CheckLogs(const CheckLogs &other);
    CheckLogs &operator=(const CheckLogs &other);
    CheckLogs(CheckLogs &&other) noexcept = default;
    CheckLogs &operator=(CheckLogs &&other) noexcept = default;
    ~CheckLogs();

    /**
     * The logs of the program applicationName in programFolder (the executable's folder):
     * kept there when new files can be made there (a build tree, a portable copy) and it is
     * no system folder, otherwise in userFolder(applicationName), which is created then.
     * Without a user's folder, every write throws a FileError that says why.
     */
    static CheckLogs forProgramIn(const std::filesystem::path &programFolder,
        const std::string &applicationName, const FolderCheck &acceptsFiles = acceptsNewFiles);

    /**
     * The user's own data folder of the application, with a trailing separator: in
     * XDG_DATA_HOME, or ~/.local/share when that is not set to a full path; empty when
     * neither names a folder.
     */
    static std::filesystem::path userFolder(const std::string &applicationName);
    /** Whether a new file can be made in folder: one is made there and removed again. */
    static bool acceptsNewFiles(const std::filesystem::path &folder);
    /**
     * Whether folder is one of the system's, where installed programs live (/usr/bin,
     * /usr/local/bin, /opt/...): no log goes there, whoever may write there.
     */
    static bool isSystemFolder(const std::filesystem::path &folder);

    const std::filesystem::path &folder() const { return m_folder; }
    /** Whether the logs lie in the user's folder because the program's takes no files. */
    bool inUserFolder() const { return m_inUserFolder; }
    /** "temp_log" + number + ".txt" in the folder. */
    std::filesystem::path tempLogPath(int number) const;
    std::filesystem::path unmatchedLogPath() const;
    std::filesystem::path criticalLogPath() const;
    /** Where "Save log" puts the unmatched list when a stopped merge left unmatched_log.txt. */
    std::filesystem::path unmatchedRestLogPath() const;

    /**
     * Claims the folder for this check's writing, unless it has the claim already. Throws
     * LogsFolderBusy while another check has it. Where no lock file can be made, the folder
     * takes no log either: the first log's own error tells why.
     */
    void claimFolder() const;
    /** Gives the claim up; the logs may be another check's from then on. */
    void releaseFolder() const;
    /** The message of LogsFolderBusy for folder. */
    static Message busyMessage(const std::filesystem::path &folder);

    std::ptrdiff_t spillThreshold() const { return m_spillThreshold; }
    /** Lets tests spill small lists. */
    void setSpillThreshold(std::ptrdiff_t lines) { m_spillThreshold = lines; }

    /**
     * The spill step after a row: a list of at least the threshold's lines is written to the
     * next temporary log and emptied; returns whether it was. spillCount is raised only once
     * that log is written, so a failed spill leaves the lines in the list and counts no log
     * that is not there.
     */
    bool spill(ReportList &unmatched, int &spillCount) const;

    /**
     * Told the number of each temporary log once its lines are copied; returning false stops
     * the merge, which then writes and deletes nothing.
     */
    using MergeProgress = std::function<bool(int number)>;

    /**
     * Joins temporary logs 1..count, in this order and line by line, into unmatched_log.txt,
     * then appends the lines of trailing: the rows after the last spill, which no temporary
     * log holds. The temporary logs are deleted only once the joined log has taken its name;
     * returns false when afterEachLog stopped the merge. A temporary log that cannot be
     * opened throws MergeError: the logs before it are committed as unmatched_log.txt and
     * deleted, the others stay. Any other failure throws with nothing replaced or deleted.
     */
    bool merge(int count, const ReportList &trailing, const MergeProgress &afterEachLog) const;

    /** Deletes temporary logs 1..count in ascending order; one that cannot go stays. */
    void deleteTempLogs(int count) const;

    void saveCriticalLog(const ReportList &critical) const;
    void saveUnmatchedLog(const ReportList &unmatched) const;
    void saveUnmatchedRestLog(const ReportList &unmatched) const;

private:
    /** Removes what checks ended by force left here; the claim says none is writing now. */
    void removeLeftovers() const;

    std::filesystem::path m_folder;
    bool m_inUserFolder = false;
    /** Why there is no folder for the logs; empty when there is one. */
    std::optional<Message> m_noFolderReason;
    std::ptrdiff_t m_spillThreshold = SpillThreshold;
    /** The claim: held by writes, which are const for those who only write the logs. */
    mutable std::optional<FolderLock> m_claim;
};

/** Writes the list to a new file renamed to path once all is written. */
void saveReportList(const ReportList &list, const std::filesystem::path &path);

} // namespace mapvet
