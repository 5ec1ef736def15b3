/*
 * Shows a small wait dialog centred on the screen, either a captioned text or a borderless
 * picture. Both constructors fit the dialog to its sizer and enter it in the window registry;
 * Dismiss or the destructor takes it out again. The text can be changed while the dialog is open,
 * and the two methods for that differ in when they resize it. Without a text control they do
 * nothing.
 */
#include "wxMoment.h"

#include "DisplayScale.h"
#include "GtkScreen.h"
#include "PredvolbyData.h"
#include "WindowRegistry.h"

#include <wx/dcclient.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

wxMoment::wxMoment(wxWindow* parent, const wxString& message, const wxString& title)
    : wxDialog(parent, WindowId, title, wxDefaultPosition, wxDefaultSize, wxCAPTION, wxS("dialog"))
{
    // Set before the text control is created, because a wxWidgets child takes over its parent's
    // font at creation.
    ApplyFont();
    sizer = new wxBoxSizer(wxVERTICAL);
    text = new wxStaticText(this, wxID_ANY, message, wxDefaultPosition, wxDefaultSize, 0,
                            wxS("staticText"));
    sizer->Add(text, 0, wxALL | wxALIGN_CENTER, Border());
    SetSizer(sizer);
    SetClientSize(sizer->GetMinSize());
    const int minimum = GetHiDpiScaled(MinimumWaitWidth);
    // Short texts would give a very narrow dialog, so the width is raised to the scaled minimum;
    // the height stays as fitted.
    if (GetSize().GetWidth() < minimum)
        SetSize(minimum, GetSize().GetHeight());
    Layout();
    CentreOnScreen(wxBOTH);
    // Worker dialogs hide the wait dialog, often right after it was shown.
    KeepShownFlagTrueToScreen(this);
    RegisterWindow(this);
    registered = true;
}

wxMoment::wxMoment(wxWindow* parent, const wxBitmap& bitmap)
    : wxDialog(parent, WindowId, wxString(), wxDefaultPosition, wxDefaultSize, wxBORDER_NONE,
               wxS("dialog"))
{
    ApplyFont();
    sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticBitmap(this, wxID_ANY, bitmap, wxDefaultPosition, wxDefaultSize, 0,
                                  wxS("staticBitmap")),
               0, 0, 0);
    SetSizer(sizer);
    SetClientSize(sizer->GetMinSize());
    Layout();
    CentreOnScreen(wxBOTH);
    RegisterWindow(this);
    registered = true;
}

wxMoment::~wxMoment()
{
    // Dismiss clears the flag, so a dismissed dialog is not unregistered a second time here.
    if (registered)
        UnregisterWindow(this);
}

void wxMoment::ApplyFont()
{
    wxFont font = GetFont();
    font.SetPointSize(FontSize.load());
    SetFont(font);
}

int wxMoment::Border() const
{
    return GetHiDpiScaled(BorderPixels);
}

wxString wxMoment::GetMessage() const
{
    return text ? text->GetLabel() : wxString();
}

void wxMoment::SetMessage(const wxString& message)
{
    if (!text || text->GetLabel() == message)
        return;
    text->SetLabel(message);
    // Drops any earlier minimum size, which could otherwise keep the dialog from shrinking to a
    // shorter text.
    SetMinSize(wxDefaultSize);
    SetClientSize(sizer->GetMinSize());
    Layout();
    CentreOnScreen(wxBOTH);
}

// Resizes only when the text no longer fits, so the dialog does not jump at each change. With a
// border of 10, a text 300 wide needs 320: a client width of 350 stays, one of 310 is refitted and
// centred again.
void wxMoment::UpdateMessage(const wxString& message)
{
    if (!text)
        return;
    text->SetLabel(message);
    wxClientDC dc(this);
    dc.SetFont(text->GetFont());
    const int needed = dc.GetTextExtent(message).GetWidth() + 2 * Border();
    if (GetClientSize().GetWidth() < needed)
    {
        SetMinSize(wxDefaultSize);
        SetClientSize(sizer->GetMinSize());
        Layout();
        CentreOnScreen(wxBOTH);
    }
    else
        Layout();
}

// Leaves the registry at once, because Destroy may delete the dialog only later and a lookup must
// not find it in between.
void wxMoment::Dismiss()
{
    if (registered)
    {
        UnregisterWindow(this);
        registered = false;
    }
    Hide();
    Destroy();
}
