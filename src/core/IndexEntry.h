#pragma once

#include "OwningArray.h"

#include <cstdint>
#include <utility>

// One entry of the key index of a lookup list: where the item stands in the
// list of items and the key it is filed under.
struct IndexEntry
{
    uint32_t position = 0;
    uint32_t key = 0;
};

// The key index of a lookup list: entries sorted by key (unsigned) ascending;
// entries with equal keys stand next to each other in no particular order.
class IndexEntryArray : public OwningArray<IndexEntry>
{
public:
    // Inserts the entry at its sorted place.
    void InsertSorted(const IndexEntry& entry);

    // The half-open range [first, last) of index positions whose entries
    // carry the key; first == last when none does.
    std::pair<std::size_t, std::size_t> FindKeyRange(uint32_t key) const;

    // Drops the entry of item position p and moves every later item position
    // down by one, as the removal of item p from the list requires.
    void RemoveItemPosition(uint32_t p);

    // The item position of the first entry under the key whose item the
    // caller's test accepts, or -1. The entry at lastHit is tried first; a
    // hit found by the search becomes the new lastHit. The test sees item
    // positions only, so equal keys of different texts (CRC collisions) are
    // told apart by the item itself.
    template <typename Accepts> int FindItem(uint32_t key, uint32_t& lastHit, Accepts accepts) const
    {
        if (IsEmpty())
            return -1;
        if (lastHit < GetCount())
        {
            const IndexEntry& cached = Item(lastHit);
            if (cached.key == key && accepts(cached.position))
                return static_cast<int>(cached.position);
        }
        const auto [first, last] = FindKeyRange(key);
        for (std::size_t i = first; i < last; ++i)
        {
            if (accepts(Item(i).position))
            {
                lastHit = static_cast<uint32_t>(i);
                return static_cast<int>(Item(i).position);
            }
        }
        return -1;
    }
};
