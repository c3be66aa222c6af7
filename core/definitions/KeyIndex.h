#pragma once

#include "memory/LargeBlock.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace mapvet {

/**
 * An unsigned key (a colour value, or a colour pair as colourPairKey makes it) to a 32-bit
 * value, open addressing in one flat array: a probe costs one cache miss and an insert no
 * allocation, which matters when nearly every pixel brings a new key and when a million
 * definitions are read. Keys are only added, or all cleared together.
 *
 * Beside the slots, a bit for each quarter of a slot's share of the hashes tells a key that
 * cannot be there at one look into a block a sixteenth of the slots' size, which stays in the
 * processor's cache: on a map of countless colours most keys asked for are new, and their
 * answer then costs no read of the slots.
 */
template <typename Key> class BasicKeyIndex
{
public:
    static constexpr std::uint32_t Missing = UINT32_MAX;

    BasicKeyIndex() { clear(); }

    /** The value of key, or Missing. */
    std::uint32_t find(Key key) const
    {
        const std::uint64_t hash = hashOf(key);
        if (!mayHold(hash))
            return Missing;
        for (std::size_t i = slotOf(hash);; i = (i + 1) & mask()) {
            const Slot &slot = m_slots[i];
            if (slot.value == Missing || slot.key == key)
                return slot.value;
        }
    }

    /** Adds key with value (not Missing) unless key is there already. */
    void add(Key key, std::uint32_t value)
    {
        if ((m_size + 1) * 2 > m_slots.size())
            grow();
        const std::uint64_t hash = hashOf(key);
        for (std::size_t i = slotOf(hash);; i = (i + 1) & mask()) {
            Slot &slot = m_slots[i];
            if (slot.value == Missing) {
                slot = { key, value };
                markPresent(hash);
                ++m_size;
                return;
            }
            if (slot.key == key)
                return;
        }
    }

    /** Makes room for count keys in all, so that adding them moves nothing. */
    void reserve(std::size_t count)
    {
        while (count * 2 > m_slots.size())
            grow();
    }

    /**
     * Starts reading key's slot into the cache, for a find or an add: a caller that knows its
     * next keys ahead asks for them a few steps early, so that their cache misses overlap.
     */
    void prefetch(Key key) const { __builtin_prefetch(&m_slots[slotOf(hashOf(key))]); }
    /** The same, unless key cannot be there: for a caller that will not add it. */
    void prefetchIfHeld(Key key) const
    {
        const std::uint64_t hash = hashOf(key);
        if (mayHold(hash))
            __builtin_prefetch(&m_slots[slotOf(hash)]);
    }

    void clear()
    {
        m_slots = Slots(MinimumSlots);
        m_shift = 64 - MinimumSlotsLog2;
        m_present.assign(presenceWords(MinimumSlots), 0);
        m_size = 0;
    }

    /**
     * Empties the index but keeps its slots, for an index that is about to fill as much again:
     * no new block to fault in, no growing step by step.
     */
    void clearKeepingRoom()
    {
        std::fill(m_slots.begin(), m_slots.end(), Slot {});
        std::fill(m_present.begin(), m_present.end(), 0);
        m_size = 0;
    }

    std::size_t size() const { return m_size; }

private:
    struct Slot
    {
        Key key = 0;
        std::uint32_t value = Missing;
    };
    static constexpr int MinimumSlotsLog2 = 6;
    static constexpr std::size_t MinimumSlots = std::size_t { 1 } << MinimumSlotsLog2;
    /** Presence bits per slot, as a power of two. */
    static constexpr int PresenceLog2 = 2;

    static std::uint64_t hashOf(Key key) { return std::uint64_t { key } * 0x9E3779B97F4A7C15ull; }
    static std::size_t presenceWords(std::size_t slotCount)
    {
        return (slotCount << PresenceLog2) / 64;
    }

    std::size_t mask() const { return m_slots.size() - 1; }
    std::size_t slotOf(std::uint64_t hash) const
    {
        return static_cast<std::size_t>(hash >> m_shift);
    }
    std::size_t presenceBit(std::uint64_t hash) const
    {
        return static_cast<std::size_t>(hash >> (m_shift - PresenceLog2));
    }
    bool mayHold(std::uint64_t hash) const
    {
        const std::size_t bit = presenceBit(hash);
        return (m_present[bit / 64] >> (bit % 64)) & 1;
    }
    void markPresent(std::uint64_t hash)
    {
        const std::size_t bit = presenceBit(hash);
        m_present[bit / 64] |= std::uint64_t { 1 } << (bit % 64);
    }

    void grow()
    {
        Slots old(m_slots.size() * 2);
        std::swap(old, m_slots);
        --m_shift;
        m_present.assign(presenceWords(m_slots.size()), 0);
        for (const Slot &slot : old) {
            if (slot.value == Missing)
                continue;
            const std::uint64_t hash = hashOf(slot.key);
            std::size_t i = slotOf(hash);
            while (m_slots[i].value != Missing)
                i = (i + 1) & mask();
            m_slots[i] = slot;
            markPresent(hash);
        }
    }

    /**
     * The slots, all empty at first, in a large block: an index of a million keys is tens of
     * megabytes touched at once, and in huge pages that is a few page faults, not thousands.
     */
    class Slots
    {
    public:
        explicit Slots(std::size_t count)
            : m_block(count * sizeof(Slot))
            , m_count(count)
        {
            std::uninitialized_fill_n(begin(), count, Slot {});
        }
        Slot &operator[](std::size_t i) { return begin()[i]; }
        const Slot &operator[](std::size_t i) const { return begin()[i]; }
        std::size_t size() const { return m_count; }
        Slot *begin() const { return static_cast<Slot *>(m_block.data()); }
        Slot *end() const { return begin() + m_count; }

    private:
        LargeBlock m_block;
        std::size_t m_count;
    };

    Slots m_slots { MinimumSlots };
    /** The presence bits: PresenceLog2 finer than the slots' share of the hashes. */
    std::vector<std::uint64_t> m_present;
    int m_shift = 0;
    std::size_t m_size = 0;
};

/** Keys of 64 bits: colour pairs. */
using KeyIndex = BasicKeyIndex<std::uint64_t>;

} // namespace mapvet
