#pragma once
// The bleed limit dialog of the job (command 3773): whether the automatic
// bleeds of the job's pages stop at a distance, and which. The dialog only
// asks; RunLimitBleedDialog stores the answer in the job. It has no Cancel
// button: Escape and the close box end it with 5101. GUI thread only.

#include <wx/dialog.h>

class CProstredi;
class SpinText;
class wxCheckBox;

class wxPredvMont : public wxDialog
{
public:
    wxPredvMont(wxWindow* parent, CProstredi* controller, bool limit, double distance);

    bool IsLimitChecked() const;
    double GetDistance() const;
    wxCheckBox* GetLimitBox() const { return limitBox; }
    SpinText* GetDistanceField() const { return distanceField; }

    // Centres the dialog on the point and keeps it inside the work area of
    // the display there.
    void PlaceAt(const wxPoint& point);

    void OnOk(wxCommandEvent& event);
    void OnCharHook(wxKeyEvent& event);
    void OnClose(wxCloseEvent& event);

private:
    wxCheckBox* limitBox = nullptr;
    SpinText* distanceField = nullptr;
    CProstredi* controller;

    wxDECLARE_EVENT_TABLE();
};

// Command 3773 switched on: runs the dialog at the pointer inside a busy
// section (nothing when the busy state refuses) and, on OK, writes the
// limit and, when it is on, the distance into the job. True after OK.
bool RunLimitBleedDialog(wxWindow& parent, CProstredi& controller);
