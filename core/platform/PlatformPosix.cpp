/*
 * Implements the platform layer on POSIX. Each call wraps one or a few system calls and returns
 * failure as its errno value, retrying reads and writes that a signal interrupts. Large blocks are
 * aligned by mapping more than needed and trimming the ends. Termination signals run one cleanup
 * function and then take their default action, while TerminationHeld blocks them per thread with a
 * nesting count.
 */
#include "platform/Platform.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mapvet::platform {

namespace {

#ifdef O_PATH
// O_PATH holds the file itself, whatever it is, without reading or opening it for use.
constexpr int HoldFlags = O_PATH;
#else
// Without O_PATH the file is opened for reading. O_NONBLOCK keeps a named pipe from holding the
// open, and O_NOCTTY keeps a terminal from becoming the controlling one.
constexpr int HoldFlags = O_RDONLY | O_NONBLOCK | O_NOCTTY;
#endif

int descriptorOf(const File &file)
{
    return static_cast<int>(file.handle());
}

// Each mode has one file type, so the order of the tests does not matter; a type none of them
// knows is Other.
FileType typeOf(mode_t mode)
{
    if (S_ISREG(mode))
        return FileType::Regular;
    if (S_ISDIR(mode))
        return FileType::Folder;
    if (S_ISFIFO(mode))
        return FileType::NamedPipe;
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return FileType::Device;
    if (S_ISSOCK(mode))
        return FileType::Socket;
    if (S_ISLNK(mode))
        return FileType::Link;
    return FileType::Other;
}

FileIdentity identityOf(const struct stat &status)
{
    return { std::uint64_t(status.st_dev), std::uint64_t(status.st_ino) };
}

/** Opens path into file with flags; 0 or the errno value. */
int openInto(File &file, const std::filesystem::path &path, int flags, mode_t mode = 0)
{
    // Closing first keeps an open handle from being overwritten and leaked. O_CLOEXEC keeps the
    // descriptor out of programs started with exec.
    file.close();
    const int descriptor = ::open(path.c_str(), flags | O_CLOEXEC, mode);
    if (descriptor < 0)
        return errno;
    file.setHandle(descriptor);
    return 0;
}

int resultOf(int returned)
{
    return returned == 0 ? 0 : errno;
}

std::filesystem::path absolutePathVariable(const char *name)
{
    const char *value = std::getenv(name);
    // An unset variable, or one not starting with '/', gives an empty path.
    return value != nullptr && value[0] == '/' ? std::filesystem::path(value)
                                               : std::filesystem::path();
}

} // namespace

int File::read(void *into, std::size_t size, std::size_t &got)
{
    got = 0;
    // A read that a signal interrupts before it gets any data is tried again.
    for (;;) {
        const ssize_t read = ::read(descriptorOf(*this), into, size);
        if (read >= 0) {
            got = std::size_t(read);
            return 0;
        }
        if (errno != EINTR)
            return errno;
    }
}

int File::seek(std::int64_t offset)
{
    return ::lseek(descriptorOf(*this), off_t(offset), SEEK_SET) < 0 ? errno : 0;
}

int File::size(std::int64_t &bytes) const
{
    struct stat status;
    if (::fstat(descriptorOf(*this), &status) != 0)
        return errno;
    bytes = std::int64_t(status.st_size);
    return 0;
}

int File::writeAll(std::string_view bytes)
{
    // A write may take fewer bytes than it was given; the rest is written again until none is left
    // or an error other than EINTR comes.
    while (!bytes.empty()) {
        const ssize_t written = ::write(descriptorOf(*this), bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        bytes.remove_prefix(std::size_t(written));
    }
    return 0;
}

int File::close()
{
    if (m_handle == Closed)
        return 0;
    const int descriptor = descriptorOf(*this);
    // Marked closed before the call, so a failed close is never tried again on a descriptor number
    // that may be reused.
    m_handle = Closed;
    return resultOf(::close(descriptor));
}

int openRegularForReading(File &file, const std::filesystem::path &path, FileType &found)
{
    // O_NONBLOCK makes the open of a named pipe return at once; what it opened is looked at
    // before anything is read from it.
    found = FileType::Missing;
    if (const int error = openInto(file, path, O_RDONLY | O_NONBLOCK | O_NOCTTY))
        return error;
    int error = fileType(file, found);
    // A regular file never makes a read wait; the flag goes so that reads behave as usual.
    const int descriptor = descriptorOf(file);
    if (error == 0 && found == FileType::Regular
        && ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK) != 0)
        error = errno;
    // A pipe, device or folder gives 0, with file closed and found telling what the name held.
    if (error != 0 || found != FileType::Regular)
        file.close();
    return error;
}

int createNewFile(File &file, const std::filesystem::path &path)
{
    return openInto(file, path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0666);
}

int openLockFile(File &file, const std::filesystem::path &path)
{
    constexpr int Flags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK;
    // O_NONBLOCK keeps a named pipe at that name from holding the open; O_NOFOLLOW refuses a
    // symbolic link.
    const int error = openInto(file, path, Flags | O_CREAT, 0644);
    // In a sticky shared folder, another user's lock file may be opened but not "created".
    if (error == EACCES)
        return openInto(file, path, Flags);
    return error;
}

int tryLockExclusive(File &file, bool &taken)
{
    taken = ::flock(descriptorOf(file), LOCK_EX | LOCK_NB) == 0;
    // A lock held elsewhere fails with EWOULDBLOCK, which is reported as 0 with taken false. errno
    // is read only when the lock was not taken.
    return taken || errno == EWOULDBLOCK ? 0 : errno;
}

int fileType(const File &file, FileType &type)
{
    struct stat status;
    if (::fstat(descriptorOf(file), &status) != 0)
        return errno;
    type = typeOf(status.st_mode);
    return 0;
}

int replaceFile(const std::filesystem::path &from, const std::filesystem::path &to)
{
    // A plain rename: over an existing file ext4 writes the new file's data out first, so a
    // crash right after it leaves the new file or the old one, never an empty name.
    return resultOf(::rename(from.c_str(), to.c_str()));
}

int linkFile(const std::filesystem::path &existing, const std::filesystem::path &newName)
{
    // Flags of 0 leave out AT_SYMLINK_FOLLOW, so a symbolic link at existing gets the second name
    // itself, not its target.
    return resultOf(::linkat(AT_FDCWD, existing.c_str(), AT_FDCWD, newName.c_str(), 0));
}

int removeFile(const std::filesystem::path &path)
{
    return resultOf(::unlink(path.c_str()));
}

int removeFileHeld(const std::filesystem::path &path, File &held, std::int64_t &bytes)
{
    bytes = 0;
    // Opened before the unlink, so the data lives on while held is open. A failed open is not an
    // error: bytes just stays 0.
    const bool opened = openInto(held, path, HoldFlags | O_NOFOLLOW) == 0;
    if (const int error = removeFile(path)) {
        held.close();
        return error;
    }
    if (opened && held.size(bytes) != 0)
        bytes = 0;
    return 0;
}

int linkType(const std::filesystem::path &path, FileType &type)
{
    struct stat status;
    if (::lstat(path.c_str(), &status) != 0)
        return errno;
    type = typeOf(status.st_mode);
    return 0;
}

std::optional<FileIdentity> identityOf(const std::filesystem::path &path, bool throughLinks)
{
    struct stat status;
    const int result
        = throughLinks ? ::stat(path.c_str(), &status) : ::lstat(path.c_str(), &status);
    if (result != 0)
        return std::nullopt;
    return identityOf(status);
}

std::optional<FileIdentity> identityOf(const File &file)
{
    struct stat status;
    if (::fstat(descriptorOf(file), &status) != 0)
        return std::nullopt;
    return identityOf(status);
}

std::filesystem::path userDataFolder()
{
    // A relative XDG_DATA_HOME is ignored, as the XDG rules ask.
    std::filesystem::path folder = absolutePathVariable("XDG_DATA_HOME");
    if (!folder.empty())
        return folder;
    const std::filesystem::path home = absolutePathVariable("HOME");
    // For example, HOME=/home/x gives /home/x/.local/share, while an unset or relative HOME gives
    // an empty path.
    return home.empty() ? home : home / ".local/share";
}

std::vector<std::string> commandLineArguments(int argc, char *argv[])
{
    return { argv, argv + argc };
}

void setUpStandardOutput() { }

std::filesystem::path programFile()
{
    std::error_code error;
    std::filesystem::path file = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : file;
}

void *allocatePages(std::size_t bytes)
{
    // The extra large page added below would wrap round for a size this near the largest.
    if (bytes > SIZE_MAX - LargePageBytes)
        return nullptr;
    // Map a large page more than needed, then give back the parts before and after the
    // aligned stretch.
    void *const mapped = ::mmap(nullptr, bytes + LargePageBytes, PROT_READ | PROT_WRITE,
        MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    // Traced with 2 MB pages: a mapping that starts at 3 MB, for bytes of 4 MB, runs to 9 MB.
    // aligned is 4 MB, so the 1 MB before it is unmapped, and tail is 3 + 2 - 4 = 1 MB, from 8 MB
    // to 9 MB. A start that is already aligned unmaps nothing before and a whole 2 MB after.
    const std::uintptr_t aligned = (start + LargePageBytes - 1) / LargePageBytes * LargePageBytes;
    if (aligned > start)
        ::munmap(mapped, aligned - start);
    if (const std::size_t tail = start + LargePageBytes - aligned)
        ::munmap(reinterpret_cast<void *>(aligned + bytes), tail);
    void *const block = reinterpret_cast<void *>(aligned);
#ifdef MADV_HUGEPAGE
    ::madvise(block, bytes, MADV_HUGEPAGE);
#endif
    return block;
}

void freePages(void *block, std::size_t bytes)
{
    ::munmap(block, bytes);
}

namespace {

constexpr std::array TerminationSignals { SIGINT, SIGTERM, SIGHUP };

void (*terminationCleanup)() = nullptr;

// Counts nested TerminationHeld objects on this thread. Only the outermost one changes the mask,
// and maskBeforeHolding keeps the mask it replaced.
thread_local int heldDepth = 0;
thread_local sigset_t maskBeforeHolding;

sigset_t terminationSet()
{
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : TerminationSignals)
        sigaddset(&set, signal);
    return set;
}

extern "C" void cleanUpAndEnd(int signal)
{
    // Set by onTermination() before any handler is installed, so it is never null here.
    terminationCleanup();
    // The default action, once this handler returns and the signal is unblocked, ends the
    // process as the signal would have ended it without a handler.
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
    ::raise(signal);
}

} // namespace

void onTermination(void (*cleanup)())
{
    terminationCleanup = cleanup;
    struct sigaction action = {};
    action.sa_handler = cleanUpAndEnd;
    // All three signals are blocked while the handler runs, so a second one cannot interrupt the
    // cleanup midway.
    action.sa_mask = terminationSet();
    for (const int signal : TerminationSignals) {
        struct sigaction current = {};
        if (::sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN)
            continue;
        ::sigaction(signal, &action, nullptr);
    }
}

void removeFileNow(const std::filesystem::path::value_type *nativePath)
{
    ::unlink(nativePath);
}

TerminationHeld::TerminationHeld()
{
    if (heldDepth++ > 0)
        return;
    const sigset_t set = terminationSet();
    ::pthread_sigmask(SIG_BLOCK, &set, &maskBeforeHolding);
}

TerminationHeld::~TerminationHeld()
{
    // Only the last hold to end restores the mask, which may itself have blocked some of these
    // signals.
    if (--heldDepth > 0)
        return;
    ::pthread_sigmask(SIG_SETMASK, &maskBeforeHolding, nullptr);
}

} // namespace mapvet::platform
