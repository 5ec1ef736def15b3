#pragma once
// The editor of one list of size presets: sheet sizes (mode 0), printing
// plates (mode 1) or position sizes (mode 2). The entries are edited in an
// edit mode; the entry shown is checked before it may be left, and OK saves
// the whole list (sheets and plates where the lists are stored, positions
// into the preferences). Cancel drops every change. Modal, GUI thread only.

#include <functional>

#include <wx/colour.h>
#include <wx/dialog.h>

class CProstredi;
class DataComboSize;
class PosPreset;
class SpinText;
class wxCheckBox;
class wxHelpEvent;
class wxListBox;
class wxRadioButton;
class wxStaticText;
class wxToggleButton;
class wxVTextCtrl;

// Sent by the name field when the name is to be taken over (id 7521; the
// window taking the focus as client data).
wxDECLARE_EVENT(wxEVT_PRESET_NAME_COMMITTED, wxCommandEvent);

class wxPageSizes : public wxDialog
{
public:
    enum Mode
    {
        SheetSizes = 0,
        PlateSizes = 1,
        PositionSizes = 2,
    };

    // selection: in, the entry to select at opening; out, after a saved OK,
    // the selected entry (-1 for none). at: the screen point the dialog is
    // centred on.
    wxPageSizes(wxWindow* parent, const wxString& title, int unit, const wxString& userDataPath, int* selection,
                int mode, CProstredi* controller, const wxPoint& at);
    ~wxPageSizes() override;

    // Refills the form from the selected entry.
    void Update() override;

    bool ValidateEntry();
    bool CanConfirm() const;
    bool Save();

    // The size of the current position and whether the parent is the main
    // window (mode 2's Add without a selection); the plug-in installs it.
    using PositionSource = std::function<bool(wxWindow* parent, PosPreset& preset)>;
    static void SetPositionSource(PositionSource source);
    static const PositionSource& GetPositionSource();

    // State, read by tests.
    bool IsEditMode() const { return editMode; }
    bool IsAdding() const { return adding; }
    int GetRememberedSelection() const { return remembered; }
    wxListBox* GetList() const { return list; }
    DataComboSize* RecordAt(int index) const;

    // The handlers, public for tests to call with the events the toolkit
    // would send.
    void OnDelete(wxCommandEvent& event);
    void OnAdd(wxCommandEvent& event);
    void OnEditToggle(wxCommandEvent& event);
    void OnListSelect(wxCommandEvent& event);
    void OnListDoubleClick(wxCommandEvent& event);
    void OnOK(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    void OnNameCommitted(wxCommandEvent& event);
    void OnNumberChanged(wxCommandEvent& event);
    void OnCheckBox(wxCommandEvent& event);
    void OnRadio(wxCommandEvent& event);
    void OnUpdateUI(wxUpdateUIEvent& event);
    void OnNameChar(wxKeyEvent& event);
    void OnNameKillFocus(wxFocusEvent& event);
    void OnRefocusName(wxFocusEvent& event);
    void OnHelpRequest(wxHelpEvent& event);

private:
    void BuildControls(const wxString& title);
    void LoadList();
    bool RefuseReadOnlyChange();
    int FindName(int index, const wxString& name) const;
    void ApplyForm(int index);
    // Commits the name for the window taking the focus (null: none known).
    void CommitNameFor(wxWindow* taking);
    int Ask(int buttons, const char* textKey, const char* titleKey);
    bool HasValue(const SpinText* field) const;
    // The first field whose length would overflow in some unit; null when
    // none does.
    SpinText* FieldBeyondRange() const;
    void MarkField(wxWindow* window);
    // Selects the entry, remembers it and refills the form.
    void SelectEntry(int index);
    void FinishWith(int code);

    int mode;
    int unit;
    wxString group;
    wxString userDataPath;
    int* selection;
    CProstredi* controller;
    bool editMode = false;
    bool adding = false;
    int remembered = -1;
    int pendingReselection = -1;
    wxColour normalBackground;
    wxColour normalFieldBackground;
    wxWindow* refocusWindow = nullptr;

    wxListBox* list = nullptr;
    wxVTextCtrl* nameField = nullptr;
    SpinText* widthField = nullptr;
    SpinText* heightField = nullptr;
    SpinText* plateX = nullptr;
    SpinText* plateY = nullptr;
    SpinText* margins[4] = {nullptr, nullptr, nullptr, nullptr};
    wxCheckBox* rotationBox = nullptr;
    wxRadioButton* rightButton = nullptr;
    wxRadioButton* leftButton = nullptr;
    wxCheckBox* takeBox = nullptr;
    wxCheckBox* backBox = nullptr;
    wxCheckBox* readOnlyBox = nullptr;
    wxToggleButton* editButton = nullptr;
    wxStaticText* nameLabel = nullptr;

    wxDECLARE_EVENT_TABLE();
};
