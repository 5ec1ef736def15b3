#pragma once
// The one-mark details palette (window 7821, "marksdetone"): the group box
// of one kind of printer's mark, floating where the request placed it, and
// gone as soon as the operator works in another window of the program. The
// box is always shown unlocked: its lock button is hidden and the refresh
// leaves its lock alone. GUI thread only.

#include <functional>
#include "wxFrPanel.h"

class wxGPanel;

class wxOneMarkDet : public wxFrPanel
{
public:
    static constexpr int WindowId = 7821;
    // Whether the program holds the activation: the toolkit's answer
    // unless replaced (tests, whose display has no window manager).
    static std::function<bool()> programActive;

    // markId: a marks command id 3821 to 3832, or 7050 for the common
    // sizes; any other id gives a palette without a box. The box is built
    // and unlocked; ShowAt and FitToContent follow the controller's
    // refresh of its controls.
    wxOneMarkDet(wxWindow* parent, const wxString& title, const wxString& paletteName, CProstredi* controller,
                 int markId);

    // Shows the palette at the place's position.
    void ShowAt(const wxRect& place);
    // Sizes the palette to its content, thaws it and gives it the focus.
    void FitToContent();

    void OnActivate(wxActivateEvent& event) override;
    void OnUpdateUI(wxUpdateUIEvent& event) override;
    // A dialog or pop-up window lies somewhere below the palette.
    bool HasTopLevelChild() const;

    wxGPanel* GetGroupBox() const { return groupBox; }
    bool IsClosePending() const { return closePending; }
    // The activation override acts only while set.
    bool activationHandling = true;

private:
    bool closePending = false;
    wxGPanel* groupBox = nullptr;
};

// The group box (its window id) of a marks command id; 0 for none.
int OneMarkGroupId(int markId);
