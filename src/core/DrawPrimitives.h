#pragma once

#include "FPoint.h"
#include "FRect.h"
#include "ZBarva.h"

#include <memory>

#include <wx/colour.h>
#include <wx/dc.h>
#include <wx/gdicmn.h>
#include <wx/pen.h>
#include <wx/string.h>

class wxGraphicsContext;

// Drawing routines shared by the marks, the sheet preview, the canvas, the
// rulers, the page strip and the guides. All run on the GUI thread and draw
// on a device context that the caller owns; they change the context's pen
// and brush and leave them set.

// An entry of the drawing table of on-screen display colours (a copy).
ZBarva GetScreenColourEntry(int index);

// A graphics context over a device context, for the translucent and rotated
// drawing that a plain device context cannot do. A memory or window device
// context gets a context of its own; a context that already draws through
// one lends it, with its state saved and restored around the use. Get()
// is null when none can be made.
class DcGraphics
{
public:
    explicit DcGraphics(wxDC& dc);
    ~DcGraphics();
    DcGraphics(const DcGraphics&) = delete;
    DcGraphics& operator=(const DcGraphics&) = delete;

    wxGraphicsContext* Get() const { return m_context; }
    wxGraphicsContext* operator->() const { return m_context; }
    explicit operator bool() const { return m_context != nullptr; }

private:
    std::unique_ptr<wxGraphicsContext> m_owned;
    wxGraphicsContext* m_context = nullptr;
};

// How a mark's shape is painted. A pen width of 0 draws no outline. With
// lineBehind the fill is painted after the outline and covers its inner half.
struct ShapeStyle
{
    wxColour penColour = *wxBLACK;
    int penWidth = 1;
    int lineStyle = 1;
    bool filled = false;
    wxColour fillColour = *wxWHITE;
    bool lineBehind = false;
};

// The pen of a shape: its colour and width in its line style, transparent
// for width 0.
wxPen MakeShapePen(const ShapeStyle& style);

// A rectangle. Not rotated, it is drawn on the device context, moved left by
// its width when mirrored. Rotated, it is drawn at realRect through a graphics
// context turned by angle degrees about realRect's top-left corner (with
// mirror, about its right end; see wxMatrix).
void DrawStyledRect(wxDC& dc, const ShapeStyle& style, const wxRect& rect, bool mirror,
                    bool rotated, double angle, const FRect& realRect);
// A circle about the centre.
void DrawStyledCircle(wxDC& dc, const ShapeStyle& style, const wxPoint& centre, int radius);
// An ellipse at topLeft with the given size, turned with the mark whose
// rectangle is markRect; always through a graphics context.
void DrawRotatedEllipse(wxDC& dc, const ShapeStyle& style, const FRect& markRect,
                        const FPoint& topLeft, double width, double height, bool mirror,
                        double angle);
// From start to start + (0, length), or to start + (length, 0).
void DrawStyledVLine(wxDC& dc, const ShapeStyle& style, const wxPoint& start, int length);
void DrawStyledHLine(wxDC& dc, const ShapeStyle& style, const wxPoint& start, int length);
// From start along x for the length, turned about start by angle degrees;
// always through a graphics context.
void DrawRotatedLine(wxDC& dc, const ShapeStyle& style, const FPoint& start, double length,
                     double angle, bool mirror);
// An open polyline in a solid pen; no fill.
void DrawStyledPolyline(wxDC& dc, const wxColour& colour, int width, int count,
                        const wxPoint* points);
// A filled polygon without outline.
void FillPolygon(wxDC& dc, const wxColour& fillColour, int count, const wxPoint* points);

// Interface elements, in the colours of the drawing table's entry of their
// kind (0 to 34; kind 30 takes entry 6).
void DrawUiBox(wxDC& dc, const wxRect& rect, int kind, bool shiftLeft, bool noFill, bool noOutline,
               bool translucent);
// How many pixels past its rectangle DrawUiBox may draw: half the thickest
// outline and a smoothed pixel.
int UiBoxReach();
void DrawVLine(wxDC& dc, int x, int y, int length, int kind);
void DrawHLine(wxDC& dc, int x, int y, int length, int kind);
void DrawColourVLine(wxDC& dc, int x, int y, int length, const wxColour& colour);
void DrawColourHLine(wxDC& dc, int x, int y, int length, const wxColour& colour);
// A filled rectangle without outline; see-through colours go through a
// graphics context, and nothing is drawn when none can be made.
void DrawTranslucentRect(wxDC& dc, const wxRect& rect, const wxColour& colour, bool shiftLeft);
// A guide across the view: the vertical line x = position from y = from to
// y = to, or with horizontal the line y = position from x = from to x = to.
void DrawGuideLine(wxDC& dc, int position, int from, int to, bool horizontal, bool selected);

// Check box states.
enum CheckBoxState : int
{
    CheckBoxChecked = 0,
    CheckBoxUnchecked = 1,
    CheckBoxPartly = 2,
};
// A check box filling rect.
void DrawCheckBox(wxDC& dc, const wxRect& rect, int state);
// A centred square tick box.
void DrawSelectCheck(wxDC& dc, const wxRect& rect, bool checked);
// The pixels DrawSelectCheck may touch, its outline's rim included.
wxRect SelectCheckBounds(const wxRect& rect);

// Arrow directions: 1 points left, 2 right, 3 up, 4 down.
// A filled triangle with its apex at point, in the context's pen and brush.
void DrawTriangleMarker(wxDC& dc, int direction, const wxPoint& point);
// A white arrow with a black outline, its tip at (x, y), shrunk to fit rect.
void DrawArrowShape(wxDC& dc, int direction, int x, int y, const wxRect& rect);
// An arrow inside rect with its tip on the middle of the edge it points out
// of; with mirror the rectangle is moved left by its width and left and
// right swap.
void DrawEdgeArrow(wxDC& dc, int direction, const wxRect& rect, bool mirror);

// A ruler number at a tick. boxHeight and textHeight are the ruler's label
// box and text heights; b and c are its offsets (negative when unknown).
void DrawRulerLabel(wxDC& dc, const wxString& text, const wxRect& tick, bool horizontal,
                    int boxHeight, int textHeight, int b, int c, const wxColour& colour,
                    bool highlight);
// The same with a transparent pen; brush and text colour are the caller's.
void DrawRulerLabelPlain(wxDC& dc, const wxString& text, const wxRect& tick, bool horizontal,
                         int boxHeight, int textHeight, int b, int c);

// Handle flags of a selection frame: two rings naming the same eight
// positions clockwise from the top-left corner. The first ring (resize) sits
// on the frame; the second (rotate) just beyond it, away from the frame.
enum HandleFlag : int
{
    HandleTopLeft = 1,
    HandleTopCentre = 2,
    HandleTopRight = 4,
    HandleMiddleRight = 8,
    HandleBottomRight = 16,
    HandleBottomCentre = 32,
    HandleBottomLeft = 64,
    HandleMiddleLeft = 128,
    HandleFirstRing = 0xFF,
    HandleSecondRingTopLeft = 512,
    HandleSecondRing = 0x1FE00,
};

// A rotation handle is a square of this side in window pixels.
int RotationHandleSide();
// How far a rotation handle's centre lies from the centre of the resize
// handle at the same place, along each axis on which that place points out
// of the frame (both axes at a corner, one at an edge): half a resize hit
// square and half a rotation square, so that the two touch and the resize
// square, which is tried first, never covers the rotation one.
double RotationHandleDistance();

// Walks the flags of mask from bit cursor on: the next flag that names a
// handle, the top-left corner of its square on frame, and the cursor moved
// past it. False when no flag is left.
bool NextHandlePoint(int& flag, FPoint& point, const FRect& frame, int mask, int& cursor);
bool NextHandlePixel(int& flag, wxPoint& point, const wxRect& frame, int mask, int& cursor);
// The handle that flag names after the frame turned by angle degrees.
void RotateHandleFlag(int& flag, double angle);
// The handle that flag names on the mirrored side (left and right swap,
// and in the first ring also top-centre and bottom-centre).
int MirrorSideFlags(int flag, bool mirror);

// The stipple artwork of selection frames: 4 x 4 pixels (8 x 8 on a
// high-density display), a checkerboard of 2 x 2 squares.
wxBitmap GetSelectionStipple(bool main);

// The frame and handles of a selected mark whose rectangle in pixels is
// mark. origin is the point the mark turns about; turned or a non-zero angle
// draws through a graphics context. Returns the frame's top-left corner, or
// with rotation its leftmost corner on the screen. When out is given it
// receives in (or keeps its own rectangle) with its position moved to the
// corner of the mark that is leftmost on the screen, in the mark's own
// coordinates; mirrorWidth is the width the mirrored side is measured in.
wxPoint DrawSelectionFrame(wxDC& dc, const FPoint& origin, const FRect& mark, int mask, bool mirror,
                           bool main, bool turned, double angle, FRect* out, const FRect* in,
                           double mirrorWidth);
// The pixels DrawSelectionFrame may paint for a mark of these arguments:
// the frame, its bands and every handle, with a pixel to spare for
// rounding and smoothing. A repaint of this box draws the frame whole.
wxRect SelectionFrameReach(const FPoint& origin, const FRect& mark, bool mirror, bool turned,
                           double angle);
