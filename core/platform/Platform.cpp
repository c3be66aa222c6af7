// What the platform layer does the same way on every system.
#include "platform/Platform.h"

#include <cstring>
#include <system_error>
#include <utility>

namespace mapvet::platform {

std::string errorText(int error)
{
    return std::strerror(error);
}

File::~File()
{
    close();
}

File::File(File &&other) noexcept
    : m_handle(std::exchange(other.m_handle, Closed))
{
}

File &File::operator=(File &&other) noexcept
{
    if (this != &other) {
        close();
        m_handle = std::exchange(other.m_handle, Closed);
    }
    return *this;
}

void File::setHandle(std::intptr_t handle)
{
    m_handle = handle;
}

std::future<void> startTask(std::function<void()> task)
{
    if constexpr (!HasThreads)
        return {};
    // The thread starts with termination requests held back, as they are here, and so never
    // handles one: they reach the threads that hold them back while they must not end.
    const TerminationHeld held;
    try {
        return std::async(std::launch::async, std::move(task));
    } catch (const std::system_error &) {
        return {};
    }
}

} // namespace mapvet::platform
