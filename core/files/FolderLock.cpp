#include "files/FolderLock.h"

#include "files/FileAccess.h"
#include "files/ReplacingFile.h"
#include "files/SignalCleanup.h"

#include <utility>

namespace mapvet {

namespace {

void failOn(const std::filesystem::path &lockFile, int error)
{
    if (error != 0)
        throwFileError(MessageKind::CannotLock, lockFile, error);
}

} // namespace

std::optional<FolderLock> FolderLock::tryTake(const std::filesystem::path &folder)
{
    const std::filesystem::path lockFile = folder / FileName;
    for (;;) {
        platform::File file;
        failOn(lockFile, platform::openLockFile(file, lockFile));
        platform::FileType type = platform::FileType::Missing;
        failOn(lockFile, platform::fileType(file, type));
        if (type != platform::FileType::Regular)
            throw FileError(messageBecause(MessageKind::CannotLock, { shownPath(lockFile) },
                { MessageKind::NotRegularFile, {}, {} }));
        bool taken = false;
        failOn(lockFile, platform::tryLockExclusive(file, taken));
        if (!taken)
            return std::nullopt;
        // A holder removes the name before it lets go: a file that lost its name while this
        // waited for it is no lock any more, so the name is tried again.
        const std::optional<FileIdentity> named = platform::identityOf(lockFile, false);
        if (named && named == platform::identityOf(file))
            return FolderLock(lockFile, std::move(file));
    }
}

FolderLock::FolderLock(std::filesystem::path lockFile, platform::File file)
    : m_lockFile(std::move(lockFile))
    , m_file(std::move(file))
    , m_cleanupEntry(SignalCleanup::add(m_lockFile))
{
}

FolderLock::FolderLock(FolderLock &&other) noexcept
    : m_lockFile(std::move(other.m_lockFile))
    , m_file(std::move(other.m_file))
    , m_cleanupEntry(std::exchange(other.m_cleanupEntry, -1))
{
}

FolderLock &FolderLock::operator=(FolderLock &&other) noexcept
{
    if (this != &other) {
        release();
        m_lockFile = std::move(other.m_lockFile);
        m_file = std::move(other.m_file);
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
    if (!m_file.isOpen())
        return;
    SignalCleanup::remove(m_cleanupEntry);
    m_cleanupEntry = -1;
    // The name goes while the lock is still held, so nobody can take a lock on a file that
    // is about to lose its name.
    static_cast<void>(platform::removeFile(m_lockFile));
    m_file.close();
}

} // namespace mapvet
