#include "KeptCellPictures.h"

#include <wx/dcgraph.h>
#include <wx/graphics.h>

#include <cairo.h>

namespace
{

cairo_t* CairoOf(wxDC& dc)
{
    wxGraphicsContext* gc = dc.GetGraphicsContext();
    if (gc == nullptr || gc->GetRenderer() != wxGraphicsRenderer::GetCairoRenderer())
        return nullptr;
    return static_cast<cairo_t*>(gc->GetNativeContext());
}

// At most this many pictures are kept before all are drawn anew: a strip
// shows a few sizes of a few states.
constexpr std::size_t Limit = 512;

} // namespace

void KeptCellPictures::SurfaceRelease::operator()(cairo_surface_t* surface) const
{
    cairo_surface_destroy(surface);
}

KeptCellPictures::KeptCellPictures() = default;
KeptCellPictures::~KeptCellPictures() = default;

void KeptCellPictures::UseLook(std::uint64_t look)
{
    if (look == currentLook)
        return;
    pictures.clear();
    currentLook = look;
}

bool KeptCellPictures::Paint(wxDC& dc, const Key& key, const wxRect& cell, int margin,
                             const wxColour& background, const Painter& painter)
{
    cairo_t* target = CairoOf(dc);
    if (target == nullptr || key.size.x <= 0 || key.size.y <= 0)
        return false;
    const wxGraphicsContext& targetContext = *dc.GetGraphicsContext();
    cairo_surface_t* targetSurface = cairo_get_target(target);
    // On a scaled screen the shapes fall on device pixels that a picture
    // drawn at whole logical pixels would not match.
    double scaleX = 1.0;
    double scaleY = 1.0;
    cairo_surface_get_device_scale(targetSurface, &scaleX, &scaleY);
    if (scaleX != 1.0 || scaleY != 1.0)
        return false;
    const int targetType = static_cast<int>(cairo_surface_get_type(targetSurface));
    auto found = pictures.find(key);
    if (found != pictures.end() && found->second.targetType != targetType)
    {
        pictures.erase(found);
        found = pictures.end();
    }
    const int width = key.size.x + 2 * margin;
    const int height = key.size.y + 2 * margin;
    if (found == pictures.end())
    {
        if (pictures.size() >= Limit)
            pictures.clear();
        Surface surface(
            cairo_surface_create_similar(targetSurface, CAIRO_CONTENT_COLOR, width, height));
        if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
            return false;
        cairo_t* cr = cairo_create(surface.get());
        // Opaque from the start, in the background's exact colour.
        cairo_set_source_rgb(cr, background.Red() / 255.0, background.Green() / 255.0,
                             background.Blue() / 255.0);
        cairo_paint(cr);
        wxGraphicsContext* gc =
            wxGraphicsRenderer::GetCairoRenderer()->CreateContextFromNativeContext(cr);
        if (gc == nullptr)
        {
            cairo_destroy(cr);
            return false;
        }
        {
            wxGCDC pictureDc(gc);
            // Lines of odd widths sit on pixel centres as on the target, and
            // are smoothed as there.
            gc->EnableOffset(targetContext.OffsetEnabled());
            gc->SetAntialiasMode(targetContext.GetAntialiasMode());
            painter(pictureDc, wxRect(wxPoint(margin, margin), key.size));
        }
        cairo_destroy(cr);
        cairo_surface_flush(surface.get());
        found = pictures.emplace(key, Kept{std::move(surface), targetType}).first;
    }
    cairo_save(target);
    cairo_set_source_surface(target, found->second.surface.get(), cell.x - margin, cell.y - margin);
    cairo_rectangle(target, cell.x - margin, cell.y - margin, width, height);
    cairo_fill(target);
    cairo_restore(target);
    return true;
}
