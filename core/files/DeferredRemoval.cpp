#include "files/DeferredRemoval.h"

#include <system_error>
#include <thread>
#include <utility>

namespace mapvet {

DeferredRemoval::~DeferredRemoval()
{
    if (m_heldBytes < LargeBytes || !platform::HasThreads)
        return; // the held files close with m_held
    // Started with termination requests held back, as every thread of the core is (see
    // platform::startTask).
    const platform::TerminationHeld holdingTermination;
    // Detached on purpose: the thread owns every file it closes and uses nothing else, so
    // nothing it touches can go before it. Joining it here would bring back the wait it exists
    // to take away; at the program's end the system closes whatever it still holds, as a join
    // there would.
    try {
        std::thread([held = std::move(m_held)]() mutable { held.clear(); }).detach();
    } catch (const std::system_error &) {
        // No thread to be had: the space is given back here, as the files close.
    }
}

int DeferredRemoval::remove(const std::filesystem::path &path)
{
    platform::File held;
    std::int64_t bytes = 0;
    if (const int error = platform::removeFileHeld(path, held, bytes))
        return error;
    if (held.isOpen()) {
        m_heldBytes += bytes;
        m_held.push_back(std::move(held));
    }
    return 0;
}

} // namespace mapvet
