#include "memory/LargeBlock.h"

#include <QtGlobal>

#include <cstdint>
#include <cstdlib>
#include <new>
#include <utility>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif

namespace mapvet {

namespace {

constexpr std::size_t HugePage = std::size_t(2) << 20;

std::size_t roundedUp(std::size_t bytes, std::size_t unit)
{
    return (bytes + unit - 1) / unit * unit;
}

#ifdef Q_OS_LINUX
/** A mapping of bytes (a multiple of HugePage) that starts on a huge page's boundary. */
void *mapAligned(std::size_t bytes)
{
    // Map a huge page more than needed, then give back the parts before and after the
    // aligned stretch.
    void *const mapped = ::mmap(
        nullptr, bytes + HugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = roundedUp(start, HugePage);
    if (aligned > start)
        ::munmap(mapped, aligned - start);
    if (const std::size_t tail = start + HugePage - aligned)
        ::munmap(reinterpret_cast<void *>(aligned + bytes), tail);
    void *const block = reinterpret_cast<void *>(aligned);
    ::madvise(block, bytes, MADV_HUGEPAGE);
    return block;
}
#endif

} // namespace

LargeBlock::LargeBlock(std::size_t bytes)
{
#ifdef Q_OS_LINUX
    if (bytes >= HugePage) {
        m_size = roundedUp(bytes, HugePage);
        m_data = mapAligned(m_size);
        m_mapped = true;
        return;
    }
#endif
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
#ifdef Q_OS_LINUX
    if (m_mapped) {
        ::munmap(m_data, m_size);
        return;
    }
#endif
    std::free(m_data);
}

} // namespace mapvet
