#pragma once

#ifndef _WIN32

#include <filesystem>
#include <system_error>

#include <sys/stat.h>

namespace mapvet::test {

/** Puts a named pipe at path, which must be free; false when it cannot. */
inline bool makeNamedPipe(const std::filesystem::path &path)
{
    return ::mkfifo(path.c_str(), 0600) == 0;
}

/** Replaces the file at path by a named pipe that no program writes to. */
inline bool replaceByNamedPipe(const std::filesystem::path &path)
{
    std::error_code error;
    return std::filesystem::remove(path, error) && makeNamedPipe(path);
}

} // namespace mapvet::test

#endif
