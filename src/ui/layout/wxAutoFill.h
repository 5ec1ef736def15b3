#pragma once
// The auto-fill palette (window 3611, "autofill"): switches the filling of
// pages across the impositions of the job, limits the sheets of the current
// imposition, shows its fill figures from the last layout pass and steps to
// the previous or next imposition. Its settings travel as commands to the
// main window; every figure is read again on each UpdateContent. GUI
// thread only.

#include "wxFrPanel.h"
#include "wxWrapText.h"

class CProstredi;
class SpinText;
class wxButton;
class wxCheckBox;
class wxSizer;
class wxStaticText;

class wxAutoFill : public wxFrPanel
{
public:
    // dockState 7 puts the palette in the left column.
    wxAutoFill(wxWindow* parent, const wxString& title, const wxString& paletteName, int dockState,
               CProstredi* controller);

    void UpdateContent(bool first, bool second) override;

    void OnPrevious(wxCommandEvent& event);
    void OnNext(wxCommandEvent& event);

    wxStaticText* GetNameLabel() const { return nameLabel; }
    wxStaticText* GetUniqueValue() const { return uniqueValue; }
    wxStaticText* GetFullValue() const { return fullValue; }
    wxStaticText* GetLeftValue() const { return leftValue; }
    wxWrapText* GetUniqueCaption() const { return uniqueCaption; }
    wxWindow* GetFullCaption() const { return fullCaption; }
    wxButton* GetPreviousButton() const { return previousButton; }
    wxButton* GetNextButton() const { return nextButton; }

private:
    void BuildContent();
    void StepImposition(bool next);

    CProstredi* controller;
    wxStaticText* nameLabel = nullptr;
    wxStaticText* uniqueValue = nullptr;
    wxStaticText* fullValue = nullptr;
    wxStaticText* leftValue = nullptr;
    SpinText* maximumField = nullptr;
    wxSizer* contentSizer = nullptr;
    wxWrapText* uniqueCaption = nullptr;
    wxWrapText* fullCaption = nullptr;
    wxButton* nextButton = nullptr;
    wxButton* previousButton = nullptr;
    wxCheckBox* maximumCheck = nullptr;

    wxDECLARE_EVENT_TABLE();
};

// The main window's palette command for row 3111.
wxAutoFill* BuildAutoFillPalette(wxWindow* mainWindow, CProstredi* controller, int dockState);

// "-" for a negative value, else the number; the label is set only when its
// text differs. True when it changed.
bool SetNumberText(wxStaticText* label, int value);
