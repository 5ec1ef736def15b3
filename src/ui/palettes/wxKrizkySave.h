#pragma once
// Named sets of the printer's-marks settings, kept in the user's data folder:
// the row that stores the current imposition's marks under a name, applies a
// stored set and deletes one. The marks palette and the marks-details palette
// each hold a row over the same file; after a change a row reloads the other.
// GUI thread only.

#include "Krizky.h"
#include "OwningArray.h"

#include <wx/panel.h>

class CProstredi;
class wxComboSave;

using ArrayKrizky = OwningArray<Krizky>;

class wxKrizkySave : public wxPanel
{
public:
    // The rows of the marks palette and of the marks-details palette.
    static constexpr int MarksPaletteRowId = 7397;
    static constexpr int DetailsPaletteRowId = 7398;
    static constexpr int ComboId = 7369;

    wxKrizkySave(wxWindow* parent, int id, CProstredi* controller);
    ~wxKrizkySave() override;

    // The list again from the file; an unreadable or missing file gives an
    // empty list.
    void LoadSets();
    // Writes the file from the list without item skipItem (-1: none); false,
    // after telling the user, when the file could not be written.
    bool WriteSets(int skipItem);
    // Takes the other row's list and name.
    void CopyFrom(const wxKrizkySave& other);
    // Selects the item matching the current imposition's marks; its index,
    // or the item count when none matches.
    unsigned FindMatchingSet();
    // The tool refresh: clear when the imposition shows no printer's marks.
    void UpdateSelection(bool clear);
    // Reloads the other row, when it is open.
    void SyncOther();

    void OnApply(wxCommandEvent& event);
    void OnSave(wxCommandEvent& event);
    void OnDelete(wxCommandEvent& event);

    wxComboSave* GetCombo() const { return combo; }
    const ArrayKrizky& GetSets() const { return sets; }
    // Where the sets are kept: the user data folder and the configured name.
    wxString GetFilePath() const;

private:
    // The set of a list item; null when the item has none.
    Krizky* GetItemSet(int item);
    const Krizky* GetItemSet(int item) const;
    void ShowMessage(const char* key, const wxString& value) const;

    wxComboSave* combo = nullptr;
    CProstredi* controller;
    ArrayKrizky sets;

    wxDECLARE_EVENT_TABLE();
};

// The tool refresh of both rows (the ones open): the current imposition
// showing no printer's marks empties their text.
void UpdateMarkSetRows(CProstredi& controller);
