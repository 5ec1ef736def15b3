#pragma once
// The show-on dialog of a printer's mark kind (commands 6702 to 6710): the
// side and the sheets the kind's marks print on, or, for a kind, the general
// rule. The rule is a bit set: side 1 front, 2 back, 3 both; sheets 4 all,
// 8 first, 16 last, 32 first and 64 last of each sheet group; 0x100 follow
// the general rule. GUI thread only.

#include <wx/dialog.h>

class wxChoice;
class wxRadioButton;
class wxUpdateUIEvent;

class wxShowOn : public wxDialog
{
public:
    // flags is read now and written by OK; withDefault offers the general
    // rule (every kind but the general rule itself).
    wxShowOn(wxWindow* parent, const wxString& title, const wxPoint& pos, int* flags, bool withDefault);

    // Selects the first sheets item of the key; no item of it: no change.
    void SelectKey(int key);
    // The key of the selected sheets item; -1 when none is selected.
    int GetSelectedKey() const;

    void OnOK(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    void OnUpdateSides(wxUpdateUIEvent& event);

    wxChoice* GetSheets() const { return sheets; }

private:
    int* flags;
    wxRadioButton* front = nullptr;
    wxRadioButton* back = nullptr;
    wxRadioButton* both = nullptr;
    wxChoice* sheets = nullptr;
    // Sheet bits of the rule given; kept when no item gets chosen.
    int givenSheets = 0;

    wxDECLARE_EVENT_TABLE();
};

// Runs the dialog over the button at the pointer; true, with the rule in
// value, after OK.
bool RunShowOnDialog(int id, int& value, bool withDefault, wxWindow* button);
