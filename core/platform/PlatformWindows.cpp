#include "platform/Platform.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

// After windows.h, which it needs.
#include <shellapi.h>

#include <fcntl.h>
#include <io.h>

namespace mapvet::platform {

namespace {

HANDLE handleOf(const File &file)
{
    return reinterpret_cast<HANDLE>(file.handle());
}

/** The errno value that tells a Windows error code's reason. */
int errnoOf(DWORD error)
{
    switch (error) {
    case ERROR_SUCCESS:
        return 0;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
        return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_NETWORK_ACCESS_DENIED:
        return EACCES;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_BUSY:
        return EBUSY;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return ENOMEM;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_INVALID_PARAMETER:
        return EINVAL;
    case ERROR_FILENAME_EXCED_RANGE:
        return ENAMETOOLONG;
    case ERROR_DIRECTORY:
        return ENOTDIR;
    case ERROR_DIR_NOT_EMPTY:
        return ENOTEMPTY;
    case ERROR_NOT_SAME_DEVICE:
        return EXDEV;
    case ERROR_TOO_MANY_OPEN_FILES:
        return EMFILE;
    case ERROR_INVALID_HANDLE:
        return EBADF;
    case ERROR_NOT_SUPPORTED:
    case ERROR_INVALID_FUNCTION:
        return ENOSYS;
    default:
        return EIO;
    }
}

int lastError()
{
    return errnoOf(::GetLastError());
}

int resultOf(BOOL succeeded)
{
    return succeeded ? 0 : lastError();
}

constexpr DWORD ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

/** Opens path into file as CreateFileW does; 0 or the errno value. */
int openInto(File &file, const std::filesystem::path &path, DWORD access, DWORD disposition,
    DWORD flags, DWORD share = ShareAll)
{
    file.close();
    const HANDLE handle
        = ::CreateFileW(path.c_str(), access, share, nullptr, disposition, flags, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return lastError();
    file.setHandle(reinterpret_cast<std::intptr_t>(handle));
    return 0;
}

std::optional<FileIdentity> identityOf(HANDLE handle)
{
    BY_HANDLE_FILE_INFORMATION information;
    if (!::GetFileInformationByHandle(handle, &information))
        return std::nullopt;
    return FileIdentity { information.dwVolumeSerialNumber,
        (std::uint64_t(information.nFileIndexHigh) << 32) | information.nFileIndexLow };
}

FileType typeOfAttributes(DWORD attributes)
{
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
        return FileType::Link;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return FileType::Folder;
    return FileType::Regular;
}

} // namespace

int File::read(void *into, std::size_t size, std::size_t &got)
{
    got = 0;
    DWORD read = 0;
    const DWORD asked = DWORD(std::min<std::size_t>(size, 1u << 30));
    if (!::ReadFile(handleOf(*this), into, asked, &read, nullptr))
        return lastError();
    got = read;
    return 0;
}

int File::seek(std::int64_t offset)
{
    LARGE_INTEGER distance;
    distance.QuadPart = offset;
    return resultOf(::SetFilePointerEx(handleOf(*this), distance, nullptr, FILE_BEGIN));
}

int File::size(std::int64_t &bytes) const
{
    LARGE_INTEGER size;
    if (!::GetFileSizeEx(handleOf(*this), &size))
        return lastError();
    bytes = size.QuadPart;
    return 0;
}

int File::writeAll(std::string_view bytes)
{
    while (!bytes.empty()) {
        DWORD written = 0;
        const DWORD asked = DWORD(std::min<std::size_t>(bytes.size(), 1u << 30));
        if (!::WriteFile(handleOf(*this), bytes.data(), asked, &written, nullptr))
            return lastError();
        bytes.remove_prefix(written);
    }
    return 0;
}

int File::close()
{
    if (m_handle == Closed)
        return 0;
    const HANDLE handle = handleOf(*this);
    m_handle = Closed;
    return resultOf(::CloseHandle(handle));
}

int openRegularForReading(File &file, const std::filesystem::path &path, FileType &found)
{
    // Backup semantics let a folder open too, so that it is named as what it is.
    found = FileType::Missing;
    if (const int error
        = openInto(file, path, GENERIC_READ, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, ShareAll))
        return error;
    const int error = fileType(file, found);
    if (error != 0 || found != FileType::Regular)
        file.close();
    return error;
}

namespace {

/**
 * Windows refuses to put a file in a folder's place, or to delete a folder as a file, with
 * "access denied"; the reason a person can act on, as POSIX systems give it, is the folder.
 */
int folderAware(int error, const std::filesystem::path &path)
{
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    const bool folder = attributes != INVALID_FILE_ATTRIBUTES
        && (attributes & FILE_ATTRIBUTE_DIRECTORY) && !(attributes & FILE_ATTRIBUTE_REPARSE_POINT);
    return error == EACCES && folder ? EISDIR : error;
}

/**
 * Windows refuses to rename over, or to open, a file that another program has open or is
 * deleting, even for a glance (a second check comparing names with its inputs, a check letting
 * go of its folder lock, a virus scanner, the search indexer). Such a refusal is tried again
 * for about a second before it is told.
 */
template <typename Attempt> int retriedWhileBusy(const std::filesystem::path &path, Attempt attempt)
{
    constexpr int Tries = 50;
    for (int tried = 1;; ++tried) {
        const int error = attempt();
        const bool busy = error == EBUSY || (error == EACCES && folderAware(error, path) == EACCES);
        if (!busy || tried == Tries)
            return folderAware(error, path);
        ::Sleep(20);
    }
}

} // namespace

int createNewFile(File &file, const std::filesystem::path &path)
{
    // CREATE_NEW fails on any name that exists, a link included.
    return openInto(file, path, GENERIC_WRITE, CREATE_NEW,
        FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, FILE_SHARE_READ | FILE_SHARE_DELETE);
}

int openLockFile(File &file, const std::filesystem::path &path)
{
    // A link there opens as itself and is then refused as no regular file. The holder of a
    // lock deletes it on letting go, and a file being deleted cannot be opened until then.
    return retriedWhileBusy(path, [&] {
        return openInto(file, path, GENERIC_READ, OPEN_ALWAYS,
            FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT);
    });
}

int tryLockExclusive(File &file, bool &taken)
{
    OVERLAPPED whole {};
    taken = ::LockFileEx(handleOf(file), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0,
        MAXDWORD, MAXDWORD, &whole);
    return taken || ::GetLastError() == ERROR_LOCK_VIOLATION ? 0 : lastError();
}

int fileType(const File &file, FileType &type)
{
    switch (::GetFileType(handleOf(file))) {
    case FILE_TYPE_DISK: {
        BY_HANDLE_FILE_INFORMATION information;
        if (!::GetFileInformationByHandle(handleOf(file), &information))
            return lastError();
        type = typeOfAttributes(information.dwFileAttributes);
        return 0;
    }
    case FILE_TYPE_PIPE:
        type = FileType::NamedPipe;
        return 0;
    case FILE_TYPE_CHAR:
        type = FileType::Device;
        return 0;
    default:
        type = FileType::Other;
        return 0;
    }
}

int replaceFile(const std::filesystem::path &from, const std::filesystem::path &to)
{
    return retriedWhileBusy(to, [&] {
        return resultOf(::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING));
    });
}

int linkFile(const std::filesystem::path &existing, const std::filesystem::path &newName)
{
    return resultOf(::CreateHardLinkW(newName.c_str(), existing.c_str(), nullptr));
}

int removeFile(const std::filesystem::path &path)
{
    return folderAware(resultOf(::DeleteFileW(path.c_str())), path);
}

int removeFileHeld(const std::filesystem::path &path, File &held, std::int64_t &bytes)
{
    // A file open elsewhere without leave to delete it cannot lose its name: that is told.
    held.close();
    bytes = 0;
    return removeFile(path);
}

int linkType(const std::filesystem::path &path, FileType &type)
{
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return lastError();
    type = typeOfAttributes(attributes);
    return 0;
}

std::optional<FileIdentity> identityOf(const std::filesystem::path &path, bool throughLinks)
{
    File file;
    const DWORD flags
        = FILE_FLAG_BACKUP_SEMANTICS | (throughLinks ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
    if (openInto(file, path, FILE_READ_ATTRIBUTES, OPEN_EXISTING, flags) != 0)
        return std::nullopt;
    return identityOf(handleOf(file));
}

std::optional<FileIdentity> identityOf(const File &file)
{
    return identityOf(handleOf(file));
}

std::filesystem::path userDataFolder()
{
    const wchar_t *value = ::_wgetenv(L"LOCALAPPDATA");
    if (value == nullptr)
        return {};
    std::filesystem::path folder(value);
    return folder.is_absolute() ? folder : std::filesystem::path();
}

namespace {

/** UTF-16 as UTF-8; a lone surrogate becomes U+FFFD. */
std::string utf8Of(const wchar_t *text)
{
    const int length = int(std::wcslen(text));
    if (length == 0)
        return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string utf8(std::size_t(std::max(size, 0)), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, length, utf8.data(), size, nullptr, nullptr);
    return utf8;
}

} // namespace

std::vector<std::string> commandLineArguments(int argc, char *argv[])
{
    int count = 0;
    wchar_t **arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!arguments)
        return { argv, argv + argc };
    std::vector<std::string> result;
    result.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i)
        result.push_back(utf8Of(arguments[i]));
    LocalFree(arguments);
    return result;
}

void setUpStandardOutput()
{
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    SetConsoleOutputCP(CP_UTF8);
}

std::filesystem::path programFile()
{
    std::vector<wchar_t> name(MAX_PATH);
    for (;;) {
        const DWORD length = ::GetModuleFileNameW(nullptr, name.data(), DWORD(name.size()));
        if (length == 0)
            return {};
        if (length < name.size())
            return std::filesystem::path(name.data(), name.data() + length);
        name.resize(name.size() * 2);
    }
}

void *allocatePages(std::size_t bytes)
{
    // Committed pages read as zero; large pages need a privilege few accounts hold.
    return ::VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
}

void freePages(void *block, std::size_t)
{
    ::VirtualFree(block, 0, MEM_RELEASE);
}

namespace {

void (*terminationCleanup)() = nullptr;

/** Held by a thread that holds termination back; the console's handler waits for it. */
std::recursive_mutex &terminationGate()
{
    static std::recursive_mutex gate;
    return gate;
}

BOOL WINAPI cleanUpAndEnd(DWORD)
{
    const std::lock_guard held(terminationGate());
    terminationCleanup();
    // The next handler, the system's own, ends the process as the request would have.
    return FALSE;
}

} // namespace

void onTermination(void (*cleanup)())
{
    terminationCleanup = cleanup;
    ::SetConsoleCtrlHandler(cleanUpAndEnd, TRUE);
}

void removeFileNow(const std::filesystem::path::value_type *nativePath)
{
    ::DeleteFileW(nativePath);
}

TerminationHeld::TerminationHeld()
{
    terminationGate().lock();
}

TerminationHeld::~TerminationHeld()
{
    terminationGate().unlock();
}

} // namespace mapvet::platform
