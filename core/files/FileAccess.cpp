/*
 * Converts paths between their native form, UTF-8 text and escaped display text, tells what a path
 * names, and wraps platform::File in InputFile, which tracks the read position and the code of the
 * last failure. openForReading fills an InputFile through its friend access to m_file. After that,
 * size, seek and read report failure as -1 or false and keep the code for error(). The helpers in
 * the unnamed namespace build the escaped form one character at a time.
 */
#include "files/FileAccess.h"

#include "text/Utf8.h"

#include <cstdio>
#include <exception>
#include <system_error>

namespace mapvet {

namespace {

using platform::FileType;

// Any type without its own message kind, Regular included, maps to the unknown kind.
MessageKind notRegularFile(FileType type)
{
    switch (type) {
    case FileType::NamedPipe:
        return MessageKind::NamedPipeNotRegularFile;
    case FileType::Folder:
        return MessageKind::FolderNotRegularFile;
    case FileType::Device:
        return MessageKind::DeviceNotRegularFile;
    case FileType::Socket:
        return MessageKind::SocketNotRegularFile;
    default:
        return MessageKind::UnknownKindNotRegularFile;
    }
}

void appendEscape(std::string &text, const char *form, unsigned value)
{
    char escape[8];
    std::snprintf(escape, sizeof escape, form, value);
    text += escape;
}

void appendShownCharacter(std::string &shown, char32_t c)
{
    if (c == U'\n')
        shown += "\\n";
    else if (c == U'\r')
        shown += "\\r";
    else if (c == U'\t')
        shown += "\\t";
    else if (c < 0x20 || c == 0x7F)
        appendEscape(shown, "\\x%02x", unsigned(c));
    else if ((c >= 0x80 && c <= 0x9F) || c == 0x2028 || c == 0x2029)
        appendEscape(shown, "\\u%04x", unsigned(c));
    else
        appendUtf8(shown, c);
}

#ifdef _WIN32
/** The UTF-16 name as shown; a surrogate without its partner is shown as \uNNNN. */
std::string shownNative(std::wstring_view name)
{
    std::string shown;
    shown.reserve(name.size());
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char32_t unit = name[i];
        const bool high = unit >= 0xD800 && unit <= 0xDBFF;
        if (high && i + 1 < name.size() && name[i + 1] >= 0xDC00 && name[i + 1] <= 0xDFFF) {
            // Consumes the low unit too: 0xD83D followed by 0xDE00 gives 0x10000 + (0x3D << 10) +
            // 0x200 = 0x1F600.
            appendUtf8(shown, 0x10000 + ((unit - 0xD800) << 10) + (name[++i] - 0xDC00));
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            appendEscape(shown, "\\u%04x", unsigned(unit));
        } else {
            appendShownCharacter(shown, unit);
        }
    }
    return shown;
}
#else
/** The name's bytes as shown; a byte that is no part of valid UTF-8 is shown as \xNN. */
std::string shownNative(std::string_view name)
{
    std::string shown;
    shown.reserve(name.size());
    while (!name.empty()) {
        char32_t codePoint = 0;
        // A nonzero length is a decoded sequence to consume; zero leaves the first byte to be
        // escaped alone.
        if (const std::size_t length = utf8Sequence(name, codePoint)) {
            appendShownCharacter(shown, codePoint);
            name.remove_prefix(length);
        } else {
            appendEscape(shown, "\\x%02x", static_cast<unsigned char>(name[0]));
            name.remove_prefix(1);
        }
    }
    return shown;
}
#endif

} // namespace

std::string shownPath(const std::filesystem::path &path)
{
    // native() is a wstring on Windows and a string elsewhere, which selects the matching
    // shownNative.
    return shownNative(path.native());
}

std::string pathText(const std::filesystem::path &path)
{
#ifdef _WIN32
    // If the UTF-16 name cannot be converted and u8string throws, the escaped form is returned
    // instead.
    try {
        const std::u8string text = path.u8string();
        return { text.begin(), text.end() };
    } catch (const std::exception &) {
        return shownPath(path);
    }
#else
    return path.native();
#endif
}

std::filesystem::path pathFromUtf8(std::string_view text)
{
#ifdef _WIN32
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
#else
    return std::filesystem::path(std::string(text));
#endif
}

FileKind fileKind(const std::filesystem::path &path)
{
    std::error_code error;
    // An empty path never reaches the system. A default file_status has type none, and status also
    // reports none on failure, so both come out as Missing. status follows symbolic links.
    const std::filesystem::file_status status
        = path.empty() ? std::filesystem::file_status() : std::filesystem::status(path, error);
    switch (status.type()) {
    case std::filesystem::file_type::regular:
        return FileKind::File;
    case std::filesystem::file_type::directory:
        return FileKind::Folder;
    case std::filesystem::file_type::none:
    case std::filesystem::file_type::not_found:
        return FileKind::Missing;
    default:
        return FileKind::Other;
    }
}

std::int64_t InputFile::size()
{
    std::int64_t bytes = 0;
    if (const int error = m_file.size(bytes))
        return failed(error);
    return bytes;
}

bool InputFile::seek(std::int64_t offset)
{
    if (const int error = m_file.seek(offset)) {
        failed(error);
        return false;
    }
    // The position moves only when the seek succeeded.
    m_pos = offset;
    return true;
}

std::int64_t InputFile::read(char *into, std::int64_t max)
{
    std::size_t got = 0;
    if (const int error = m_file.read(into, std::size_t(max), got))
        return failed(error);
    m_pos += std::int64_t(got);
    return std::int64_t(got);
}

bool InputFile::readAll(std::string &bytes)
{
    constexpr std::size_t Piece = std::size_t(1) << 20;
    const std::int64_t size = this->size();
    // The rest as the size tells it, then one more read to see the end (a file may grow).
    std::size_t next = size > m_pos ? std::size_t(size - m_pos) + 1 : Piece;
    for (;;) {
        const std::size_t start = bytes.size();
        bytes.resize(start + next);
        const std::int64_t read = this->read(bytes.data() + start, std::int64_t(next));
        next = Piece;
        // Trims the buffer back to what was actually read; a failure (-1) counts as 0. For a
        // 100-byte file read from 0, the first read asks for 101 and gets 100, and the next asks
        // for a Piece and gets 0.
        bytes.resize(start + std::size_t(std::max<std::int64_t>(read, 0)));
        if (read <= 0)
            return read == 0;
    }
}

void InputFile::close()
{
    m_file.close();
    // Resets the position so that a reused InputFile starts at 0; m_error is kept.
    m_pos = 0;
}

std::int64_t InputFile::failed(int error)
{
    m_error = error;
    return -1;
}

std::optional<Message> openForReading(InputFile &file, const std::filesystem::path &path)
{
    // Any file opened earlier is closed first, so one InputFile can be opened again.
    file.close();
    FileType found = FileType::Missing;
    if (const int error = platform::openRegularForReading(file.m_file, path, found))
        return systemError(error);
    // An open that succeeded on something other than a regular file becomes a message naming what
    // it found, with no arguments.
    if (found != FileType::Regular)
        return Message { notRegularFile(found), {}, {} };
    return std::nullopt;
}

std::vector<std::filesystem::path> fileNamesIn(const std::filesystem::path &folder)
{
    std::vector<std::filesystem::path> names;
    std::error_code error;
    // Iteration stops at its first error and keeps the names gathered so far.
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        std::error_code statusError;
        // Follows links. An entry whose status cannot be read counts as not a regular file, and
        // only the last component of its path is kept.
        if (entry->is_regular_file(statusError))
            names.push_back(entry->path().filename());
    }
    return names;
}

int makeFolders(const std::filesystem::path &folder)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // The generic condition turns the error into its errno-style value.
    return error ? error.default_error_condition().value() : 0;
}

} // namespace mapvet
