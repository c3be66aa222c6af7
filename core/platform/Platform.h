#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mapvet {

/**
 * What tells one file from another however it is reached: its device (volume) and its number
 * there (inode, file index). Two names, hard links or symbolic links to one file share it;
 * names compared as text do not show that.
 */
struct FileIdentity
{
    std::uint64_t device = 0;
    std::uint64_t inode = 0;

    bool operator==(const FileIdentity &) const = default;
};

/**
 * What the core needs from the operating system, in one place: one implementation for POSIX
 * systems and one for Windows. Calls that can fail return 0 or the reason as an errno value on
 * every system (the Windows side translates its own codes), so that callers compare and show
 * reasons the same way everywhere.
 */
namespace platform {

/** The system's text for an errno value. */
std::string errorText(int error);

/** What a name holds. */
enum class FileType : std::uint8_t {
    Missing,
    Regular,
    Folder,
    NamedPipe,
    Device,
    Socket,
    Link,
    Other
};

/** An open file, closed when destroyed. */
class File
{
public:
    File() = default;
    ~File();
    File(File &&other) noexcept;
    File &operator=(File &&other) noexcept;
    File(const File &) = delete;
    File &operator=(const File &) = delete;

    bool isOpen() const { return m_handle != Closed; }

    /** Reads up to size bytes at the current position; got is 0 at the end of the file. */
    [[nodiscard]] int read(void *into, std::size_t size, std::size_t &got);
    /** Moves the current position to offset bytes from the start. */
    [[nodiscard]] int seek(std::int64_t offset);
    [[nodiscard]] int size(std::int64_t &bytes) const;
    /** Writes all of bytes; a short write is followed by one that tells its reason. */
    [[nodiscard]] int writeAll(std::string_view bytes);
    /** Closes the file; a write the system held back may only fail here. */
    int close();

    /** The system's handle: a descriptor, or a HANDLE's bits. */
    std::intptr_t handle() const { return m_handle; }
    void setHandle(std::intptr_t handle);

private:
    static constexpr std::intptr_t Closed = -1;

    std::intptr_t m_handle = Closed;
};

/**
 * Opens path for reading, never waiting (a named pipe would hold an ordinary open until some
 * program writes to it), and keeps it open only when it is a regular file. found tells what the
 * name held; a name that holds no regular file gives 0 with file closed.
 */
[[nodiscard]] int openRegularForReading(
    File &file, const std::filesystem::path &path, FileType &found);

/** Creates a new file at path for writing: never one that exists, never through a link. */
[[nodiscard]] int createNewFile(File &file, const std::filesystem::path &path);

/** Opens the lock file at path, made when it is missing; never through a link, never waiting. */
[[nodiscard]] int openLockFile(File &file, const std::filesystem::path &path);

/** Locks file whole for this holder alone, without waiting; taken is false when another has it. */
[[nodiscard]] int tryLockExclusive(File &file, bool &taken);

/** What file is. */
[[nodiscard]] int fileType(const File &file, FileType &type);

/** Renames from to to, replacing what to names; a link at to is replaced, never followed. */
[[nodiscard]] int replaceFile(const std::filesystem::path &from, const std::filesystem::path &to);

/** Makes newName a second name (hard link) of the file existing names, not through a link. */
[[nodiscard]] int linkFile(
    const std::filesystem::path &existing, const std::filesystem::path &newName);

/** Removes the name path; a link itself, never its target. */
[[nodiscard]] int removeFile(const std::filesystem::path &path);

/**
 * Removes the name path and, where the system lets a removed file live on while it is open,
 * gives it held open in held with its size in bytes, so that its space is given back when held
 * closes. Windows gives the space back at once: held stays closed.
 */
[[nodiscard]] int removeFileHeld(
    const std::filesystem::path &path, File &held, std::int64_t &bytes);

/** What path names itself, not through a link. */
[[nodiscard]] int linkType(const std::filesystem::path &path, FileType &type);

/** The identity of the file path names, through links or of a link itself. */
std::optional<FileIdentity> identityOf(const std::filesystem::path &path, bool throughLinks);
std::optional<FileIdentity> identityOf(const File &file);

/**
 * The folder where a program keeps a user's data: $XDG_DATA_HOME, or $HOME/.local/share, each
 * only when it is a full path (the XDG rules ignore a relative one); %LOCALAPPDATA% on Windows.
 * Empty when there is none.
 */
std::filesystem::path userDataFolder();

/**
 * The program's arguments as UTF-8 texts, argv[0] first: on POSIX systems argv's bytes as they
 * are; on Windows the command line's UTF-16 arguments (argv holds them only in the ANSI code
 * page, which turns "Řeka" into "Reka").
 */
std::vector<std::string> commandLineArguments(int argc, char *argv[]);

/**
 * Makes standard output and error carry the program's bytes as they are, on every system the
 * same: on Windows they are switched from text mode (which writes LF as CR LF) to binary, and
 * the console shows their UTF-8 as text. Nothing to do elsewhere.
 */
void setUpStandardOutput();

/** The file of the running program; empty when the system does not tell it. */
std::filesystem::path programFile();

/**
 * Whether work can go to a thread of its own: not in a WebAssembly module built without
 * threads, where starting one neither fails nor ever runs it.
 */
inline constexpr bool HasThreads =
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    false;
#else
    true;
#endif

/**
 * Starts task on a thread of its own, which leaves termination requests to the threads that
 * may hold them back (see TerminationHeld); the future gives what the task threw. An invalid
 * future where no thread can be had: the caller then does the work itself.
 */
std::future<void> startTask(std::function<void()> task);

/** The unit of allocatePages: large pages where the system has them. */
inline constexpr std::size_t LargePageBytes = std::size_t(2) << 20;

/**
 * Memory of its own for bytes (a multiple of LargePageBytes), zero-filled, aligned to
 * LargePageBytes and asking for large pages where the system has them; nullptr when there is
 * no memory.
 */
void *allocatePages(std::size_t bytes);
void freePages(void *block, std::size_t bytes);

/**
 * Calls cleanup when a request to end the process arrives (SIGINT, SIGTERM and SIGHUP where
 * they are not ignored, as a shell's nohup ignores SIGHUP; Ctrl+C, Ctrl+Break and closing the
 * console on Windows), then ends the process as the request would have. cleanup may only make
 * calls that are safe in a signal handler, such as removeFileNow.
 */
void onTermination(void (*cleanup)());

/** Removes a file by its native name; safe in a signal handler. */
void removeFileNow(const std::filesystem::path::value_type *nativePath);

/** Holds termination requests back on this thread for its lifetime, nested ones too. */
class TerminationHeld
{
public:
    TerminationHeld();
    ~TerminationHeld();
    TerminationHeld(const TerminationHeld &) = delete;
    TerminationHeld &operator=(const TerminationHeld &) = delete;
};

} // namespace platform

} // namespace mapvet
