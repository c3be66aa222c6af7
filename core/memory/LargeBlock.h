#pragma once

#include <cstddef>

namespace mapvet {

/**
 * Memory for a large buffer, given back to the system as soon as the block is destroyed.
 * From 2 MB up it is mapped on its own, aligned to huge pages and asking for them where the
 * system has them, so that its first touch costs one page fault per 2 MB rather than per 4 KB,
 * and so that freeing it does not leave it to the heap: the heap keeps freed blocks of a size it
 * has seen freed before, and a run that fills and empties lists of millions of lines would hold on
 * to them. Smaller blocks come from the heap.
 */
class LargeBlock
{
public:
    LargeBlock() = default;
    /** Throws std::bad_alloc when there is no memory. The bytes are zero. */
    explicit LargeBlock(std::size_t bytes);
    LargeBlock(LargeBlock &&other) noexcept;
    LargeBlock &operator=(LargeBlock &&other) noexcept;
    LargeBlock(const LargeBlock &) = delete;
    LargeBlock &operator=(const LargeBlock &) = delete;
    ~LargeBlock();

    void *data() const { return m_data; }
    /** The bytes it holds: at least those asked for. */
    std::size_t size() const { return m_size; }

private:
    void release() noexcept;

    void *m_data = nullptr;
    std::size_t m_size = 0;
    bool m_mapped = false;
};

} // namespace mapvet
