#pragma once
// The row that picks, saves and deletes named presets: an editable list of
// the presets and the Save and Delete buttons. The owner fills the list and
// does the saving and deleting (it handles the buttons' commands); the row
// keeps the current preset's name, marks an edited preset with a trailing
// "*", refuses to overwrite or delete a read-only preset, and brings the name
// back when the user abandons typing. GUI thread only.

#include <wx/panel.h>

class DataCombo;
class wxBoxSizer;
class wxSizerItem;
class wxVBitmapButton;
class wxVComboBox;

// The buttons' ids; a second row in the same window takes the alternative
// ones.
constexpr int PresetSaveId = 7372;
constexpr int PresetDeleteId = 7373;
constexpr int PresetSaveAltId = 7380;
constexpr int PresetDeleteAltId = 7381;

class wxComboSave : public wxPanel
{
public:
    // messageParent is the parent of the refusal messages.
    wxComboSave(wxWindow* parent, int comboId, wxWindow* messageParent, bool buttonsFirst, bool alternativeIds,
                bool registerCombo);

    // Delete follows the typed name instead of the list's selection.
    void SetDeleteByName() { deleteByName = true; }
    // A typed name that matches no preset stays, and Return moves on.
    void SetKeepTypedText() { keepTypedText = true; }

    void ClearValue();
    void SetTipAndHelp(const wxString& text);
    // Puts an owner's control into the button row before the buttons.
    void AddControl(wxWindow* control, size_t index, int border);
    // Replaces the gap between the list and the buttons; the height saved.
    int SetSpacing(int gap);

    // Marks the current preset edited (a trailing "*") or not; an edited
    // read-only preset loses its name.
    void MarkModified(bool modified);
    bool IsModified() const;
    // The text without its trailing "*" marks.
    wxString GetPresetName() const;

    // The entry of exactly that text, -1 when none.
    int FindString(const wxString& text) const;
    // The list takes over the data.
    void Append(const wxString& text, DataCombo* data);
    DataCombo* GetClientObject(int n) const;
    wxString GetString(int n) const;
    wxString GetStringSelection() const;
    wxString GetValue() const;
    void SetSelection(int n);
    // Turns the typed text into the selection of the entry of that text, as
    // if the user had picked it; false when the text names no entry (true
    // when it is the name itself).
    bool CommitTypedName(const wxString& name);

    // Whether each button may be used now.
    bool CanSave() const;
    bool CanDelete() const;

    wxVComboBox* GetCombo() const { return combo; }
    wxVBitmapButton* GetSaveButton() const { return saveButton; }
    wxVBitmapButton* GetDeleteButton() const { return deleteButton; }
    const wxString& GetCurrentName() const { return currentName; }

    // The handlers, reachable for the row's owners and tests.
    void OnComboKey(wxKeyEvent& event);
    void OnComboSelected(wxCommandEvent& event);
    void OnComboFocusLost(wxFocusEvent& event);
    void OnSave(wxCommandEvent& event);
    void OnDelete(wxCommandEvent& event);

    // Save may be enabled at all (an owner may switch it off).
    bool saveAllowed = true;
    // Tab commits a typed name as Return does.
    bool commitOnTab = false;

private:
    bool IsReadOnly(int n) const;
    // The text goes back to the current name (selecting its entry when it
    // is one, as the list showed it).
    void RestoreName();
    void ShowReadOnlyMessage();
    void OnUpdateSave(wxUpdateUIEvent& event);
    void OnUpdateDelete(wxUpdateUIEvent& event);

    wxWindow* messageParent;
    bool deleteByName = false;
    bool committed = false;
    bool keepTypedText = false;
    wxBoxSizer* mainSizer = nullptr;
    wxBoxSizer* buttonRow = nullptr;
    wxSizerItem* spacer = nullptr;
    wxVComboBox* combo = nullptr;
    wxVBitmapButton* saveButton = nullptr;
    wxVBitmapButton* deleteButton = nullptr;
    wxString currentName;

    wxDECLARE_EVENT_TABLE();
};
