#pragma once

#include <cstddef>

namespace mapvet {

/**
 * Memory for a large buffer. From 2 MB up it is aligned to huge pages and asks the system for
 * them, so that its first touch costs one page fault per 2 MB rather than per 4 KB. Throws
 * std::bad_alloc when there is no memory.
 */
void *allocateLargeBlock(std::size_t bytes);
void releaseLargeBlock(void *block);

struct ReleaseLargeBlock
{
    void operator()(void *block) const { releaseLargeBlock(block); }
};

} // namespace mapvet
