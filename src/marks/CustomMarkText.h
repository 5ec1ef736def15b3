#pragma once

// Text and number custom marks: measuring their lines in the one font
// metric the canvas and output share, drawing them on the canvas and
// queueing them for output.

#include "FRect.h"
#include "LastFont.h"
#include "MontazView.h"

#include <cstdint>

#include <wx/string.h>

class Barva;
class CustomMark;
class Krizky;
class Montaz;
class RadekArray;
class TextAttrArray;
class wxDC;
class wxGraphicsContext;

// One placement of a mark on a sheet side as the sheet walk worked it out.
struct CustomMarkPlace
{
    int sheet = 1;
    // -1 the sheet, -2 the trim box, 0 and above a position.
    int placement = -1;
    bool back = false;
    FRect frame;
    int inheritedTurn = 0;
    int positionTurn = 0;
    bool facingFlip = false;
    double sheetWidth = 0.0;
    bool output = false;
    // Off: only measured and placed.
    bool paint = true;
};

// The view to measure with: the canvas's, or without one a view of one
// pixel per point, so that output and placement measure as finely.
MontazView MeasuringView(const MontazView* view, int unit);

// Makes the font current on the graphics context (when given) or the
// device context, unless it already is and no colour is given. measure:
// on the device context at 1000 pixels, extents scaled by size / 1000.
// lineHeight, when asked, receives the font's line height at the size.
bool SelectMarkFont(wxGraphicsContext* context, wxDC* dc, LastFont& lastFont, const wxString& face,
                    double size, int weight, int style, int styleBits, double* lineHeight,
                    const Barva* colour, bool measure);

// A graphics context on the device context when every font of the mark
// (its own and its runs') can be made there; null otherwise, and the mark
// is measured and drawn on the device context. The caller deletes it.
wxGraphicsContext* CreateMarkGraphicsContext(int32_t requester, wxDC* dc, CustomMark& mark,
                                             const TextAttrArray& runs);
// The same test for one face.
wxGraphicsContext* CanUseGraphicsFont(wxDC* dc, const wxString& face, int style, int weight);

// Splits the text into lines and measures them with their runs at the size
// (device units): each line's width, pitch and ascent; the block's width in
// widthOut and its size in the document unit in rect.
void MeasureMarkTextLines(int32_t requester, wxGraphicsContext* context, wxDC* dc, CustomMark& mark,
                          const MontazView& view, double size, const wxString& text, FRect& rect,
                          RadekArray& lines, double& widthOut, TextAttrArray& runs,
                          LastFont& lastFont);

// A number or text mark at one placement (in the drawn layer). rect
// receives the mark's rectangle there. clip: the visible part of the sheet
// on the canvas, or null.
void DrawNumberMarkAt(Krizky& marks, int32_t requester, wxGraphicsContext* context, wxDC* dc,
                      const MontazView* view, Montaz& montaz, CustomMark& mark,
                      const CustomMarkPlace& place, FRect& rect);
void DrawTextMarkAt(Krizky& marks, int32_t requester, wxGraphicsContext* context, wxDC* dc,
                    const MontazView* view, Montaz& montaz, CustomMark& mark,
                    const CustomMarkPlace& place, const FRect* clip, double cullMargin,
                    FRect& rect);
