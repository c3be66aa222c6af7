#pragma once

#include "platform/Platform.h"

#include <filesystem>
#include <optional>

namespace mapvet {

/**
 * An advisory lock on a folder that one holder at a time has, across processes and within
 * one: the file ".mapvet.lock" in the folder, locked whole (flock(), LockFileEx()). The lock file
 * is made without following a link and removed when the lock is given up; a process that ends,
 * however it ends, gives its locks up with it, and a lock file it leaves behind is taken over
 * by the next holder. Only programs that take this lock respect it.
 */
class FolderLock
{
public:
    static constexpr const char *FileName = ".mapvet.lock";

    /**
     * Takes the lock of folder without waiting; nullopt when another holder has it. Throws
     * FileError naming the lock file and the reason when it cannot be made or locked.
     */
    static std::optional<FolderLock> tryTake(const std::filesystem::path &folder);

    FolderLock(FolderLock &&other) noexcept;
    FolderLock &operator=(FolderLock &&other) noexcept;
    ~FolderLock();

    const std::filesystem::path &lockFile() const { return m_lockFile; }

private:
    FolderLock(std::filesystem::path lockFile, platform::File file);
    void release();

    std::filesystem::path m_lockFile;
    platform::File m_file;
    /** The lock file's entry in the files a termination signal removes. */
    int m_cleanupEntry = -1;
};

} // namespace mapvet
