#pragma once

#include "IndexEntry.h"
#include "StringInt.h"

#include <cstdint>

#include <wx/object.h>
#include <wx/string.h>

// Pairs of a text and a number (a file and a page), kept in the order added
// and found by text (without regard to case) and exact number through an
// index sorted by their CRC-32 keys. Copies are deep. Not locked.
class FFArrayStringInt : public wxObject
{
public:
    FFArrayStringInt() = default;
    FFArrayStringInt(const FFArrayStringInt&) = default;
    FFArrayStringInt& operator=(const FFArrayStringInt&) = default;
    ~FFArrayStringInt() override = default;

    // Appends the pair (a pair already present is added again).
    virtual void Add(const wxString& text, int number);
    // Position of the pair with this text (any case) and this number, or -1.
    int Find(const wxString& text, int number) const;
    // Removes the pair at the position; a position past the end changes nothing.
    virtual void RemoveAt(unsigned position);
    virtual void Clear();

    std::size_t GetCount() const { return m_items.GetCount(); }
    bool IsEmpty() const { return m_items.IsEmpty(); }
    const StringInt& Item(std::size_t position) const { return m_items[position]; }

private:
    IndexEntryArray m_index;
    StringIntArray m_items;
    mutable uint32_t m_lastHit = 0;

    wxDECLARE_DYNAMIC_CLASS(FFArrayStringInt);
};
