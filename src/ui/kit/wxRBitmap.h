#pragma once

#include <wx/bitmap.h>
#include <wx/cursor.h>
#include <wx/icon.h>

// Pictures by resource name at the size that suits the display. Above a
// display scale of 1.6 (GetDisplayScale, kept for the process) a picture
// uses its own double-size artwork when it has one and is otherwise doubled
// pixel by pixel; at 1.6 and below the double-size artwork is never asked
// for. A missing name leaves the bitmap invalid; nothing is logged.
class wxRBitmap : public wxBitmap
{
public:
    // Tells the icon constructor apart: an icon is loaded at 16 × 15 pixels
    // (32 × 30 for its double-size artwork).
    struct IconResource
    {
    };

    wxRBitmap() = default;
    // The bitmap resource of the name.
    explicit wxRBitmap(const wxString& name);
    // The icon resource of the name.
    wxRBitmap(const wxString& name, IconResource);
    // A copy of the icon's picture, doubled for the display when asked.
    wxRBitmap(const wxIcon& icon, bool scale);

    // Loads the bitmap resource of the name into this bitmap; false when
    // there is none. The type is kept for the callers' sake; every resource
    // is a picture of the registry.
    bool LoadResource(const wxString& name, wxBitmapType type = wxBITMAP_TYPE_BMP_RESOURCE);
};

// Replaces a valid bitmap by one of twice its width and height, each pixel a
// 2 × 2 block, when the display scale is above 1.6.
void ScaleBitmapForDisplay(wxBitmap& bitmap);
// The bitmap doubled as above, or a plain copy.
wxBitmap ScaledBitmapCopy(const wxBitmap& source);
// The cursor of the name, its double-size artwork above a display scale of
// 1.6 when it has one; invalid when the name is unknown.
void LoadScaledCursor(wxCursor& out, const wxString& name);
