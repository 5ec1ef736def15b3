/*
 * Steers focus and values of a radio button by its group and its lock. Both focus methods ask
 * SelectedOtherMember for a member to pass the focus to.
 */
#include "wxYRadioButton.h"

#include <algorithm>

wxYRadioButton::wxYRadioButton(wxWindow* parent, wxWindowID id, const wxString& label,
                               const wxPoint&, const wxSize&, long style)
    : wxVRadioButton(parent, id, label, wxDefaultPosition, wxDefaultSize, style, true)
{
}

void wxYRadioButton::AddGroupMember(wxControl* control)
{
    if (std::find(group.begin(), group.end(), control) == group.end())
        group.push_back(control);
}

wxWindow* wxYRadioButton::SelectedOtherMember() const
{
    const wxWindow* focused = wxWindow::FindFocus();
    for (wxControl* member : group)
    {
        // Members may be any control; those that are not radio buttons are passed over.
        const auto* radio = dynamic_cast<const wxRadioButton*>(member);
        if (radio && radio->GetValue() && member != focused)
            return member;
    }
    return nullptr;
}

void wxYRadioButton::SetFocus()
{
    if (GetValue() || !locked)
    {
        wxVRadioButton::SetFocus();
        return;
    }
    // With no such member the focus stays where it is.
    if (wxWindow* other = SelectedOtherMember())
        other->SetFocus();
}

void wxYRadioButton::SetFocusFromKbd()
{
    // Unlike SetFocus this ignores the lock, and without another chosen member the button takes
    // the focus itself.
    if (wxWindow* other = SelectedOtherMember())
        other->SetFocus();
    else
        wxVRadioButton::SetFocus();
}

void wxYRadioButton::SetValue(bool value)
{
    if (!locked)
        wxVRadioButton::SetValue(value);
}
