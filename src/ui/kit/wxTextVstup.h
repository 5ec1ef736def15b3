#pragma once

#include "ControlWrappers.h"

#include <wx/gdicmn.h>

// A short-lived single-line field laid over something the user renames or
// types a value for in place: a page label, a number on a ruler, the name of
// an imposition tab. It opens with its whole text selected, hands the text
// to its owner once (wxEVT_INPLACE_EDIT_DONE with a DataVstup of the text
// and the three values given here), and then closes itself.
//
// Tab, Enter and the focus loss close the box and hand the text over;
// Escape closes it and hands nothing over. Being a wrapper text field, what
// is typed into it never fires a keyboard shortcut.
//
// The box removes itself after the current event, never inside its own key
// or focus handler, and gives up its register entry at once, so that its
// owner may open the next box under the same id straight away. An owner that
// removes the box itself after the hand-over does so the same way
// (wxApp::ScheduleForDestruction), not from within the hand-over event.
class wxTextVstup : public wxVTextCtrl
{
public:
    static constexpr int GrowingId = 7362;
    static constexpr int RectangleId = 7827;
    // The first value a rectangle box hands back.
    static constexpr int RectangleValueA = 16;

    // The growing box: borderless, as wide as its text needs (never
    // narrower than one digit), centred on centre (parent's client
    // coordinates), growing with the text as the user types.
    wxTextVstup(wxWindow* parent, wxPoint centre, const wxString& text, int valueA, int valueB,
                bool flagC, wxSize size);
    // The box covering a rectangle of the parent (moved inside it).
    wxTextVstup(wxWindow* parent, const wxRect& rect, const wxString& text, int valueB);

    // Hands the text over unless that happened already. The main window's
    // command dispatcher calls it on the focused box before a command runs.
    void Commit();

private:
    void OnClose(wxCloseEvent& event);
    void OnKillFocus(wxFocusEvent& event);
    void OnChar(wxKeyEvent& event);
    void OnText(wxCommandEvent& event);

    void BindEvents();
    void FitBox(bool centre, bool initial);
    void FitRectangle();
    void FitGrowing(bool centre, bool initial);
    int MeasureText(const wxString& text) const;
    void RemoveLater();

    int m_valueA = 0;
    int m_valueB = 0;
    // Text length the minimum width was last measured for; -1 before the
    // first measurement.
    int m_measuredLength = -1;
    int m_minWidth = 0;
    bool m_autoSize = false;
    wxPoint m_centre;
    bool m_flagC = false;
    // Set once the text has been handed over, or the edit was cancelled:
    // nothing is handed over after it.
    bool m_committed = false;

    wxDECLARE_CLASS(wxTextVstup);
};
