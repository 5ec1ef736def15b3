/*
 * Finds a picture or cursor by name and fits it to the density of the display: a dense display
 * tries the double-size artwork first and falls back on the ordinary one. The bitmap loaders fill
 * a local picture and assign it after a successful load, so a failed LoadResource leaves the
 * former content in place.
 */
#include "wxRBitmap.h"

#include "DisplayScale.h"
#include "ResourcePictures.h"

#include <wx/image.h>

namespace
{

wxBitmap Doubled(const wxBitmap& source)
{
    // Nearest-neighbour scaling repeats pixels without blending, so a 16 × 15 picture becomes 32 ×
    // 30 with its edges still hard.
    const wxImage image = source.ConvertToImage();
    return wxBitmap(
        image.Scale(image.GetWidth() * 2, image.GetHeight() * 2, wxIMAGE_QUALITY_NEAREST));
}

wxBitmap AtSize(const wxBitmap& source, int width, int height)
{
    // Resampling would soften a picture that already fits, so that one is passed through.
    if (source.GetWidth() == width && source.GetHeight() == height)
        return source;
    const wxImage image = source.ConvertToImage();
    return wxBitmap(image.Scale(width, height, wxIMAGE_QUALITY_HIGH));
}

} // namespace

wxRBitmap::wxRBitmap(const wxString& name)
{
    LoadResource(name);
}

wxRBitmap::wxRBitmap(const wxString& name, IconResource)
{
    wxBitmap picture;
    if (IsHighDensityDisplay() && LoadResourcePicture(name, true, picture))
    {
        // Already at the doubled icon size: ScaleBitmapForDisplay would make it 64 × 60, hence the
        // return.
        wxBitmap::operator=(AtSize(picture, 32, 30));
        return;
    }
    if (LoadResourcePicture(name, false, picture))
    {
        wxBitmap::operator=(AtSize(picture, 16, 15));
        ScaleBitmapForDisplay(*this);
    }
}

wxRBitmap::wxRBitmap(const wxIcon& icon, bool scale)
{
    if (icon.IsOk())
        CopyFromIcon(icon);
    if (scale)
        ScaleBitmapForDisplay(*this);
}

bool wxRBitmap::LoadResource(const wxString& name, wxBitmapType)
{
    wxBitmap picture;
    if (!IsHighDensityDisplay())
    {
        if (!LoadResourcePicture(name, false, picture))
            return false;
        wxBitmap::operator=(picture);
        return true;
    }
    if (LoadResourcePicture(name, true, picture))
    {
        wxBitmap::operator=(picture);
        return true;
    }
    if (!LoadResourcePicture(name, false, picture))
        return false;
    wxBitmap::operator=(picture);
    ScaleBitmapForDisplay(*this);
    return true;
}

void ScaleBitmapForDisplay(wxBitmap& bitmap)
{
    if (IsHighDensityDisplay() && bitmap.IsOk())
        bitmap = Doubled(bitmap);
}

wxBitmap ScaledBitmapCopy(const wxBitmap& source)
{
    if (IsHighDensityDisplay() && source.IsOk())
        return Doubled(source);
    return source;
}

void LoadScaledCursor(wxCursor& out, const wxString& name)
{
    if (IsHighDensityDisplay() && LoadResourceCursor(name, true, out))
        return;
    // The ordinary cursor is not enlarged. A failed load resets out, so the caller does not keep
    // an earlier cursor.
    if (!LoadResourceCursor(name, false, out))
        out = wxCursor();
}
