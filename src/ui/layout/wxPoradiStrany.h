#pragma once
// The page order panel (7367) at the head of the info bar's second page:
// the page assigned to the selected positions (with the letter of its input
// file when the job has several), typed to assign another, and for
// booklets whether it counts from the beginning or the end. It only shows
// and reports: the controller writes the values in and applies what is
// typed (an entry of kind 9) or chosen (commands 6736 and 6737). GUI thread
// only.

#include <wx/panel.h>

class SpinText;
class wxRBPanel;
class wxXRadioButton;

class wxPoradiStrany : public wxPanel
{
public:
    explicit wxPoradiStrany(wxWindow* parent);
    ~wxPoradiStrany() override;

    // group and page as the imposition reports them (0-based page, -1
    // where the selected sides differ).
    void UpdatePage(int group, int page, bool needLetter, bool booklet, bool assigned);
    // uniform false: the selected sides differ, no radio button is chosen.
    void UpdateFromEnd(bool fromEnd, bool booklet, bool uniform);

    void OnRadioButton(wxCommandEvent& event);
    void OnPageEntered(wxCommandEvent& event);
    void OnSelectDirection(wxCommandEvent& event);

    SpinText* GetPageField() const { return pageField; }
    wxRBPanel* GetRadioPanel() const { return radioPanel; }
    wxXRadioButton* GetFromBegin() const { return fromBegin; }
    wxXRadioButton* GetFromEnd() const { return fromEnd; }
    int GetGroup() const { return group; }
    int GetPage() const { return page; }
    bool HasValue() const { return hasValue; }

private:
    int group = -1;
    int page = 0;
    bool hasValue = false;
    SpinText* pageField = nullptr;
    wxXRadioButton* fromBegin = nullptr;
    wxXRadioButton* fromEnd = nullptr;
    wxRBPanel* radioPanel = nullptr;
    // Holds the group's choice when neither direction is chosen (GTK cannot
    // clear a radio button).
    wxXRadioButton* noDirection = nullptr;

    wxDECLARE_EVENT_TABLE();
};
