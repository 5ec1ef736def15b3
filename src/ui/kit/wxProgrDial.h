#pragma once

#include <wx/dialog.h>

class wxButton;
class wxGauge;
class wxStaticText;

// The progress dialog of a series of engine commands: a text line, a gauge
// from 0 to 1000 and a Cancel button. It only shows what it is given and
// records whether the user asked to stop; whoever opened it disables the
// other windows, moves it on with UpdateProgress, stops the work when asked
// to and destroys it. Shown without a modal loop. GUI thread only.
class wxProgrDial : public wxDialog
{
public:
    // Parent: the main window, when there is one.
    wxProgrDial();
    explicit wxProgrDial(wxWindow* parent);

    // Moves the gauge to value when it shows another one and shows text
    // unless it is empty or already shown. False once the user has asked to
    // stop, true otherwise.
    bool UpdateProgress(int value, const wxString& text);

    int GetValue() const;
    int GetRange() const;
    wxString GetStepText() const;
    bool IsCancelled() const { return m_cancelled; }
    wxButton* GetCancelButton() const { return m_cancel; }

private:
    void Build();

    wxStaticText* m_text = nullptr;
    wxGauge* m_gauge = nullptr;
    wxButton* m_cancel = nullptr;
    // Set by Cancel or by a request to close, and never cleared: the work
    // ends and the dialog with it.
    bool m_cancelled = false;
};

// UpdateProgress of the open dialog; true when none is open (nobody asked to
// stop).
bool UpdateProgress(int value, const wxString& text);
