#pragma once

#include "platform/Platform.h"
#include "text/Message.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mapvet {

/**
 * path as a message shows it, in UTF-8: control characters escaped (\n, \r, \t, \xNN, \uNNNN
 * for the C1 controls and the Unicode line and paragraph separators) and each byte that is no
 * part of valid UTF-8 as \xNN, so that a name can neither break a message's line nor pass for
 * one.
 */
std::string shownPath(const std::filesystem::path &path);

/**
 * The path as UTF-8 text, unescaped, for a message that quotes it whole: on POSIX systems the
 * name's bytes as they are; on Windows its UTF-16 converted (shownPath for a name that cannot be).
 */
std::string pathText(const std::filesystem::path &path);

/** The path UTF-8 text names: on POSIX systems the bytes as they are, whatever they hold. */
std::filesystem::path pathFromUtf8(std::string_view text);

/** What a path names, through symbolic links. */
enum class FileKind { Missing, File, Folder, Other };

/** What path names; an empty path names nothing. */
FileKind fileKind(const std::filesystem::path &path);

/** A file open for reading, closed when destroyed; each failure leaves its reason. */
class InputFile
{
public:
    bool isOpen() const { return m_file.isOpen(); }
    /** The size in bytes, or -1. */
    std::int64_t size();
    std::int64_t pos() const { return m_pos; }
    bool seek(std::int64_t offset);
    /** Reads up to max bytes: how many it read, 0 at the end, or -1. */
    std::int64_t read(char *into, std::int64_t max);
    /** Appends the rest of the file to bytes; false when a read fails. */
    bool readAll(std::string &bytes);
    /** The reason of the last failure. */
    Message error() const { return systemError(m_error); }
    void close();

private:
    friend std::optional<Message> openForReading(
        InputFile &file, const std::filesystem::path &path);

    /** Keeps the reason of error; -1. */
    std::int64_t failed(int error);

    platform::File m_file;
    std::int64_t m_pos = 0;
    int m_error = 0;
};

/**
 * Opens the file at path read-only into file, only when it is a regular file, and never waits
 * to do so: a named pipe would hold an ordinary open until some program writes to it, and a
 * device or a pipe may never end. Returns nothing when file is open, else the reason it is
 * not: the system's, or "not a regular file (a named pipe)" and the like.
 */
[[nodiscard]] std::optional<Message> openForReading(
    InputFile &file, const std::filesystem::path &path);

/** The names of the files (not folders) in folder, hidden ones too; none when unreadable. */
std::vector<std::filesystem::path> fileNamesIn(const std::filesystem::path &folder);

/** Creates folder with any missing parents; 0 or the errno value. */
int makeFolders(const std::filesystem::path &folder);

} // namespace mapvet
