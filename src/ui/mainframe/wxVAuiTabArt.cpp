#include "wxVAuiTabArt.h"

#include "DisplayScale.h"

#include <wx/bmpbndl.h>
#include <wx/image.h>

namespace
{

// Above this display scale the interface uses double-size artwork.
constexpr double HighDensityScale = 1.6;

// A picture that is already as large as it is to be shown: whatever scale
// the window asks for, the toolkit gets this bitmap as it is. A bundle made
// from a plain bitmap would enlarge it once more on a scaled screen.
class FixedSizeBitmap : public wxBitmapBundleImpl
{
public:
    explicit FixedSizeBitmap(const wxBitmap& bitmap) : bitmap(bitmap) {}
    wxSize GetDefaultSize() const override { return bitmap.GetSize(); }
    wxSize GetPreferredBitmapSizeAtScale(double) const override { return bitmap.GetSize(); }
    wxBitmap GetBitmap(const wxSize&) override { return bitmap; }

private:
    wxBitmap bitmap;
};

wxBitmapBundle Doubled(const wxBitmapBundle& bundle)
{
    // A picture doubled before stays as it is: the toolkit does not always
    // draw its pictures again when the colours change.
    if (!bundle.IsOk() || dynamic_cast<const FixedSizeBitmap*>(bundle.GetImpl()))
        return bundle;
    const wxSize size = bundle.GetDefaultSize();
    wxImage image = bundle.GetBitmap(size).ConvertToImage();
    // Nearest neighbours keep the one-pixel strokes of the glyphs sharp.
    image.Rescale(size.x * 2, size.y * 2, wxIMAGE_QUALITY_NEAREST);
    return wxBitmapBundle::FromImpl(new FixedSizeBitmap(wxBitmap(image)));
}

} // namespace

wxVAuiTabArt::wxVAuiTabArt()
{
    doubled = CachedDisplayScale() > HighDensityScale;
    if (doubled)
        DoubleButtonBitmaps();
}

wxAuiTabArt* wxVAuiTabArt::Clone()
{
    // The generic art's own copy would be a generic art with the pictures
    // of the toolkit's size.
    return new wxVAuiTabArt(*this);
}

void wxVAuiTabArt::UpdateColoursFromSystem()
{
    wxAuiGenericTabArt::UpdateColoursFromSystem();
    if (doubled)
        DoubleButtonBitmaps();
}

void wxVAuiTabArt::DoubleButtonBitmaps()
{
    for (wxBitmapBundle* bundle : {&m_activeCloseBmp, &m_disabledCloseBmp, &m_activeLeftBmp, &m_disabledLeftBmp,
                                   &m_activeRightBmp, &m_disabledRightBmp, &m_activeWindowListBmp,
                                   &m_disabledWindowListBmp})
        *bundle = Doubled(*bundle);
}
