#pragma once

#include "platform/Platform.h"

#include <cstdint>
#include <filesystem>
#include <vector>

namespace mapvet {

/**
 * Removes files by name at once and gives their space back on another thread. Freeing the
 * blocks of a large file, and waiting for those still being written out, happens when its
 * last reference goes; each removed file is held open until this object ends and, when they
 * hold at least LargeBytes together, hands them to a thread that closes them, so only the
 * names go on the caller's thread. Smaller ones are closed at once: no thread pays for them.
 * Where the system frees a removed file's space at once, nothing is held.
 */
class DeferredRemoval
{
public:
    static constexpr std::int64_t LargeBytes = std::int64_t(64) << 20;

    DeferredRemoval() = default;
    ~DeferredRemoval();
    DeferredRemoval(const DeferredRemoval &) = delete;
    DeferredRemoval &operator=(const DeferredRemoval &) = delete;

    /** Removes the name path (a link itself, never its target); 0 or the errno value. */
    int remove(const std::filesystem::path &path);

private:
    std::vector<platform::File> m_held;
    std::int64_t m_heldBytes = 0;
};

} // namespace mapvet
