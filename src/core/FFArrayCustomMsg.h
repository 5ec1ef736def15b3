#pragma once

#include "CustomMsgCont.h"
#include "IndexEntry.h"

#include <cstdint>

#include <wx/object.h>

// The check messages of the check-message table, kept in the order added and
// found by code. The table adds every message first and then builds the index
// once with RebuildIndex; until then FindById finds nothing. Not locked: the
// table guards it with its own lock.
class FFArrayCustomMsg : public wxObject
{
public:
    FFArrayCustomMsg() = default;
    FFArrayCustomMsg(const FFArrayCustomMsg&) = default;
    FFArrayCustomMsg& operator=(const FFArrayCustomMsg&) = default;
    ~FFArrayCustomMsg() override = default;

    // Appends a copy; the index is left as it is.
    void Add(const CustomMsgCont& message);
    // Rebuilds the index from the codes of all messages. Messages sharing a
    // code are all found at the first of them.
    void RebuildIndex();
    // Position of a message with the code, or -1.
    int FindById(unsigned code) const;
    void Clear();

    std::size_t GetCount() const { return m_items.GetCount(); }
    bool IsEmpty() const { return m_items.IsEmpty(); }
    CustomMsgCont& Item(std::size_t position) { return m_items[position]; }
    const CustomMsgCont& Item(std::size_t position) const { return m_items[position]; }

private:
    // Entries of (position, code), sorted by code.
    IndexEntryArray m_index;
    CustomMsgContArray m_items;
    mutable uint32_t m_lastHit = 0;

    wxDECLARE_DYNAMIC_CLASS(FFArrayCustomMsg);
};
