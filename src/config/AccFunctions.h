#pragma once

#include <vector>

#include <wx/string.h>

// The catalogue of commands that may carry a keyboard shortcut: their ids
// and, parallel to them, display names (empty when filled for loading the
// shortcuts; the shortcut editor fills names and group headers with id 0).
class AccFunctions
{
public:
    AccFunctions() = default;
    virtual ~AccFunctions() = default;
    AccFunctions(const AccFunctions&) = default;
    AccFunctions& operator=(const AccFunctions&) = default;

    void Add(int id, const wxString& name = wxString());
    bool Contains(int id) const;
    void Clear();

    // The text of the first entry with the id; empty when there is none.
    wxString GetTextById(int id) const;
    // The text at the index; empty for an index out of range.
    wxString GetTextAt(int index) const;
    // Appends the index of every entry with the id, in ascending order (a
    // command may stand in its menu group and in the context group).
    void FindIndices(int id, std::vector<int>& indices) const;

    std::vector<int> ids;
    std::vector<wxString> names;
};

// The canvas's temporary-tool command: accepted as a shortcut target although
// no catalogue lists it, because the canvas resolves it from the held keys.
constexpr int TemporaryToolCommand = 5251;

// Appends every bindable command. In the ids-only form, which the shortcut
// bindings use, names stay empty and no group headers are added.
//
// It is the command table (BuildCommandTable) unless a filler was set with
// SetAccFunctionsFiller, which tests use to narrow the catalogue.
void FillAccFunctions(AccFunctions& catalogue, bool idsOnly);

using AccFunctionsFiller = void (*)(AccFunctions& catalogue, bool idsOnly);
// Registers (or, with null, removes) the filler FillAccFunctions runs.
void SetAccFunctionsFiller(AccFunctionsFiller filler);
