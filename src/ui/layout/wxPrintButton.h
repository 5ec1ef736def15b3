#pragma once
// Two picture buttons of the custom-mark editor that show a property of
// the selected marks. They keep no model: the controller sets them from the
// selection, and the main window answers their clicks, mostly with a menu.
// GUI thread only.

#include "ControlWrappers.h"

#include <wx/string.h>

// The rotate-with-sheet toggle (id 6640): whether the selected marks turn
// when the sheet is turned (not at all, to the right, to the left), drawn
// for a portrait or a landscape sheet, greyed when the marks differ.
class wxRotSheet : public wxVBitmapToggleButton
{
public:
    wxRotSheet(wxWindow* parent, const wxSize& size);

    // mode: 1 the marks do not turn, 2 they differ, anything else they turn
    // (to the left or to the right when exactly one of the two is set).
    // Disabled, only the enabled state changes: the state and the pictures
    // stay for the next enabled call.
    void SetState(bool enabled, int mode, bool portrait, bool left, bool right);
    // Bits: 1 portrait, 2 landscape, 4 turning, 8 the marks differ, 16 to
    // the left, 32 to the right; 0 before the first enabled call.
    int GetState() const { return state; }

    // Tooltip and help text.
    virtual void SetTip(const wxString& text);

    const wxString& GetNormalName() const { return normalName; }
    const wxString& GetPressedName() const { return pressedName; }

private:
    int state = 0;
    wxString normalName;
    wxString pressedName;
};

// The printing button (id 7825): whether the selected marks are printed,
// not printed, placed on a layer, or mixed.
class wxPrintButton : public wxVBitmapButton
{
public:
    explicit wxPrintButton(wxWindow* parent);

    // markFlags: the printing flags of the selected marks ORed together (1
    // printable, 2 not printable, 0x200 on a layer, 0x400 made not
    // printable). The state shown is 1, 2, 0x200 or 0x8000 (mixed); any
    // other value is stored and changes no picture.
    void SetState(int markFlags);
    int GetState() const { return state; }

    const wxString& GetNormalName() const { return normalName; }
    const wxString& GetPressedName() const { return pressedName; }

private:
    int state = 0;
    wxString normalName;
    wxString pressedName;
};
