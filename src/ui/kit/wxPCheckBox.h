#pragma once

#include "ControlWrappers.h"
#include "PrvekPalety.h"

// A palette check box whose element flags follow its state, so that the
// items that depend on it show or hide with it.
class wxPCheckBox : public wxVCheckBox, public PrvekPalety
{
public:
    wxPCheckBox(wxWindow* parent, wxWindowID id, const wxString& label, long style = 0);

    void SetValue(bool state) override;
    // 0 unchecked, 1 checked, 2 undetermined (unchecked for a two-state box).
    void SetThreeStateValue(wxCheckBoxState state);
    // The tooltip and, while there is a help provider, the help text.
    virtual void SetTip(const wxString& text);

private:
    void ReadValue();
    void OnCheckBox(wxCommandEvent& event);
    void OnUpdateUI(wxUpdateUIEvent& event);
};
