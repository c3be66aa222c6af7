#pragma once

#include "platform/Platform.h"
#include "text/Message.h"

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace mapvet {

/** A file operation failed; the message names the file and the system's reason. */
class FileError : public MessageError
{
public:
    explicit FileError(Message message, int systemError = 0)
        : MessageError(std::move(message))
        , m_systemError(systemError)
    {
    }
    /** The errno value behind the failure, or 0 when the text alone tells it. */
    int systemError() const { return m_systemError; }

private:
    int m_systemError = 0;
};

/**
 * A file written as trusted tools write them: into a new file beside the final name, which
 * takes the final name only when commit() succeeds. Whatever lies at the final name (a file,
 * a symbolic link) is replaced by that rename and never written through; a link's target is
 * left alone. Destroyed or discarded before commit(), the new file is removed and the final
 * name keeps what it held.
 */
class ReplacingFile
{
public:
    explicit ReplacingFile(std::filesystem::path path);
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile &) = delete;
    ReplacingFile &operator=(const ReplacingFile &) = delete;

    /** Creates the new file. Throws FileError("Cannot create <path>: <reason>"). */
    void open();
    bool isOpen() const { return m_file.isOpen(); }

    /** Writes all of bytes. Throws FileError("Cannot write <path>: <reason>"). */
    void write(std::string_view bytes);

    /**
     * Closes the new file, all its bytes written; commit() then only renames it. Nothing to do
     * when it is closed. Throws FileError("Cannot write <path>: <reason>") and discards it.
     */
    void close();

    /** Closes the new file and renames it into place. Throws FileError naming the final path. */
    void commit();

    /** Removes the new file; the final name is untouched. */
    void discard();

    /** Whether there is a new file waiting for commit(): opened, and not committed or discarded. */
    bool hasNewFile() const { return !m_newPath.empty(); }
    const std::filesystem::path &path() const { return m_path; }

private:
    [[noreturn]] void fail(MessageKind what, int error) const;

    std::filesystem::path m_path;
    std::filesystem::path m_newPath;
    platform::File m_file;
    /** The new file's entry in the files a termination signal removes. */
    int m_cleanupEntry = -1;
};

/** A name beside path that is likely no other file's yet: ".<name>.<random>.<suffix>". */
std::filesystem::path hiddenNameBeside(const std::filesystem::path &path, const char *suffix);

/** Throws FileError("<what> <path>: <reason of errno value error>"), what a kind like CannotWrite.
 */
[[noreturn]] void throwFileError(MessageKind what, const std::filesystem::path &path, int error);

} // namespace mapvet
