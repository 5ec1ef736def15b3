/*
 * Keeps the value and enabled flags in step with a check box. Value is written when code sets the
 * box or the user clicks it, and each UI update reads both afresh from the window.
 */
#include "wxPCheckBox.h"

#include <wx/cshelp.h>
#include <wx/toplevel.h>

wxPCheckBox::wxPCheckBox(wxWindow* parent, wxWindowID id, const wxString& label, long style)
    : wxVCheckBox(parent, id, label, wxDefaultPosition, wxDefaultSize, style, true)
{
    Bind(wxEVT_CHECKBOX, &wxPCheckBox::OnCheckBox, this);
    Bind(wxEVT_UPDATE_UI, &wxPCheckBox::OnUpdateUI, this);
}

void wxPCheckBox::SetValue(bool state)
{
    value = state;
    wxVCheckBox::SetValue(state);
}

void wxPCheckBox::SetThreeStateValue(wxCheckBoxState state)
{
    // The toolkit asserts when a two-state box is set undetermined, so the state is lowered first.
    if (state == wxCHK_UNDETERMINED && !Is3State())
        state = wxCHK_UNCHECKED;
    Set3StateValue(state);
    ReadValue();
}

void wxPCheckBox::SetTip(const wxString& text)
{
    SetToolTip(text);
    if (wxHelpProvider* provider = wxHelpProvider::Get())
        provider->AddHelp(this, text);
}

// An undetermined box counts as checked only where the dependent items show
// for a checked box.
void wxPCheckBox::ReadValue()
{
    const wxCheckBoxState state = Get3StateValue();
    value = state == wxCHK_CHECKED || (state == wxCHK_UNDETERMINED && showValue);
}

void wxPCheckBox::OnCheckBox(wxCommandEvent& event)
{
    value = event.IsChecked();
    event.Skip();
}

void wxPCheckBox::OnUpdateUI(wxUpdateUIEvent& event)
{
    ReadValue();
    // The box counts as enabled only if it and its parents are; the walk ends at the top-level
    // window, so a disabled owner of the dialog has no effect.
    bool on = IsThisEnabled();
    for (wxWindow* w = GetParent(); on && w; w = w->GetParent())
    {
        on = w->IsThisEnabled();
        if (w->IsTopLevel())
            break;
    }
    enabled = on;
    event.Skip();
}
