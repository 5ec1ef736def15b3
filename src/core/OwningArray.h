#pragma once

#include <cstddef>
#include <vector>

// A list that owns its records: adding or inserting stores copies, copying
// the list copies every record, removing a record destroys it. References to
// records stay valid only until the list next grows or shrinks.
template <typename T> class OwningArray
{
public:
    std::size_t GetCount() const { return m_items.size(); }
    bool IsEmpty() const { return m_items.empty(); }

    T& Item(std::size_t i) { return m_items[i]; }
    const T& Item(std::size_t i) const { return m_items[i]; }
    T& operator[](std::size_t i) { return m_items[i]; }
    const T& operator[](std::size_t i) const { return m_items[i]; }
    T& Last() { return m_items.back(); }
    const T& Last() const { return m_items.back(); }

    // Makes room for this many records without growing again.
    void Reserve(std::size_t count) { m_items.reserve(count); }
    // Appends count copies of the record.
    void Add(const T& item, std::size_t count = 1) { m_items.insert(m_items.end(), count, item); }
    // Inserts count copies before position index; an index past the end appends.
    void Insert(const T& item, std::size_t index, std::size_t count = 1)
    {
        if (index > m_items.size())
            index = m_items.size();
        m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(index), count, item);
    }
    // Removes count records from index on; what lies past the end is ignored.
    void RemoveAt(std::size_t index, std::size_t count = 1)
    {
        if (index >= m_items.size())
            return;
        const std::size_t last = (count > m_items.size() - index) ? m_items.size() : index + count;
        m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(index),
                      m_items.begin() + static_cast<std::ptrdiff_t>(last));
    }
    void Clear() { m_items.clear(); }

    typename std::vector<T>::iterator begin() { return m_items.begin(); }
    typename std::vector<T>::iterator end() { return m_items.end(); }
    typename std::vector<T>::const_iterator begin() const { return m_items.begin(); }
    typename std::vector<T>::const_iterator end() const { return m_items.end(); }

private:
    std::vector<T> m_items;
};
