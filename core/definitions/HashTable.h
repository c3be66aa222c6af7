#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace mapvet {

/** One entry of a THashTable chain. */
struct THashItem
{
    THashItem *Next = nullptr;
    std::string Key;
    std::string Value;
};

/**
 * Text-to-text hash table with a fixed bucket count, built to be filled once and read many
 * times: entries are only inserted, looked up and finally cleared together. A key inserted
 * twice is held twice; lookups see the newest value. Keys compare byte for byte.
 */
class THashTable
{
public:
    /** Throws std::invalid_argument for a bucket count below 1. */
    explicit THashTable(std::int32_t bucketCount);
    virtual ~THashTable();

    THashTable(const THashTable &) = delete;
    THashTable &operator=(const THashTable &) = delete;

    void Insert(std::string_view Key, std::string_view Value);
    void Clear();

    /** The link holding the first node whose key equals Key, or the empty end of Key's chain. */
    THashItem **FindLink(std::string_view Key);
    THashItem *const *FindLink(std::string_view Key) const;

    /** The value stored with Key, or the empty text. */
    const std::string &Lookup(std::string_view Key) const;

    /** Rotate left by 2 bits, then XOR each byte, from the first to the last. */
    virtual std::uint32_t Hash(std::string_view Key) const;

    std::int32_t bucketCount() const { return static_cast<std::int32_t>(FBuckets.size()); }

    /**
     * Visits every entry, each chain newest first, the chains taking turns one entry at a
     * time. The chains' heads are the newest entries, so the entries come about in the order
     * they were made, from the last: memory read nearly in sequence, and the next chains'
     * entries asked for ahead, rather than one chain's scattered nodes after another's, which
     * is what makes a table of a million entries quick to read.
     */
    template <typename Visit> void forEachItemInTurn(Visit visit) const
    {
        constexpr std::size_t Ahead = 8;
        std::vector<const THashItem *> cursors(FBuckets.begin(), FBuckets.end());
        cursors.erase(std::remove(cursors.begin(), cursors.end(), nullptr), cursors.end());
        while (!cursors.empty()) {
            for (std::size_t i = 0; i < cursors.size(); ++i) {
                if (i + Ahead < cursors.size())
                    prefetchItem(cursors[i + Ahead]);
                visit(*cursors[i]);
                cursors[i] = cursors[i]->Next;
            }
            cursors.erase(std::remove(cursors.begin(), cursors.end(), nullptr), cursors.end());
        }
    }

    /** Visits every entry: the buckets in index order, each chain newest first. */
    template <typename Visit> void forEachItem(Visit visit) const
    {
        for (const THashItem *head : FBuckets) {
            for (const THashItem *item = head; item; item = item->Next)
                visit(*item);
        }
    }

private:
    std::uint32_t bucketOf(std::string_view Key) const;
    /** Starts reading a node into the cache: both of the cache lines it may span. */
    static void prefetchItem(const THashItem *item)
    {
        __builtin_prefetch(item);
        __builtin_prefetch(reinterpret_cast<const char *>(item) + sizeof(THashItem) - 1);
    }

    /** A node ready to be filled, taken from the current block (a new one when it is full). */
    THashItem &freshNode();

    std::vector<THashItem *> FBuckets;
    /**
     * The nodes, made a block at a time and used in turn: a table of a million entries is a
     * few hundred allocations rather than a million, and Clear drops them block by block.
     */
    std::vector<std::unique_ptr<THashItem[]>> FBlocks;
    std::size_t FUsedInLastBlock = 0;
};

} // namespace mapvet
