// What the platform layer does the same way on every system.
#include "platform/Platform.h"

#include <cstring>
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

} // namespace mapvet::platform
