// Bringing a sheet rectangle of the current imposition into the canvas's
// view: the search for a custom mark's occurrence and the mark menu use it.
#include "CProstredi.h"

#include "EditingServices.h"
#include "Montaz.h"

#include <algorithm>

namespace
{
constexpr int VisibleMargin = 10;

ViewCanvas* CanvasOf(const Montaz& imposition)
{
    const EditingServices& services = GetEditingServices();
    return services.getViewCanvas ? services.getViewCanvas(imposition) : nullptr;
}

// The rectangle in the pixels of the canvas's virtual area. The back side
// is mirrored, so the converted left edge is the rectangle's right edge
// there.
wxRect ToCanvasPixels(const Montaz& imposition, const FRect& rect, bool back)
{
    wxRect out;
    imposition.GetView().ToScreenRect(out, rect, back, imposition.GetExtentRight());
    if (back)
        out.x -= out.width;
    return out;
}

wxPoint ScrollOrigin(const ViewCanvas& canvas)
{
    const wxPoint start = canvas.GetCanvasViewStart();
    const wxPoint step = canvas.GetCanvasPixelsPerStep();
    return wxPoint(start.x * step.x, start.y * step.y);
}

// The shift that brings [low, low + length) inside [viewLow, viewLow +
// viewLength), moving only as far as needed.
int ShiftIntoView(int low, int length, int viewLow, int viewLength)
{
    if (low < viewLow)
        return low - viewLow;
    if (low + length > viewLow + viewLength)
        return low + length - (viewLow + viewLength);
    return 0;
}
} // namespace

bool CProstredi::IsRectVisible(const FRect& rect, bool back) const
{
    const Montaz* imposition = GetCurrentMontaz();
    const ViewCanvas* canvas = imposition ? CanvasOf(*imposition) : nullptr;
    if (canvas == nullptr)
        return false;
    const wxRect target = ToCanvasPixels(*imposition, rect, back);
    const wxSize client = canvas->GetCanvasClientSize();
    // The area shrunk by the margin; an axis too short for it keeps an
    // empty extent at its middle.
    wxRect visible(ScrollOrigin(*canvas), client);
    const int marginX = std::min(VisibleMargin, client.GetWidth() / 2);
    const int marginY = std::min(VisibleMargin, client.GetHeight() / 2);
    visible.x += marginX;
    visible.width = std::max(0, visible.width - 2 * marginX);
    visible.y += marginY;
    visible.height = std::max(0, visible.height - 2 * marginY);
    // Overlap of half-open extents; an empty extent overlaps what covers it.
    const auto overlaps = [](int a, int aLength, int b, int bLength) {
        return a < b + std::max(bLength, 1) && b < a + std::max(aLength, 1);
    };
    return overlaps(target.x, target.width, visible.x, visible.width) &&
           overlaps(target.y, target.height, visible.y, visible.height);
}

void CProstredi::ScrollToRect(const FRect& rect, bool back)
{
    Montaz* imposition = GetCurrentMontaz();
    ViewCanvas* canvas = imposition ? CanvasOf(*imposition) : nullptr;
    if (canvas == nullptr)
        return;
    wxRect target = ToCanvasPixels(*imposition, rect, back);
    const wxSize client = canvas->GetCanvasClientSize();
    const wxPoint origin = ScrollOrigin(*canvas);
    const wxRect visible(origin, client);
    if (visible.Contains(target))
        return;

    target.Inflate(VisibleMargin, VisibleMargin);
    if (target.width > client.GetWidth() || target.height > client.GetHeight())
    {
        imposition->GetView().ZoomToRect(target.x, target.y, target.GetRight() + 1,
                                         target.GetBottom() + 1, *canvas,
                                         imposition->GetDrawingExtent(),
                                         imposition->GetKrizky().GetCustomMarksExtent(),
                                         imposition->IsOneSided(), imposition->GetRightOverflow(),
                                         imposition->GetPlateRect());
    }
    else
    {
        const int dx = ShiftIntoView(target.x, target.width, visible.x, visible.width);
        const int dy = ShiftIntoView(target.y, target.height, visible.y, visible.height);
        const wxPoint step = canvas->GetCanvasPixelsPerStep();
        canvas->ScrollCanvas((origin.x + dx) / std::max(1, step.x),
                             (origin.y + dy) / std::max(1, step.y));
    }
    RefreshViews(false, false, false, false, true);
}

bool CProstredi::ShowMarkRect(const FRect& rect, bool back)
{
    ScrollToRect(rect, back);
    return IsRectVisible(rect, back);
}

void CProstredi::ScrollToMarkRect(const FRect& rect, bool back)
{
    ScrollToRect(rect, back);
}
