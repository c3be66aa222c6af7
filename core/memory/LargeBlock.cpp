#include "memory/LargeBlock.h"

#include <QtGlobal>

#include <cstdlib>
#include <new>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif

namespace mapvet {

namespace {

constexpr std::size_t HugePage = std::size_t(2) << 20;

} // namespace

void *allocateLargeBlock(std::size_t bytes)
{
#ifdef Q_OS_LINUX
    const std::size_t alignment = bytes >= HugePage ? HugePage : alignof(std::max_align_t);
    const std::size_t rounded = (bytes + alignment - 1) / alignment * alignment;
    void *block = std::aligned_alloc(alignment, rounded);
    if (block != nullptr && alignment == HugePage)
        ::madvise(block, rounded, MADV_HUGEPAGE);
#else
    void *block = std::malloc(bytes);
#endif
    if (block == nullptr)
        throw std::bad_alloc();
    return block;
}

void releaseLargeBlock(void *block)
{
    std::free(block);
}

} // namespace mapvet
