#pragma once
// The dialog in which a mark's colour is chosen: a process colour by its C,
// M, Y and K percentages, or a spot colour of the job's colour list with a
// density. New spot colours, and new values of a spot colour the operator
// defined, go into the job's colour list at once, also when the dialog is
// then cancelled; the caller's colour changes only on OK. GUI thread only.

#include "Barva.h"

#include <wx/cshelp.h>
#include <wx/dialog.h>

class Barvy;
class SpinText;
class wxButton;
class wxChoice;
class wxPanel;
class wxVCheckBox;
class wxVTextCtrl;
class wxYRadioButton;

class wxCMYKColorSelect : public wxDialog
{
public:
    wxCMYKColorSelect(wxWindow* parent, const wxString& title, Barva* colour, Barvy* colours,
                      const wxPoint& position);

    // Runs through the kit's modal runner: 5100 with the result in the
    // caller's colour, 5101 with the caller's colour unchanged.
    int ShowModal() override;

    // Saves the typed spot colour definition; false, after telling the
    // user, for an empty name or (mustBeNew) a reserved or listed one.
    bool SaveSpotDefinition(bool mustBeNew);
    void FillSpotList();
    void LoadSelectedSpot();
    // The C, M, Y, K fields into the edited colour, in the states that
    // define a colour by them.
    void TakeCmykFields();

    void OnOk(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    void OnSave(wxCommandEvent& event);
    void OnNewSpot(wxCommandEvent& event);
    void OnModifySpot(wxCommandEvent& event);
    void OnSpotChosen(wxCommandEvent& event);
    void OnModeChange(wxCommandEvent& event);
    void OnValueChanged(wxCommandEvent& event);
    void OnUpdateUI(wxUpdateUIEvent& event);
    void OnCharHook(wxKeyEvent& event);
    void OnHelp(wxHelpEvent& event);

    const Barva& GetEditedColour() const { return edited; }
    // Whether the job's colour list gained or changed an entry.
    bool HasChangedColourList() const { return listChanged; }

private:
    void Build();
    void ShowCmyk(const Barva& colour);
    void ShowMessage(const char* key);
    void End(int code);

    Barva edited;
    Barva* target;
    Barvy* colours;
    bool listChanged = false;
    bool running = false;

    SpinText* cmyk[4] = {nullptr, nullptr, nullptr, nullptr};
    SpinText* density = nullptr;
    wxYRadioButton* useCmyk = nullptr;
    wxYRadioButton* useSpot = nullptr;
    wxChoice* spots = nullptr;
    wxVCheckBox* newSpot = nullptr;
    wxVCheckBox* modifySpot = nullptr;
    wxVTextCtrl* name = nullptr;
    wxButton* save = nullptr;
    wxPanel* swatch = nullptr;

    wxDECLARE_EVENT_TABLE();
};

// The dialog of the marks' colour commands: runs it over the job's colour
// list at the pointer; true for OK with the result in colour. listChanged,
// when given, tells whether the job's colour list changed.
bool ChooseMarkColour(wxWindow* parent, const wxString& title, Barva& colour, Barvy& colours,
                      bool* listChanged = nullptr);
// Hands the dialog to the marks' colour commands.
void InstallMarkColourDialog();
