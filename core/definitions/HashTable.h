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
     * Visits every entry from the newest to the oldest, reading the nodes in sequence, block by
     * block, rather than each chain's scattered nodes: what makes a table of a million entries
     * quick to read. A chain holds its entries newest first too, so the first entry met for a
     * key is the one Lookup finds.
     */
    template <typename Visit> void forEachItemNewestFirst(Visit visit) const
    {
        std::size_t used = FUsedInLastBlock;
        for (auto block = FBlocks.rbegin(); block != FBlocks.rend(); ++block) {
            for (std::size_t i = used; i-- > 0;)
                visit((*block)[i]);
            used = NodesPerBlock;
        }
    }

    /** The entries inserted since the table was made or last cleared. */
    std::size_t entryCount() const
    {
        return FBlocks.empty() ? 0 : (FBlocks.size() - 1) * NodesPerBlock + FUsedInLastBlock;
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
    /** Nodes per block: 72 bytes each, a block some 290 KB. */
    static constexpr std::size_t NodesPerBlock = 4096;

    std::uint32_t bucketOf(std::string_view Key) const;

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
