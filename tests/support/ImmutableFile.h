#pragma once

#include <filesystem>

#ifdef __linux__
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>
#endif

namespace mapvet::test {

/**
 * Sets or clears the immutable attribute of a file or folder (chattr +i): nobody, root
 * included, can replace, remove or add to it meanwhile. False where that cannot be done (not
 * root, a file system without attributes, a system other than Linux); tests that need it skip
 * themselves then.
 */
inline bool setImmutable(
    [[maybe_unused]] const std::filesystem::path &path, [[maybe_unused]] bool immutable)
{
#ifdef __linux__
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    int flags = 0;
    bool done = ::ioctl(descriptor, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = immutable ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        done = ::ioctl(descriptor, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(descriptor);
    return done;
#else
    return false;
#endif
}

} // namespace mapvet::test
