#pragma once

#include "IndexEntry.h"

#include <cstdint>
#include <vector>

#include <wx/arrstr.h>
#include <wx/object.h>
#include <wx/string.h>

// Texts kept in the order added, found by text without regard to letter case
// through an index sorted by the texts' CRC-32 keys. Lookups far outnumber
// changes: the engine's lists of names it has handled, the job's file lists.
// Not locked: a list reached from several threads is guarded by its owner.
class FFArrayString : public wxObject
{
public:
    FFArrayString() = default;
    FFArrayString(const FFArrayString&) = default;
    FFArrayString& operator=(const FFArrayString&) = default;
    ~FFArrayString() override = default;

    // Appends the text as given (its case is kept) and files it in the index.
    // A text already present is added again.
    virtual void Add(const wxString& text);
    // Position of a text equal to the given one without regard to case, or -1.
    int Find(const wxString& text) const;
    // Removes the text at the position; a position past the end changes nothing.
    virtual void RemoveAt(unsigned position);
    // Files an index entry at its sorted place.
    void InsertIndexEntry(const IndexEntry& entry);
    virtual void Clear();

    std::size_t GetCount() const { return m_strings.GetCount(); }
    bool IsEmpty() const { return m_strings.IsEmpty(); }
    const wxString& Item(std::size_t position) const { return m_strings[position]; }
    const wxArrayString& GetStrings() const { return m_strings; }

private:
    IndexEntryArray m_index;
    wxArrayString m_strings;
    // Index position of the last hit; lookups try it first.
    mutable uint32_t m_lastHit = 0;

    wxDECLARE_DYNAMIC_CLASS(FFArrayString);
};

// Texts (file paths) with an int each, for example the highest page needed
// from a file.
class FFArrayFiles : public FFArrayString
{
public:
    FFArrayFiles() = default;
    FFArrayFiles(const FFArrayFiles&) = default;
    FFArrayFiles& operator=(const FFArrayFiles&) = default;
    ~FFArrayFiles() override = default;

    // Appends the text with the value 0.
    void Add(const wxString& text) override { Add(text, 0); }
    void Add(const wxString& text, int value);
    void RemoveAt(unsigned position) override;
    void Clear() override;
    // Adds the text with the value when absent; otherwise the stored value
    // becomes the larger of the two.
    void AddOrRaise(const wxString& text, int value);

    int GetValue(std::size_t position) const { return m_values[position]; }

private:
    std::vector<int> m_values;

    wxDECLARE_DYNAMIC_CLASS(FFArrayFiles);
};
