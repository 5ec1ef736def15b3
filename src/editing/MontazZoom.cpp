/*
 * Fits the drawing into the canvas window, or just sizes the canvas to the current zoom when
 * fitting is off. The extents are read after the custom marks are placed, then the view computes
 * the new size and the canvas is resized and scrolled under a freeze. The result is true only when
 * the fitting path ran to its end.
 */
#include "EditingServices.h"
#include "Montaz.h"
#include "MontazView.h"

#include <wx/gdicmn.h>

namespace
{
constexpr int CustomMarksShownCommand = 3833;

// Freezes the canvas for the life of the object unless it already was.
class CanvasFreeze
{
public:
    explicit CanvasFreeze(ViewCanvas& canvas) : m_canvas(canvas), m_froze(!canvas.IsCanvasFrozen())
    {
        if (m_froze)
            m_canvas.FreezeCanvas();
    }
    ~CanvasFreeze()
    {
        if (m_froze)
            m_canvas.ThawCanvas();
    }
    // A copy would thaw the canvas a second time for one freeze.
    CanvasFreeze(const CanvasFreeze&) = delete;
    CanvasFreeze& operator=(const CanvasFreeze&) = delete;

private:
    ViewCanvas& m_canvas;
    bool m_froze;
};
} // namespace

bool Montaz::ZoomToFit()
{
    const EditingServices& services = GetEditingServices();
    ViewCanvas* canvas = services.getViewCanvas ? services.getViewCanvas(*this) : nullptr;
    if (!canvas || !services.isCurrentImposition || !services.isCurrentImposition(*this))
        return false;
    // The placed custom marks widen what the view has to show.
    if (marks.GetCommandCheck(CustomMarksShownCommand, freemode))
        PlaceCustomMarks(GetCurrentSheet());

    const FRect extent = GetDrawingExtent();
    const FRect marksExtent = marks.GetCustomMarksExtent();
    const FRect plateRect = GetPlateRect();
    const double overflow = GetRightOverflow();
    const double extentRight = GetExtentRight();
    wxSize client = canvas->GetCanvasClientSize();

    if (!fittowindow)
    {
        const wxSize size = view.Layout(extent, marksExtent, overflow, plateRect, onesided);
        if (size != canvas->GetStoredCanvasSize())
            canvas->SetCanvasSize(size);
        return false;
    }

    const wxPoint step = canvas->GetCanvasPixelsPerStep();
    const wxPoint start = canvas->GetCanvasViewStart();
    const wxPoint topLeft(start.x * step.x, start.y * step.y);
    FPoint first;
    FPoint last;
    bool firstBack = false;
    bool lastBack = false;
    // The visible corners are taken as sheet points before the zoom changes; afterwards the same
    // screen pixels would map to other places.
    view.ToSheetPoint(first, topLeft, &firstBack, extentRight, onesided);
    view.ToSheetPoint(last, topLeft + wxPoint(client.x, client.y), &lastBack, extentRight,
                      onesided);

    wxSize size = client;
    if (extent.width != 0)
        view.ZoomToFit(size, extent, marksExtent, onesided, overflow, plateRect);
    else
        size = canvas->GetStoredCanvasSize();

    CanvasFreeze freeze(*canvas);
    if (size != canvas->GetStoredCanvasSize())
    {
        canvas->SetCanvasSize(size);
        // Resizing can alter the client area, for instance through scrollbars, so both sizes are
        // read again before scrolling.
        client = canvas->GetCanvasClientSize();
        view.FitVirtualSize(*canvas, false);
        size = canvas->GetStoredCanvasSize();
    }
    if (centreonfit)
        canvas->ScrollCanvas((size.x - client.x) / 2, (size.y - client.y) / 2);
    else
    {
        wxPoint a;
        wxPoint b;
        view.ToScreenPointSide(a, first, firstBack, onesided, extentRight);
        view.ToScreenPointSide(b, last, lastBack, onesided, extentRight);
        // Puts the midpoint of the old view in the middle of the window. With a.x 200, b.x 1000
        // and a client width of 600, the midpoint is 600 and the scroll position is 300.
        canvas->ScrollCanvas(a.x - (client.x + a.x - b.x) / 2, a.y - (client.y + a.y - b.y) / 2);
    }
    return true;
}
