#pragma once

#include "AccFunctions.h"
#include "Accel.h"

#include <functional>
#include <memory>
#include <vector>

#include <wx/dialog.h>

class CProstredi;
class wxAccScrl;
class wxButton;
class wxFlexGridSizer;
class wxPanel;
class wxRadioButton;
class wxStaticBoxSizer;
class wxStaticText;
class wxTextCtrl;

// The keyboard shortcut editor. It edits a copy of the program's bindings:
// the program's set changes only on OK, which also writes "/Shortcuts".
// Cancel, the close box and Escape in the key field change nothing; Escape
// only drops the captured key.
class wxAcc : public wxDialog
{
public:
    enum : int
    {
        IdAvailable = 7434,
        IdShortcuts = 7435,
        IdKeyField = 7436,
        IdAdd = 7437,
        IdDelete = 7438,
        IdRestore = 7439,
        IdCurrentlyLabel = 7830,
    };
    static constexpr int HelpTopic = 14;
    static constexpr int HelpCommand = 5604;

    wxAcc(wxWindow* parent, Accel* programSet, CProstredi* controller);
    ~wxAcc() override;

    // Where help goes (the topic id); by default the parent's help.
    static void SetHelpShower(std::function<void(int topic)> shower);

    // A key reaching the dialog first (its char hook); Escape drops the key.
    void OnCharHook(wxKeyEvent& event);
    // Shows the key in the field and remembers it when it can be bound;
    // passOn becomes false for the paging keys.
    void CaptureKey(bool& passOn, const wxKeyEvent& event);
    void UpdateCurrentLabel();
    // The key texts of the command's bindings in the working copy.
    wxString GetShortcutText(int command) const;
    void FillShortcutList(int command);
    void RefreshAllShortcutTexts();

    void OnAdd();
    void OnDelete();
    void OnRestoreDefaults();
    void OnOK();
    void OnMouseWheel(wxMouseEvent& event);

    const Accel& GetWorkingCopy() const { return *working; }
    bool IsCaptured() const { return captured; }
    bool IsBindable() const { return bindable; }
    wxString GetOwnerText() const;
    bool IsOwnerBold() const;
    // The scope chosen: 0 main window, 1 page strip, 2 both.
    void SetScope(int scope);
    const std::vector<int>& GetRowKinds() const { return rowKinds; }

private:
    void BuildControls();
    void End(int code);
    void PlaceFromStore();
    void WrapInfo();
    void Scope(bool& main, bool& page) const;
    void OnUpdateAdd(wxUpdateUIEvent& event);
    void OnUpdateDelete(wxUpdateUIEvent& event);
    void OnUpdateAny(wxUpdateUIEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnListSelected(wxCommandEvent& event);
    void ShowHelp();
    int SelectedCommand() const;
    // The bindings of the command in each list, as GetShortcutText pairs
    // them: in both lists, main only, page only.
    void SplitBindings(int command, AccelBindings& both, AccelBindings& mainOnly, AccelBindings& pageOnly) const;

    CProstredi* controller;
    wxStaticText* info = nullptr;
    wxPanel* topPanel = nullptr;
    bool relayoutPending = false;
    wxStaticBoxSizer* newBox = nullptr;
    std::unique_ptr<Accel> working;
    Accel* programSet;
    int capturedKey = 0;
    int capturedFlags = 0;
    bool captured = false;
    bool bindable = true;
    AccFunctions commands;
    std::vector<int> rowKinds;
    AccelBindings rowBindings;
    wxAccScrl* available = nullptr;
    wxAccScrl* shortcuts = nullptr;
    wxTextCtrl* keyField = nullptr;
    wxButton* addButton = nullptr;
    wxStaticText* owner = nullptr;
    wxRadioButton* forMain = nullptr;
    wxRadioButton* forPage = nullptr;
    wxRadioButton* forBoth = nullptr;
    wxFlexGridSizer* keyGrid = nullptr;
};

// Runs the shortcut editor over the main window on the controller's set;
// true after OK (the caller then rebuilds its tables and menus).
bool RunShortcutEditor(wxWindow* mainWindow, CProstredi& controller);
