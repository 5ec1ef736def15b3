#pragma once
// The align palette (window 3626, "align"): lines up, spreads out, spaces
// and duplicates the selected custom marks (custom-mark tool) or the
// selected positions of a free layout. It turns its controls' state into
// the arguments of Montaz::AlignSelection and learns the imposition's state
// only from the AlignMode records the controller and its own check boxes
// hand to UpdateFromMode. GUI thread only.

#include "AlignMode.h"
#include "wxFrPanel.h"

class CProstredi;
class SpinText;
class wxButton;
class wxCheckBox;
class wxPanel;
class wxRadioButton;
class wxStaticText;

class wxAlign : public wxFrPanel
{
public:
    // dockState 7 is taken as floating.
    wxAlign(wxWindow* parent, const wxString& title, const wxString& paletteName, int dockState,
            CProstredi* controller);

    void UpdateFromMode(const AlignMode& mode);

    void OnAlignButton(wxCommandEvent& event);
    void OnCheckBox(wxCommandEvent& event);
    void OnUpdateUI(wxUpdateUIEvent& event) override;
    void OnSideLabelClick(wxMouseEvent& event);

    bool IsSideLabelWanted() const { return sideLabelWanted; }
    bool IsToSheetChecked() const;
    wxStaticText* GetSideLabel() const { return sideLabel; }
    wxPanel* GetBoxPanel() const { return boxPanel; }
    wxPanel* GetNotePanel() const { return notePanel; }

private:
    void BuildContent();
    void BuildNotePanel(wxPanel* panel);
    void EnableAlign(int selected);
    void EnableDistribute(bool on);
    void RestyleSideLabel(int flags, bool buttonsEnabled);
    void SetRadioLabels(bool outline);
    AlignMode RememberedMode() const;

    CProstredi* controller;
    int count = 0;
    bool sideLabelWanted = false;
    int lastFlags = 4;
    int lastStyle = 4;
    bool lastFreeLayout = false;
    bool lastMarksMode = false;
    wxStaticText* groupLabel = nullptr;
    wxStaticText* sideLabel = nullptr;
    wxRadioButton* trimRadio = nullptr;
    wxRadioButton* bleedRadio = nullptr;
    wxButton* alignButtons[6] = {};
    wxButton* distributeH = nullptr;
    wxButton* distributeV = nullptr;
    wxCheckBox* spaceCheck = nullptr;
    wxCheckBox* duplicateCheck = nullptr;
    wxCheckBox* toSheetCheck = nullptr;
    SpinText* spaceField = nullptr;
    SpinText* countField = nullptr;
    wxPanel* boxPanel = nullptr;
    wxPanel* notePanel = nullptr;

    wxDECLARE_CLASS(wxAlign);
    wxDECLARE_EVENT_TABLE();
};

// The main window's palette command for row 3126.
wxAlign* BuildAlignPalette(wxWindow* mainWindow, CProstredi* controller, int dockState);

// The controller's refresh: the open palette learns the current
// imposition's align mode; false when it is not open.
bool UpdateAlignPalette(CProstredi& controller);

// Enters the palette's drawn button pictures ("IDB_ALIGNLEFT" ... with their
// "D", "DIS", "H" and "F" forms).
void RegisterAlignPictures();
