#include "definitions/HashTable.h"

#include <stdexcept>
#include <string>
#include <utility>

namespace mapvet {

THashTable::THashTable(std::int32_t bucketCount)
{
    if (bucketCount < 1)
        throw std::invalid_argument(
            "THashTable needs at least one bucket, not " + std::to_string(bucketCount));
    FBuckets.assign(static_cast<std::size_t>(bucketCount), nullptr);
}

THashTable::~THashTable()
{
    Clear();
}

void THashTable::Insert(std::string_view Key, std::string_view Value)
{
    THashItem *&head = FBuckets[bucketOf(Key)];
    // The node is complete before it is linked, so a failed allocation leaves the chain intact.
    auto *node = new THashItem { head, std::string(Key), std::string(Value) };
    head = node;
}

void THashTable::Clear()
{
    for (THashItem *&head : FBuckets) {
        while (head) {
            THashItem *next = head->Next;
            delete head;
            head = next;
        }
    }
}

THashItem **THashTable::FindLink(std::string_view Key)
{
    return const_cast<THashItem **>(std::as_const(*this).FindLink(Key));
}

THashItem *const *THashTable::FindLink(std::string_view Key) const
{
    THashItem *const *link = &FBuckets[bucketOf(Key)];
    while (*link && (*link)->Key != Key)
        link = &(*link)->Next;
    return link;
}

const std::string &THashTable::Lookup(std::string_view Key) const
{
    static const std::string empty;
    const THashItem *node = *FindLink(Key);
    return node ? node->Value : empty;
}

std::uint32_t THashTable::Hash(std::string_view Key) const
{
    std::uint32_t h = 0;
    for (const char c : Key)
        h = ((h << 2) | (h >> 30)) ^ static_cast<unsigned char>(c);
    return h;
}

std::uint32_t THashTable::bucketOf(std::string_view Key) const
{
    return Hash(Key) % static_cast<std::uint32_t>(FBuckets.size());
}

} // namespace mapvet
