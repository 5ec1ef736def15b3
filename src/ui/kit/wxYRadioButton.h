#pragma once

#include "ControlWrappers.h"

#include <vector>

// A registered radio button that hands the keyboard focus to the chosen
// member of its group, so that Tab enters a group at its choice, and that
// can be locked: a locked button ignores values until its owner unlocks the
// whole group.
class wxYRadioButton : public wxVRadioButton
{
public:
    wxYRadioButton(wxWindow* parent, wxWindowID id, const wxString& label,
                   const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                   long style = 0);

    // The other members of the group (not owned); a member given twice is
    // kept once.
    void AddGroupMember(wxControl* control);
    void SetLocked(bool lock) { locked = lock; }
    bool IsLocked() const { return locked; }

    void SetFocus() override;
    void SetFocusFromKbd() override;
    void SetValue(bool value) override;

private:
    // The first other member that is on and has not got the focus.
    wxWindow* SelectedOtherMember() const;

    std::vector<wxControl*> group;
    bool locked = false;
};
