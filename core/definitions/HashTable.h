#pragma once

#include <cstdint>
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

    std::vector<THashItem *> FBuckets;
};

} // namespace mapvet
