#pragma once

#include "FPoint.h"
#include "FRect.h"

#include <wx/gdicmn.h>

// What the view needs of the sheet canvas: a scrolled window with a scroll
// rate of one pixel that keeps the virtual size last given to it. The canvas
// implements it; tests use a plain stand-in.
class ViewCanvas
{
public:
    virtual ~ViewCanvas() = default;

    virtual wxSize GetCanvasClientSize() const = 0;
    // The window's virtual size as the toolkit reports it.
    virtual wxSize GetCanvasVirtualSize() const = 0;
    // The size last given to SetCanvasSize.
    virtual wxSize GetStoredCanvasSize() const = 0;
    // Stores the size, makes it the virtual size and sizes the shown rulers.
    virtual void SetCanvasSize(const wxSize& size) = 0;
    // The view start in scroll steps and the pixels of one step.
    virtual wxPoint GetCanvasViewStart() const = 0;
    virtual wxPoint GetCanvasPixelsPerStep() const = 0;
    virtual void ScrollCanvas(int x, int y) = 0;
    virtual bool IsCanvasFrozen() const = 0;
    virtual void FreezeCanvas() = 0;
    virtual void ThawCanvas() = 0;
};

// The two rulers of the main window draw their ticks from the view's ruler
// step; the window that owns them hands over how to refresh them. Without a
// handler nothing is refreshed.
using RulerRefreshHandler = void (*)();
void SetRulerRefreshHandler(RulerRefreshHandler handler);
// Invalidates and refreshes each ruler that exists and is shown.
void RefreshRulers();

// The view of one imposition on the sheet canvas: sheet coordinates (the
// document unit, y down) to the pixels of the canvas's virtual area and
// back, the layout of that area, zooming, the remembered centre and the
// ruler step. A two-sided imposition shows its back side to the right of
// the front, beyond the gap, as a mirror image of the sheet (turned over
// about a vertical axis); frontOnly marks a one-sided imposition.
//
// Pixel results that are integers are rounded as floor(value + 0.5). The
// pixel-to-sheet conversions give zeros while the scale is 0.
class MontazView
{
public:
    explicit MontazView(int unit = 1);

    // Sheet to pixels. With back set the rectangle is mirrored and anchored
    // at its right end on the screen: x is the pixel of the sheet
    // rectangle's left edge and the consumer covers x - width to x.
    void ToScreenRect(wxRect& out, const FRect& r, bool back, double sheetWidth) const;
    // Unrounded; a negative size becomes 0.
    void ToScreenRectExact(FRect& out, const FRect& r, bool back, double sheetWidth) const;
    // The back side applies only when back is set and frontOnly is clear.
    void ToScreenRectSide(wxRect& out, const FRect& r, bool back, bool frontOnly, double sheetWidth) const;
    // Both edges rounded, covering the first to the last pixel of each edge;
    // on the back side x - width is the first pixel.
    void ToScreenRectEdges(wxRect& out, const FRect& r, bool back, bool frontOnly, double sheetWidth) const;
    // The back side placed beside the front without mirroring.
    void ToScreenRectBeside(wxRect& out, const FRect& r, bool back, double sheetWidth) const;
    void ToScreenPoint(wxPoint& out, const FPoint& p, bool back, double sheetWidth) const;
    void ToScreenPointExact(FPoint& out, const FPoint& p, bool back, double sheetWidth) const;
    void ToScreenPointSide(wxPoint& out, const FPoint& p, bool back, bool frontOnly, double sheetWidth) const;
    void ToScreenPointExactSide(FPoint& out, const FPoint& p, bool back, bool frontOnly, double sheetWidth) const;
    // A length in points as pixels.
    double PointsToScreen(double value, int unit) const;

    // Pixels to sheet.
    void ToSheetDistance(FPoint& out, const FPoint& pixels) const;
    // The sheet point and its side (onBack may be null); never the back side
    // with frontOnly.
    void ToSheetPoint(FPoint& out, const wxPoint& p, bool* onBack, double sheetWidth, bool frontOnly) const;
    void ToSheetPointAny(FPoint& out, const wxPoint& p, double sheetWidth, bool frontOnly) const;
    // Converted for the given side without testing where the pixel lies.
    void ToSheetPointSide(FPoint& out, const wxPoint& p, bool back, double sheetWidth) const;
    // Pixel corners in any order to a normalised sheet rectangle.
    void ToSheetRect(FRect& out, int x1, int y1, int x2, int y2, bool back, double sheetWidth, bool frontOnly) const;

    int GetGap() const { return gap; }
    // The pixel x that a drag started on the given side may not cross.
    int GetSideLimitX(bool back, double sheetWidth) const;

    // The view changes. drawingExtent is the sheet united with the
    // imposition's area, marksExtent the extent of its custom marks, plate
    // the printing plate; extraGap (document unit) widens the gap.

    // Sets gap, margins and origin for the current scale; the virtual size.
    wxSize Layout(const FRect& drawingExtent, const FRect& marksExtent, double extraGap, const FRect& plate,
                  bool frontOnly);
    // size: the client size in, the virtual size out. Chooses the scale that
    // shows everything; nothing changes while the drawing has no height.
    void ZoomToFit(wxSize& size, const FRect& drawingExtent, const FRect& marksExtent, bool frontOnly,
                   double extraGap, const FRect& plate);
    // Zooms to a rectangle dragged in virtual-area pixels, or one step in at
    // a click.
    void ZoomToRect(int x1, int y1, int x2, int y2, ViewCanvas& canvas, const FRect& drawingExtent,
                    const FRect& marksExtent, bool frontOnly, double extraGap, const FRect& plate);
    // Lays out again after a scale change and scrolls so that the sheet
    // point p lies under the window point.
    void RelayoutAt(const FRect& drawingExtent, const FRect& marksExtent, const wxPoint& windowPoint,
                    const FPoint& p, bool frontOnly, bool onBack, ViewCanvas& canvas, double extraGap,
                    const FRect& plate);
    // Grows the virtual size to the client size, centring the sheet; true
    // when something changed.
    bool FitVirtualSize(ViewCanvas& canvas, bool thaw);
    // Remembers the sheet point at the centre of the window.
    void RememberCentre(ViewCanvas& canvas, const FPoint& sheetSize, bool frontOnly);
    const FPoint& GetRememberedCentre() const { return centre; }
    // Caps the zoom at 100 pixels per millimetre.
    void ClampZoom();
    // The ruler step for 10 pixels (14 on a high-density display), as 1, 2
    // or 5 times a power of ten; then the rulers are refreshed.
    void UpdateRulerStep();

    FPoint visibleTopLeft;
    FPoint visibleBottomRight;
    bool visibleTopLeftOnBack = false;
    bool visibleBottomRightOnBack = false;
    int gap;
    int marginLeft = 0;
    int marginRight = 0;
    int marginTop = 0;
    int marginBottom = 0;
    int unit;
    double originX = 0.0;
    double originY = 0.0;
    double scale = 1.0;
    FPoint centre;
    bool centreOnBack = false;
    int rulerExponent = 1;
    int rulerMantissa = 1;

private:
    double ScreenX(double x, bool back, double sheetWidth) const;
    wxPoint WindowToVirtual(ViewCanvas& canvas, int x, int y) const;
};

// One zoom step (1.3 times) in or out about the window point (x, y). Zooming
// in stops at the cap of ClampZoom; zooming out has no lower limit.
void ZoomInAt(MontazView& view, int x, int y, ViewCanvas& canvas, const FRect& drawingExtent,
              const FRect& marksExtent, bool frontOnly, double extraGap, const FRect& plate);
void ZoomOutAt(MontazView& view, int x, int y, ViewCanvas& canvas, const FRect& drawingExtent,
               const FRect& marksExtent, bool frontOnly, double extraGap, const FRect& plate);
