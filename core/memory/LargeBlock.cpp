/*
 * Allocates zero-filled memory, either as its own page mapping (from 2 MB up) or from the heap.
 * m_mapped records which, so that release() gives the memory back the same way.
 */
#include "memory/LargeBlock.h"

#include "platform/Platform.h"

#include <cstdint>
#include <cstdlib>
#include <new>
#include <utility>

namespace mapvet {

LargeBlock::LargeBlock(std::size_t bytes)
{
    constexpr std::size_t Unit = platform::LargePageBytes;
    if (bytes >= Unit) {
        // Rounded up to whole large pages, a size this near the largest would wrap round to a
        // small one.
        if (bytes > SIZE_MAX - (Unit - 1))
            throw std::bad_alloc();
        // For example, 3 MB rounds up to 4 MB, which size() then reports.
        m_size = (bytes + Unit - 1) / Unit * Unit;
        m_data = platform::allocatePages(m_size);
        if (m_data == nullptr)
            throw std::bad_alloc();
        m_mapped = true;
        return;
    }
    // calloc zero-fills. A request of 0 still takes one byte, so data() is not null, while size()
    // stays 0.
    m_data = std::calloc(bytes == 0 ? 1 : bytes, 1);
    if (m_data == nullptr)
        throw std::bad_alloc();
    m_size = bytes;
}

LargeBlock::LargeBlock(LargeBlock &&other) noexcept
    : m_data(std::exchange(other.m_data, nullptr))
    , m_size(std::exchange(other.m_size, 0))
    , m_mapped(std::exchange(other.m_mapped, false))
{
}

LargeBlock &LargeBlock::operator=(LargeBlock &&other) noexcept
{
    if (this != &other) {
        // The self check keeps release() from freeing the memory about to be taken over.
        release();
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
        m_mapped = std::exchange(other.m_mapped, false);
    }
    return *this;
}

LargeBlock::~LargeBlock()
{
    release();
}

void LargeBlock::release() noexcept
{
    if (m_mapped)
        platform::freePages(m_data, m_size);
    else
        std::free(m_data);
}

} // namespace mapvet
