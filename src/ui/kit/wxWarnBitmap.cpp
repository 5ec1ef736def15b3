/*
 * Makes the small warning picture and runs the control that carries it. SetTip stores one text as
 * both tooltip and help text, and a left click reads the tooltip back and has the help provider
 * show it.
 */
#include "wxWarnBitmap.h"

#include "WindowRegistry.h"
#include "wxRBitmap.h"
#include "wxVHelpProv.h"

wxBitmap SmallWarningPicture()
{
    wxRBitmap bitmap(wxS("WARNING"), wxRBitmap::IconResource());
    if (bitmap.IsOk() && bitmap.GetSize() != wxSize(12, 12))
    {
        wxImage image = bitmap.ConvertToImage();
        image.Rescale(12, 12, wxIMAGE_QUALITY_HIGH);
        bitmap = wxRBitmap();
        static_cast<wxBitmap&>(bitmap) = wxBitmap(image);
    }
    wxBitmap scaled = bitmap;
    ScaleBitmapForDisplay(scaled);
    return scaled;
}

wxWarnBitmap::wxWarnBitmap(wxWindow* parent, wxWindowID id, const wxBitmap& bitmap)
    : wxStaticBitmap(parent, id, bitmap, wxDefaultPosition, wxDefaultSize, 0, wxS("staticBitmap"))
{
    // An invalid bitmap gives a minimum of 0 x 0, so the control then claims no room in a sizer.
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
    // While a window holds the mouse capture, during a drag say, the click opens no tip.
    if (wxWindow::GetCapture() != nullptr)
        return;
    if (wxVHelpProv* provider = GetHelpProv())
        provider->ShowTip(this, GetToolTipText());
}
