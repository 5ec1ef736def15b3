#pragma once

#include "BarvaSoubor.h"
#include "Barvy.h"
#include "FFArrayStringInt.h"

#include <wx/string.h>

// The job's cache of the colours found on source pages: one colour list per
// (file, page) key, the keys asked of the engine and not answered yet, and a
// register of every distinct separation met with the page that first brought
// it. Copies are deep. Not locked: the job guards it.
class FFArrayColors : public FFArrayStringInt
{
public:
    FFArrayColors() = default;
    FFArrayColors(const FFArrayColors&) = default;
    FFArrayColors& operator=(const FFArrayColors&) = default;
    ~FFArrayColors() override = default;

    // Adds a key with an empty colour list.
    void Add(const wxString& text, int number) override;
    void RemoveAt(unsigned position) override;
    void Clear() override;

    // Stores the colours of a key, or updates them when the key is known.
    // True when the caller has news: a new key whose list holds a colour
    // other than the process colours and registration, or a known key whose
    // spot names changed. The key leaves the pending set either way.
    bool StoreColours(const StringInt& key, const Barvy& colours);

    // When the register holds a colour with the same separation name, colour
    // becomes a copy of it and the result is true.
    bool FindRegisteredColour(Barva& colour) const;

    // The file and page of the first registered colour with the separation
    // name; an empty text with 0 when none is registered.
    StringInt GetColourSource(const wxString& separationName) const;

    // The colours of the key at a position; the empty list for a position
    // outside the list.
    const Barvy& GetColoursAt(int position) const;
    // The colours of a key; the empty list when the key is not stored.
    const Barvy& GetColours(const wxString& text, int number) const;

    // The keys requested and not stored yet.
    FFArrayStringInt& GetPending() { return m_pending; }
    const FFArrayStringInt& GetPending() const { return m_pending; }

    const BarvaSouborArray& GetRegister() const { return m_register; }

private:
    Barvy m_empty;
    FFArrayStringInt m_pending;
    BarvaSouborArray m_register;
    BarvyArray m_colours;

    wxDECLARE_DYNAMIC_CLASS(FFArrayColors);
};
