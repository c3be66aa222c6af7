/*
 * Writes a file under a hidden random name beside its final path and renames it onto that path
 * only in commit(). open() creates the hidden file and lists it with SignalCleanup. commit() and
 * discard() each end with the hidden name cleared and its listing dropped, and the destructor
 * discards. Failures throw a FileError naming the final path.
 */
#include "files/ReplacingFile.h"

#include "files/FileAccess.h"
#include "files/SignalCleanup.h"

#include <algorithm>
#include <cerrno>
#include <random>
#include <string>
#include <utility>

namespace mapvet {

namespace {

/** A random number in base 36, lower case. */
std::string randomBase36()
{
    // Seeded once per thread, so threads never share generator state.
    thread_local std::mt19937_64 generator { std::random_device {}() };
    std::uint64_t value = generator();
    std::string digits;
    // A do loop, so 0 still gives "0". Digits come lowest first: 38 pushes '2', then '1', and the
    // reverse makes "12".
    do {
        digits.push_back("0123456789abcdefghijklmnopqrstuvwxyz"[value % 36]);
        value /= 36;
    } while (value != 0);
    std::reverse(digits.begin(), digits.end());
    return digits;
}

} // namespace

std::filesystem::path hiddenNameBeside(const std::filesystem::path &path, const char *suffix)
{
    // For /d/map.txt and "new" this gives /d/.map.txt.<random>.new, in the final name's own
    // folder.
    std::filesystem::path name = ".";
    name += path.filename();
    // Appended piece by piece: GCC 12 sees a false overlap in a chain of string additions.
    std::string tail = ".";
    tail += randomBase36();
    tail += '.';
    tail += suffix;
    name += tail;
    return path.parent_path() / name;
}

void throwFileError(MessageKind what, const std::filesystem::path &path, int error)
{
    throw FileError(
        messageBecause(
            what, { shownPath(std::filesystem::path(path).make_preferred()) }, systemError(error)),
        error);
}

ReplacingFile::ReplacingFile(std::filesystem::path path)
    : m_path(std::move(path))
{
}

ReplacingFile::~ReplacingFile()
{
    discard();
}

void ReplacingFile::open()
{
    discard();
    // Exclusive and never through a link: the new file is ours alone, never something planted.
    int error = 0;
    // A taken name (EEXIST) is tried again under a fresh random name, up to 100 times; any other
    // error ends the loop.
    for (int attempt = 0; attempt < 100; ++attempt) {
        m_newPath = hiddenNameBeside(m_path, "new");
        error = platform::createNewFile(m_file, m_newPath);
        if (error == 0) {
            m_cleanupEntry = SignalCleanup::add(m_newPath);
            return;
        }
        if (error != EEXIST)
            break;
    }
    // Cleared so that discard() never removes a file this object did not create.
    m_newPath.clear();
    fail(MessageKind::CannotCreate, error);
}

void ReplacingFile::write(std::string_view bytes)
{
    if (const int error = m_file.writeAll(bytes))
        fail(MessageKind::CannotWrite, error);
}

void ReplacingFile::close()
{
    if (const int error = m_file.close()) {
        discard();
        fail(MessageKind::CannotWrite, error);
    }
}

void ReplacingFile::commit()
{
    // Not opened, or already committed or discarded.
    if (m_newPath.empty())
        fail(MessageKind::CannotWrite, EBADF);
    close();
    if (const int error = platform::replaceFile(m_newPath, m_path)) {
        discard();
        fail(MessageKind::CannotWrite, error);
    }
    // After the rename the hidden name is gone. Unlisting and clearing it keep the handler and
    // discard() from removing whatever takes that name later.
    SignalCleanup::remove(m_cleanupEntry);
    m_cleanupEntry = -1;
    m_newPath.clear();
}

void ReplacingFile::discard()
{
    m_file.close();
    SignalCleanup::remove(m_cleanupEntry);
    m_cleanupEntry = -1;
    if (!m_newPath.empty())
        static_cast<void>(platform::removeFile(m_newPath));
    m_newPath.clear();
}

void ReplacingFile::fail(MessageKind what, int error) const
{
    throwFileError(what, m_path, error);
}

} // namespace mapvet
