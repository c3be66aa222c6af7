/*
 * Keeps text pairs in chains hanging off a fixed array of bucket heads, with the nodes themselves
 * living in blocks that FBlocks owns, so bucket heads and Next links point into those blocks.
 * Insert takes a node from freshNode, fills it and pushes it on the front of its key's chain.
 * FindLink and Lookup walk one chain from its head. Clear, which the destructor also runs, empties
 * the heads before it drops the blocks.
 */
#include "definitions/HashTable.h"

#include <algorithm>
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
    // freshNode only grows FBlocks, never FBuckets, so this reference stays valid across it.
    THashItem *&head = FBuckets[bucketOf(Key)];
    // The node is complete before it is linked and counted as used, so a failed allocation
    // leaves the chain intact.
    THashItem &node = freshNode();
    node.Key.assign(Key);
    node.Value.assign(Value);
    node.Next = head;
    head = &node;
    ++FUsedInLastBlock;
}

THashItem &THashTable::freshNode()
{
    // FUsedInLastBlock is raised only by Insert, after the node is filled, so a node whose filling
    // threw is handed out again next time.
    if (FBlocks.empty() || FUsedInLastBlock == NodesPerBlock) {
        FBlocks.push_back(std::make_unique<THashItem[]>(NodesPerBlock));
        FUsedInLastBlock = 0;
    }
    return FBlocks.back()[FUsedInLastBlock];
}

void THashTable::Clear()
{
    // Heads point into the blocks, so they are emptied first and none is left pointing at freed
    // nodes.
    std::fill(FBuckets.begin(), FBuckets.end(), nullptr);
    FBlocks.clear();
    FUsedInLastBlock = 0;
}

THashItem **THashTable::FindLink(std::string_view Key)
{
    // Casting const away is sound here because this object is not const.
    return const_cast<THashItem **>(std::as_const(*this).FindLink(Key));
}

THashItem *const *THashTable::FindLink(std::string_view Key) const
{
    // link is the address of the pointer that reaches the node, so a caller can relink the chain
    // through it.
    THashItem *const *link = &FBuckets[bucketOf(Key)];
    while (*link && (*link)->Key != Key)
        link = &(*link)->Next;
    return link;
}

const std::string &THashTable::Lookup(std::string_view Key) const
{
    // A static is returned so that the reference stays valid after the call.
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
    // The constructor guarantees at least one bucket, so the modulo never divides by zero.
    return Hash(Key) % static_cast<std::uint32_t>(FBuckets.size());
}

} // namespace mapvet
