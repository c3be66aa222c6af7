#pragma once

#include "memory/LargeBlock.h"

#include <cstddef>
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

namespace mapvet {

/**
 * A growing array of trivially copyable values kept in fixed blocks of 2^BlockBits values, for
 * the tens of millions of lines and points of a run. Growing never copies what is there nor
 * needs twice its memory, and a block's fresh memory comes in huge pages, so that filling it
 * costs a page fault per 2 MB rather than per 4 KB.
 */
template <typename T, int BlockBits = 19> class BlockArray
{
    static_assert(std::is_trivially_copyable_v<T>);

public:
    static constexpr std::size_t BlockSize = std::size_t { 1 } << BlockBits;

    BlockArray() = default;
    BlockArray(const BlockArray &other) { *this = other; }
    BlockArray(BlockArray &&other) noexcept = default;
    BlockArray &operator=(BlockArray &&other) noexcept = default;
    BlockArray &operator=(const BlockArray &other)
    {
        if (this == &other)
            return *this;
        clear();
        for (std::size_t done = 0; done < other.m_size; done += BlockSize) {
            T *block = addBlock();
            const std::size_t count = std::min(BlockSize, other.m_size - done);
            std::memcpy(block, other.m_blocks[done >> BlockBits].data(), count * sizeof(T));
        }
        m_size = other.m_size;
        return *this;
    }

    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }

    const T &operator[](std::size_t index) const
    {
        return const_cast<BlockArray *>(this)->element(index);
    }

    T &back() { return element(m_size - 1); }

    void push_back(const T &value)
    {
        if (m_size == m_blocks.size() * BlockSize)
            addBlock();
        static_cast<T *>(m_blocks.back().data())[m_size & (BlockSize - 1)] = value;
        ++m_size;
    }

    /** Empties the array and gives its memory back. */
    void clear()
    {
        m_blocks.clear();
        m_size = 0;
    }

private:
    T &element(std::size_t index)
    {
        return static_cast<T *>(m_blocks[index >> BlockBits].data())[index & (BlockSize - 1)];
    }

    T *addBlock() { return static_cast<T *>(m_blocks.emplace_back(BlockSize * sizeof(T)).data()); }

    std::vector<LargeBlock> m_blocks;
    std::size_t m_size = 0;
};

} // namespace mapvet
