#pragma once

// PDF pages shown as marks: the custom page of the printer's marks, PDF
// custom marks and the PDF strips and side marks. On output a page is
// queued for placement (code 2056); on the canvas its preview is rendered
// by the engine (code 2070), or a grey placeholder is painted while
// previews are off.
//
// The place-page command of a mark page carries: path and zero-based page,
// point the page's position (relative to the output origin), rect2 the
// page's rectangle on the sheet (relative), rect3 the page's content box
// and rect4 its page box (document unit), values[0] the page's scale,
// quarterTurns the turn (128 a free angle) with angle in degrees, byteA
// the back side, flagA the mirror flag, flagB the back-mirror switch,
// boolA a page from variable data, text3 the layer or the mark's name, id 1.
//
// The preview command carries: target the device context, path and
// zero-based page, values[0] the view scale, rect1 the page's window
// rectangle, rect2 the visible part and rect3 the part to render (both
// relative to the window rectangle), quarterTurns the turn with angle,
// flagB the back-mirror switch, intC 1.

#include "FRect.h"

#include <cstdint>
#include <vector>

#include <wx/string.h>

class CPdfPage;
class Montaz;
class MontazView;
class wxDC;
class wxWindow;

struct PdfPageDraw
{
    int32_t requester = 0;
    Montaz* montaz = nullptr;
    wxDC* dc = nullptr;
    wxWindow* window = nullptr;
    const MontazView* view = nullptr;
    const CPdfPage* page = nullptr;
    // The page's rectangle on the sheet.
    FRect rect;
    // 0 left top, 1 right top, 2 left bottom, 3 right bottom of frame.
    int corner = 0;
    bool output = false;
    bool back = false;
    double sheetWidth = 0.0;
    bool oneSided = false;
    // Quarter turns 0 to 3, or 128 for a free angle.
    int turn = 0;
    bool backMirror = false;
    bool mirror = false;
    FRect frame;
    bool variable = false;
    double angle = 0.0;
    int inheritedTurn = 0;
    int positionTurn = 0;
    wxString layer;
};

// Turns a rectangle given inside an area of frameWidth x frameHeight (the
// page as it lies on the sheet, turned by quarterTurns and, on the back,
// mirrored when mirror is set) back into the page's own frame; r is changed
// in place. A preview names the part of the page to render this way.
void PlaceRectInFrame(FRect& r, double frameWidth, double frameHeight, bool back, int quarterTurns,
                      bool mirror);

// The part of the visible window area that falls on a page turned by the
// angle (degrees) about its window origin, in the page's own pixels; false
// when the two do not meet.
bool ClipRotatedPreview(const FRect& page, double angle, const FRect& visible, FRect& out);
