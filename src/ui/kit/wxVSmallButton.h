#pragma once

#include <wx/control.h>

class wxDC;

// A push button exactly as large as its label plus a padding, for the tight
// rows of the palettes where the toolkit's button keeps a larger minimum
// size. Paints the native push-button face itself and sends the toolkit's
// button event on a click, or on Space or Enter. Registered under its id for
// its whole life.
class wxVSmallButton : public wxControl
{
public:
    wxVSmallButton() = default;
    wxVSmallButton(wxWindow* parent, int id, const wxString& label,
                   const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize);
    ~wxVSmallButton() override;

    void SetLabel(const wxString& label) override;
    wxString GetLabel() const override { return m_label; }
    // Horizontal room added to the label's width.
    void SetPadding(int px);
    int GetPadding() const { return m_padding; }

    // The native renderer's flags for the face in the current state:
    // disabled, pressed or else hovered, and drawn as the default button
    // while focused.
    int GetRendererFlags() const;
    // Paints the face and the label over the whole client area.
    void Draw(wxDC& dc);

    bool IsPressed() const { return m_pressed; }
    bool IsHovered() const { return m_hovered; }
    bool HasFocusLook() const { return m_focused; }

protected:
    wxSize DoGetBestSize() const override;

private:
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnKeyUp(wxKeyEvent& event);
    void OnFocus(wxFocusEvent& event);
    void OnKillFocus(wxFocusEvent& event);
    void OnEnter(wxMouseEvent& event);
    void OnLeave(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void SendClick();

    wxString m_label;
    int m_padding = 0;
    bool m_pressed = false;
    bool m_hovered = false;
    bool m_focused = false;

    wxDECLARE_DYNAMIC_CLASS(wxVSmallButton);
};
