#include "FFArrayCustomMsg.h"

#include <algorithm>
#include <vector>

wxIMPLEMENT_DYNAMIC_CLASS(FFArrayCustomMsg, wxObject);

void FFArrayCustomMsg::Add(const CustomMsgCont& message)
{
    m_items.Add(message);
}

void FFArrayCustomMsg::RebuildIndex()
{
    m_index.Clear();
    m_lastHit = 0;

    // Sorted in the same unsigned order that FindById searches in, so that a
    // negative code cannot throw the binary search off. The sort is stable,
    // so the first of each run of equal codes is the first such message.
    std::vector<IndexEntry> entries;
    entries.reserve(m_items.GetCount());
    for (std::size_t i = 0; i < m_items.GetCount(); ++i)
        entries.push_back(
            IndexEntry{static_cast<uint32_t>(i), static_cast<uint32_t>(m_items[i].code)});
    std::stable_sort(entries.begin(), entries.end(),
                     [](const IndexEntry& a, const IndexEntry& b) { return a.key < b.key; });

    for (std::size_t i = 0; i < entries.size(); ++i)
    {
        if (i == 0 || entries[i].key != entries[i - 1].key)
            m_index.Add(entries[i]);
    }
}

int FFArrayCustomMsg::FindById(unsigned code) const
{
    // The item is checked too: a message changed since the last rebuild must
    // not be reported under its old code.
    return m_index.FindItem(code, m_lastHit,
                            [&](uint32_t position) {
                                return position < m_items.GetCount() &&
                                       static_cast<uint32_t>(m_items[position].code) == code;
                            });
}

void FFArrayCustomMsg::Clear()
{
    m_index.Clear();
    m_items.Clear();
    m_lastHit = 0;
}
