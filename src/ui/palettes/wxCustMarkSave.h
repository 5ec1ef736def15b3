#pragma once
// The saved custom-mark sets row of the custom-mark editor: a preset combo
// with Save and Delete through which the operator stores the selected custom
// marks under a name, puts a stored set into the current imposition again
// (one undo step), or deletes a set. The sets belong to the user and live in
// one data file in the user data folder ("/Path/CustMarks", default
// "CustMarks.vlx"). While marks are selected the combo shows the set they
// came from, with "*" once they were changed. GUI thread only.

#include "CustomMark.h"

#include <wx/panel.h>

class CProstredi;
class wxComboSave;
class wxStaticText;

class wxCustMarkSave : public wxPanel
{
public:
    static constexpr int RowId = 7448;

    // controller null: the controller of the palettes.
    explicit wxCustMarkSave(wxWindow* parent, CProstredi* controller = nullptr);
    ~wxCustMarkSave() override;

    // The list again from the file; an unreadable or missing file gives an
    // empty list without a message.
    void LoadSets();
    // Writes the file with every item's set but skipItem (-1: none); false,
    // after telling the user, when it could not be written.
    bool SaveSets(int skipItem);
    // Shows the set matching the selected marks (clearName: the typed name
    // goes first); the item's index, 99999 for a set the selection came
    // from but changed, the item count when none matches, 0 without a
    // selection.
    unsigned UpdateSelection(bool clearName);
    void SetSaveAllowed(bool allowed);

    // For the editor page's layout.
    void SetTip(const wxString& text);
    void SetComboMinSize(const wxSize& size);
    void SetComboMaxSize(const wxSize& size);
    // The gap between the buttons and the combo box becomes one scaled
    // pixel; how many pixels lower the row became.
    int ShrinkTopGap();

    wxString GetFilePath() const;
    wxComboSave* GetCombo() const { return combo; }
    const CustomMarksGroupArray& GetSets() const { return sets; }

    // Event handlers (public: tests drive them).
    void OnApply(wxCommandEvent& event);
    void OnSave(wxCommandEvent& event);
    void OnDelete(wxCommandEvent& event);

private:
    CustomMarksGroup* GetItemSet(int item);
    void ShowError(const char* key, const wxString& value) const;
    bool MarksReady() const;
    std::vector<const CustomMark*> SelectedMarks() const;

    CProstredi* controller;
    CustomMarksGroupArray sets;
    wxComboSave* combo = nullptr;
    wxStaticText* label = nullptr;
};
