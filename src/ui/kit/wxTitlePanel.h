#pragma once
// The title bar of a palette's content panel: a painted strip in the caption
// colours with the palette's title; its buttons are its children. It never
// takes the keyboard focus.

#include <wx/panel.h>

class wxTitlePanel : public wxPanel
{
public:
    wxTitlePanel() = default;
    explicit wxTitlePanel(wxWindow* parent);

    bool AcceptsFocus() const override { return false; }
    bool AcceptsFocusFromKeyboard() const override { return false; }

    // The caption colours of the state: the bar's fill and its text.
    static wxColour CaptionColour(bool active);
    static wxColour CaptionTextColour(bool active);

    void SetActive(bool on);
    bool IsActive() const { return active; }

    wxString title;
    int textFlags = 0;
    int textHeight = 0;
    bool active = false;
    // Where the text starts: the spacer width before the text area.
    int textInset = 0;

private:
    void OnPaint(wxPaintEvent& event);

    wxDECLARE_DYNAMIC_CLASS_NO_COPY(wxTitlePanel);
};
