/*
 * Paints a native push-button face and turns mouse and key input into button events. The input
 * handlers keep the pressed, hovered and focused flags and ask for a repaint; Draw then reads the
 * flags through GetRendererFlags. A click is sent on release, not on press, and only if the press
 * is still pending. The label and padding set the best size, which the toolkit caches until it is
 * invalidated.
 */
#include "wxVSmallButton.h"

#include "DisplayScale.h"
#include "WindowRegistry.h"

#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/renderer.h>
#include <wx/settings.h>
#include <wx/validate.h>

wxIMPLEMENT_DYNAMIC_CLASS(wxVSmallButton, wxControl);

wxVSmallButton::wxVSmallButton(wxWindow* parent, int id, const wxString& label,
                               const wxPoint& pos, const wxSize& size)
    : m_label(label), m_padding(ScaleForFont(6, 0.8f))
{
    // The background style must be set before the window exists.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // The base was default-constructed, so the window comes into being only here; the label and
    // padding are already set by then.
    Create(parent, id, pos, size, wxBORDER_NONE, wxDefaultValidator, wxS("control"));
    Bind(wxEVT_PAINT, &wxVSmallButton::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &wxVSmallButton::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &wxVSmallButton::OnLeftUp, this);
    Bind(wxEVT_KEY_DOWN, &wxVSmallButton::OnKeyDown, this);
    Bind(wxEVT_KEY_UP, &wxVSmallButton::OnKeyUp, this);
    Bind(wxEVT_SET_FOCUS, &wxVSmallButton::OnFocus, this);
    Bind(wxEVT_KILL_FOCUS, &wxVSmallButton::OnKillFocus, this);
    Bind(wxEVT_ENTER_WINDOW, &wxVSmallButton::OnEnter, this);
    Bind(wxEVT_LEAVE_WINDOW, &wxVSmallButton::OnLeave, this);
    // The toolkit expects a window that captures the mouse to handle losing it.
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &wxVSmallButton::OnCaptureLost, this);
    // Automatic ids are negative, so a button made with wxID_ANY is not registered; the destructor
    // makes the same test.
    if (id > 0)
        RegisterWindow(this);
    if (size == wxDefaultSize)
        SetInitialSize(size);
}

wxVSmallButton::~wxVSmallButton()
{
    if (GetId() > 0)
        UnregisterWindow(this);
}

void wxVSmallButton::SetLabel(const wxString& label)
{
    if (label == m_label)
        return;
    m_label = label;
    // Without this the next layout would reuse the old label's width.
    InvalidateBestSize();
    Refresh();
}

void wxVSmallButton::SetPadding(int px)
{
    // No repaint is needed: Draw centres the label and never reads the padding.
    m_padding = px;
    // InvalidateBestSize reaches the parents too, and stops at a top-level
    // window.
    InvalidateBestSize();
}

// The padding is the total for both sides: a label 40 wide with padding 10 gives 50, which leaves
// 5 on each side.
wxSize wxVSmallButton::DoGetBestSize() const
{
    wxClientDC dc(const_cast<wxVSmallButton*>(this));
    dc.SetFont(GetFont());
    const wxSize text = dc.GetTextExtent(m_label);
    return wxSize(m_padding + text.x, text.y + ScaleForFont(2, 0.7f));
}

int wxVSmallButton::GetRendererFlags() const
{
    int flags = 0;
    if (!IsEnabled())
        flags |= wxCONTROL_DISABLED;
    // Pressed hides hovered, while disabled and focused combine with either.
    if (m_pressed)
        flags |= wxCONTROL_PRESSED;
    else if (m_hovered)
        flags |= wxCONTROL_CURRENT;
    if (m_focused)
        flags |= wxCONTROL_ISDEFAULT;
    return flags;
}

void wxVSmallButton::Draw(wxDC& dc)
{
    const wxRect client(GetClientSize());
    // With the paint background style the toolkit does not erase first, so whatever the face
    // leaves uncovered must be filled here.
    dc.SetBrush(wxBrush(GetBackgroundColour()));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(client);

    // One pixel more on every side keeps the theme's outer shadow and
    // margin out of the small face.
    wxRect face = client;
    // A 50 by 20 client area gives a 52 by 22 face starting at (-1, -1), with the same centre.
    face.Inflate(1);
    wxRendererNative::Get().DrawPushButton(this, dc, face, GetRendererFlags());

    dc.SetFont(GetFont());
    dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT));
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    const wxSize text = dc.GetTextExtent(m_label);
    dc.DrawText(m_label, face.x + (face.width - text.x) / 2, face.y + (face.height - text.y) / 2);
}

void wxVSmallButton::OnPaint(wxPaintEvent&)
{
    // This DC relies on the background style set in the constructor.
    wxAutoBufferedPaintDC dc(this);
    Draw(dc);
}

void wxVSmallButton::SendClick()
{
    wxCommandEvent click(wxEVT_BUTTON, GetId());
    click.SetEventObject(this);
    // The handlers run before this returns.
    GetEventHandler()->ProcessEvent(click);
}

void wxVSmallButton::OnLeftDown(wxMouseEvent& event)
{
    m_pressed = true;
    // The capture brings the release here even when the pointer has left the button; capturing
    // twice is an error, hence the test.
    if (!HasCapture())
        CaptureMouse();
    Refresh();
    event.Skip();
}

void wxVSmallButton::OnLeftUp(wxMouseEvent& event)
{
    // Let go before the click is sent, so that a handler opening a dialog does not run with the
    // mouse still held.
    if (HasCapture())
        ReleaseMouse();
    const bool click = m_pressed && wxRect(GetClientSize()).Contains(event.GetPosition());
    if (click)
        SendClick();
    m_pressed = false;
    Refresh();
    event.Skip();
}

void wxVSmallButton::OnKeyDown(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    if (key != WXK_SPACE && key != WXK_RETURN)
    {
        // Other keys go on to the toolkit, which keeps Tab navigation working.
        event.Skip();
        return;
    }
    m_pressed = true;
    Refresh();
}

void wxVSmallButton::OnKeyUp(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    // A key pressed elsewhere and released here is no click, because m_pressed was never set.
    if ((key != WXK_SPACE && key != WXK_RETURN) || !m_pressed)
    {
        event.Skip();
        return;
    }
    // Cleared before the click, so the handlers already find the button released.
    m_pressed = false;
    Refresh();
    SendClick();
}

void wxVSmallButton::OnFocus(wxFocusEvent& event)
{
    m_focused = true;
    Refresh();
    event.Skip();
}

void wxVSmallButton::OnKillFocus(wxFocusEvent& event)
{
    m_focused = false;
    Refresh();
    event.Skip();
}

void wxVSmallButton::OnEnter(wxMouseEvent& event)
{
    m_hovered = true;
    Refresh();
    event.Skip();
}

void wxVSmallButton::OnLeave(wxMouseEvent& event)
{
    m_hovered = false;
    Refresh();
    event.Skip();
}

void wxVSmallButton::OnCaptureLost(wxMouseCaptureLostEvent&)
{
    // The toolkit took the mouse away: the press cannot end in a click.
    m_pressed = false;
    Refresh();
}
