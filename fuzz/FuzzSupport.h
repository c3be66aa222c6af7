#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>

namespace mapvet::fuzz {

/**
 * The folder in which a fuzz target lays its input out as files, kept in memory (/dev/shm)
 * where the system offers that, so that millions of runs do not wear a disk. One folder serves
 * the whole process and is removed at its exit.
 */
class ScratchFolder
{
public:
    static ScratchFolder &instance();

    ScratchFolder(const ScratchFolder &) = delete;
    ScratchFolder &operator=(const ScratchFolder &) = delete;

    /** Writes bytes to the file name in the folder, replacing it, and gives its path. */
    std::filesystem::path write(std::string_view name, std::span<const std::uint8_t> bytes);
    const std::filesystem::path &path() const { return m_path; }

private:
    ScratchFolder();
    ~ScratchFolder();
    std::filesystem::path m_path;
};

/** Stops the run as a finding when an invariant of the code under test does not hold. */
void require(bool holds, const char *invariant);

} // namespace mapvet::fuzz
