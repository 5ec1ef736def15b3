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

    std::vector<int> ids;
    std::vector<wxString> names;
};

// The canvas's temporary-tool command: accepted as a shortcut target although
// no catalogue lists it, because the canvas resolves it from the held keys.
constexpr int TemporaryToolCommand = 5251;

// Appends every bindable command. In the ids-only form, which the shortcut
// bindings use, names stay empty and no group headers are added.
//
// The full catalogue (with the menu names, the context-menu commands and the
// saved templates' own commands) is known to the shortcut editor, which sits
// above the settings and hands it over with SetAccFunctionsFiller. Until it
// does, the catalogue holds the commands the settings themselves know: those
// of the default bindings, sheet navigation, the page strip, custom-mark
// creation and the ten template slots.
void FillAccFunctions(AccFunctions& catalogue, bool idsOnly);

using AccFunctionsFiller = void (*)(AccFunctions& catalogue, bool idsOnly);
// Registers (or, with null, removes) the filler FillAccFunctions runs.
void SetAccFunctionsFiller(AccFunctionsFiller filler);
