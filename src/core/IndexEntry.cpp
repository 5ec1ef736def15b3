/*
 * Keeps index entries sorted by key through binary searches, and renumbers the item positions when
 * an item goes.
 */
#include "IndexEntry.h"

#include <algorithm>

namespace
{
bool KeyBelow(const IndexEntry& entry, uint32_t key)
{
    return entry.key < key;
}
bool KeyAbove(uint32_t key, const IndexEntry& entry)
{
    return key < entry.key;
}
} // namespace

void IndexEntryArray::InsertSorted(const IndexEntry& entry)
{
    // The place is after any equal keys: 5 goes into 3, 5, 5, 9 at index 3.
    const auto at = std::upper_bound(begin(), end(), entry.key, KeyAbove);
    Insert(entry, static_cast<std::size_t>(at - begin()));
}

std::pair<std::size_t, std::size_t> IndexEntryArray::FindKeyRange(uint32_t key) const
{
    const auto first = std::lower_bound(begin(), end(), key, KeyBelow);
    const auto last = std::upper_bound(first, end(), key, KeyAbove);
    return {static_cast<std::size_t>(first - begin()), static_cast<std::size_t>(last - begin())};
}

void IndexEntryArray::RemoveItemPosition(uint32_t p)
{
    std::size_t found = GetCount();
    for (std::size_t i = 0; i < GetCount(); ++i)
    {
        IndexEntry& entry = Item(i);
        // Positions 4, 1, 3 with p = 1 end as 3, 2; the entry is removed after the loop, so
        // indices hold meanwhile.
        if (entry.position == p && found == GetCount())
            found = i;
        else if (entry.position > p)
            --entry.position;
    }
    if (found != GetCount())
        RemoveAt(found);
}
