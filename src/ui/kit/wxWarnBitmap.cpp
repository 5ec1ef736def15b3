#include "wxWarnBitmap.h"

#include "WindowRegistry.h"
#include "wxVHelpProv.h"

wxWarnBitmap::wxWarnBitmap(wxWindow* parent, wxWindowID id, const wxBitmap& bitmap)
    : wxStaticBitmap(parent, id, bitmap, wxDefaultPosition, wxDefaultSize, 0, wxS("staticBitmap"))
{
    SetMinSize(bitmap.IsOk() ? bitmap.GetSize() : wxSize(0, 0));
    RegisterWindow(this);
    Bind(wxEVT_LEFT_DOWN, &wxWarnBitmap::OnLeftDown, this);
}

wxWarnBitmap::~wxWarnBitmap()
{
    if (GetId() > 0)
        UnregisterWindow(this);
}

void wxWarnBitmap::SetTip(const wxString& text)
{
    SetToolTip(text);
    if (wxHelpProvider* provider = wxHelpProvider::Get())
        provider->AddHelp(this, text);
}

// Not passed on: the click belongs to the picture alone.
void wxWarnBitmap::OnLeftDown(wxMouseEvent&)
{
    if (wxWindow::GetCapture() != nullptr)
        return;
    if (wxVHelpProv* provider = GetHelpProv())
        provider->ShowTip(this, GetToolTipText());
}
