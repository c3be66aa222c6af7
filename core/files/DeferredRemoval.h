#pragma once

#include <QString>

#include <vector>

namespace mapvet {

/**
 * Removes files by name at once and gives their space back on another thread. Freeing the
 * blocks of a large file, and waiting for those still being written out, happens when its
 * last reference goes; each removed file is held open until this object ends and, when they
 * hold at least LargeBytes together, hands them to a thread that closes them, so only the
 * names go on the caller's thread. Smaller ones are closed at once: no thread pays for them.
 */
class DeferredRemoval
{
public:
    static constexpr long long LargeBytes = 64LL << 20;

    DeferredRemoval() = default;
    ~DeferredRemoval();
    DeferredRemoval(const DeferredRemoval &) = delete;
    DeferredRemoval &operator=(const DeferredRemoval &) = delete;

    /** Removes the name path (a link itself, never its target); 0 or the errno value. */
    int remove(const QByteArray &path);
    int remove(const QString &path);

private:
    std::vector<int> m_held;
    long long m_heldBytes = 0;
};

} // namespace mapvet
