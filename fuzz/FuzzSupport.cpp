/*
 * Gives each fuzz target one scratch folder for the whole process and a way to stop a run.
 * `ScratchFolder::instance` makes the folder on its first call with mkdtemp, under /dev/shm when
 * that is a writable directory and otherwise under the system temp folder. `write` lays bytes out
 * as a file there, and the destructor removes the folder with all it holds. A folder or file that
 * cannot be made aborts with the path and errno text, while `require` aborts with a "fuzz finding"
 * line.
 */
#include "FuzzSupport.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <system_error>

#include <unistd.h>

namespace mapvet::fuzz {
namespace {

std::filesystem::path scratchBase()
{
    const std::filesystem::path shm = "/dev/shm";
    std::error_code error;
    if (std::filesystem::is_directory(shm, error) && ::access(shm.c_str(), W_OK) == 0)
        return shm;
    return std::filesystem::temp_directory_path();
}

// A harness that cannot lay out its input would report nothing useful: stop loudly.
[[noreturn]] void abortHarness(const std::string &reason)
{
    std::fprintf(stderr, "fuzz harness: %s\n", reason.c_str());
    std::abort();
}

std::string failureOf(const std::string &what, const std::filesystem::path &path)
{
    return "cannot " + what + " " + path.string() + ": " + std::strerror(errno);
}

struct FileCloser
{
    void operator()(std::FILE *file) const { std::fclose(file); }
};

} // namespace

ScratchFolder::ScratchFolder()
{
    std::string pattern = (scratchBase() / "mapvet-fuzz-XXXXXX").string();
    // mkdtemp swaps the trailing XXXXXX in place, so the pattern must be a writable buffer and
    // then holds the real name.
    if (!::mkdtemp(pattern.data()))
        abortHarness(failureOf("create the scratch folder", pattern));
    m_path = pattern;
}

ScratchFolder::~ScratchFolder()
{
    std::error_code ignored;
    // The error_code form keeps removal at process exit from throwing.
    std::filesystem::remove_all(m_path, ignored);
}

ScratchFolder &ScratchFolder::instance()
{
    static ScratchFolder folder;
    return folder;
}

std::filesystem::path ScratchFolder::write(
    std::string_view name, std::span<const std::uint8_t> bytes)
{
    const std::filesystem::path filePath = m_path / name;
    const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(filePath.c_str(), "wb"));
    // An empty input still creates an empty file; fflush surfaces write errors here because
    // FileCloser ignores what fclose returns.
    const bool written = file
        && (bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size())
        && std::fflush(file.get()) == 0;
    if (!written)
        abortHarness(failureOf("write", filePath));
    return filePath;
}

void require(bool holds, const char *invariant)
{
    if (holds)
        return;
    std::fprintf(stderr, "fuzz finding: invariant broken: %s\n", invariant);
    std::abort();
}

} // namespace mapvet::fuzz
