#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// A list of int32 values kept in the order of a comparison function
// (ascending by default). Equal values may repeat.
class SortedIntArray
{
public:
    // Negative when a sorts before b, 0 when they are equal, positive after.
    using Compare = int (*)(int32_t a, int32_t b);

    static int Ascending(int32_t a, int32_t b);

    explicit SortedIntArray(Compare compare = &Ascending)
        : m_compare(compare ? compare : &Ascending)
    {
    }

    // Inserts the value at its sorted place, found by bisection, behind any
    // equal values already held.
    void Add(int32_t value);
    // The index of an element equal to the value, or -1.
    int Index(int32_t value) const;
    void RemoveAt(std::size_t index);
    void Clear() { m_items.clear(); }

    std::size_t GetCount() const { return m_items.size(); }
    bool IsEmpty() const { return m_items.empty(); }
    int32_t Item(std::size_t index) const { return m_items[index]; }
    int32_t operator[](std::size_t index) const { return m_items[index]; }

    std::vector<int32_t>::const_iterator begin() const { return m_items.begin(); }
    std::vector<int32_t>::const_iterator end() const { return m_items.end(); }

private:
    // The first index whose element sorts after the value.
    std::size_t UpperBound(int32_t value) const;

    Compare m_compare;
    std::vector<int32_t> m_items;
};
