#include "SortedIntArray.h"

int SortedIntArray::Ascending(int32_t a, int32_t b)
{
    // Compared rather than subtracted: a - b overflows for values of
    // opposite sign far apart.
    return (a < b) ? -1 : (a > b ? 1 : 0);
}

std::size_t SortedIntArray::UpperBound(int32_t value) const
{
    std::size_t low = 0;
    std::size_t high = m_items.size();
    while (low < high)
    {
        const std::size_t mid = low + (high - low) / 2;
        if (m_compare(m_items[mid], value) <= 0)
            low = mid + 1;
        else
            high = mid;
    }
    return low;
}

void SortedIntArray::Add(int32_t value)
{
    m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(UpperBound(value)), value);
}

int SortedIntArray::Index(int32_t value) const
{
    // Equal elements sit just before the upper bound.
    std::size_t i = UpperBound(value);
    if (i == 0)
        return -1;
    --i;
    return m_compare(m_items[i], value) == 0 ? static_cast<int>(i) : -1;
}

void SortedIntArray::RemoveAt(std::size_t index)
{
    if (index < m_items.size())
        m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(index));
}
