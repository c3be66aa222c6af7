#include "files/FolderLock.h"

#include "files/ReplacingFile.h"
#include "files/SignalCleanup.h"

#include <QString>

#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mapvet {

namespace {

[[noreturn]] void fail(const std::filesystem::path &lockFile, int error)
{
    throwFileError("Cannot lock", QString::fromStdString(lockFile.string()), error);
}

/** Opens the lock file, made if it is not there; never through a link, never blocking. */
int openLockFile(const std::filesystem::path &lockFile)
{
    constexpr int Flags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    int descriptor = ::open(lockFile.c_str(), Flags | O_CREAT, 0644);
    // In a sticky shared folder, another user's lock file may be opened but not "created".
    if (descriptor < 0 && errno == EACCES)
        descriptor = ::open(lockFile.c_str(), Flags);
    if (descriptor < 0)
        fail(lockFile, errno);
    return descriptor;
}

bool sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

std::optional<FolderLock> FolderLock::tryTake(const std::filesystem::path &folder)
{
    const std::filesystem::path lockFile = folder / FileName;
    for (;;) {
        const int descriptor = openLockFile(lockFile);
        struct stat opened;
        if (::fstat(descriptor, &opened) != 0) {
            const int error = errno;
            ::close(descriptor);
            fail(lockFile, error);
        }
        if (!S_ISREG(opened.st_mode)) {
            ::close(descriptor);
            throw FileError("Cannot lock " + lockFile.string() + ": not a regular file");
        }
        if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(descriptor);
            if (error == EWOULDBLOCK)
                return std::nullopt;
            fail(lockFile, error);
        }
        // A holder removes the name before it lets go: a file that lost its name while this
        // waited for it is no lock any more, so the name is tried again.
        struct stat named;
        if (::lstat(lockFile.c_str(), &named) == 0 && sameFile(named, opened))
            return FolderLock(lockFile, descriptor);
        ::close(descriptor);
    }
}

FolderLock::FolderLock(std::filesystem::path lockFile, int descriptor)
    : m_lockFile(std::move(lockFile))
    , m_descriptor(descriptor)
    , m_cleanupEntry(SignalCleanup::add(m_lockFile.c_str()))
{
}

FolderLock::FolderLock(FolderLock &&other) noexcept
    : m_lockFile(std::move(other.m_lockFile))
    , m_descriptor(std::exchange(other.m_descriptor, -1))
    , m_cleanupEntry(std::exchange(other.m_cleanupEntry, -1))
{
}

FolderLock &FolderLock::operator=(FolderLock &&other) noexcept
{
    if (this != &other) {
        release();
        m_lockFile = std::move(other.m_lockFile);
        m_descriptor = std::exchange(other.m_descriptor, -1);
        m_cleanupEntry = std::exchange(other.m_cleanupEntry, -1);
    }
    return *this;
}

FolderLock::~FolderLock()
{
    release();
}

void FolderLock::release()
{
    if (m_descriptor < 0)
        return;
    SignalCleanup::remove(m_cleanupEntry);
    m_cleanupEntry = -1;
    // The name goes while the lock is still held, so nobody can take a lock on a file that
    // is about to lose its name.
    ::unlink(m_lockFile.c_str());
    ::close(m_descriptor);
    m_descriptor = -1;
}

} // namespace mapvet
