/*
 * Draws the button pictures of the mark palettes with wxGraphicsContext calls and registers each
 * under its name. Both register functions walk a table that pairs a name with a plain drawing
 * function, and wrap that function in a PictureDrawer that scales the context and, for the pressed
 * form, first paints a tinted face. The drawing functions use unscaled coordinates: the swatches
 * fill a square they are given, the kind drawings sit on a fixed grid of 24 by 24. They therefore
 * rely on the wrapper having set the scale.
 */
#include "MarkPictures.h"

#include "ResourcePictures.h"

#include <wx/brush.h>
#include <wx/font.h>
#include <wx/graphics.h>
#include <wx/pen.h>

namespace
{
// Normal and small colour-bar buttons.
constexpr int NormalSide = 18;
constexpr int SmallSide = 14;

const wxColour Frame(90, 90, 90);
const wxColour PressedFace(196, 214, 238);
const wxColour PressedFrame(51, 102, 170);

using Swatch = void (*)(wxGraphicsContext& gc, double x, double y, double side);

void NoColour(wxGraphicsContext& gc, double x, double y, double side)
{
    gc.SetPen(wxPen(Frame, 1));
    gc.SetBrush(*wxWHITE_BRUSH);
    gc.DrawRectangle(x, y, side, side);
    gc.SetPen(wxPen(wxColour(210, 30, 30), 1.5));
    // A diagonal from lower left to upper right, kept 1 inside the corners. In a square of side 11
    // it runs from (1, 10) to (10, 1).
    gc.StrokeLine(x + 1, y + side - 1, x + side - 1, y + 1);
}

void Black(wxGraphicsContext& gc, double x, double y, double side)
{
    gc.SetPen(wxPen(Frame, 1));
    gc.SetBrush(*wxBLACK_BRUSH);
    gc.DrawRectangle(x, y, side, side);
}

// The registration mark as the marks draw it: a circle with a cross.
void Registration(wxGraphicsContext& gc, double x, double y, double side)
{
    gc.SetPen(wxPen(Frame, 1));
    gc.SetBrush(*wxWHITE_BRUSH);
    gc.DrawRectangle(x, y, side, side);
    const double c = side / 2.0;
    gc.SetPen(wxPen(*wxBLACK, 1));
    gc.SetBrush(*wxTRANSPARENT_BRUSH);
    // The circle is 0.6 of the side across and centred on c. For side 11, c is 5.5, so it starts
    // at 2.2, is 6.6 wide and ends at 8.8, leaving the arms of the cross to reach beyond it.
    gc.DrawEllipse(x + c - side * 0.3, y + c - side * 0.3, side * 0.6, side * 0.6);
    gc.StrokeLine(x + c, y + 1, x + c, y + side - 1);
    gc.StrokeLine(x + 1, y + c, x + side - 1, y + c);
}

// Four quarters in the four process inks.
void Process(wxGraphicsContext& gc, double x, double y, double side)
{
    const double h = side / 2.0;
    // Without a pen the quarters meet directly, with no outlines between them.
    gc.SetPen(*wxTRANSPARENT_PEN);
    const struct
    {
        double dx, dy;
        wxColour colour;
    } quarters[] = {{0, 0, wxColour(0, 174, 239)},
                    {h, 0, wxColour(236, 0, 140)},
                    {0, h, wxColour(255, 242, 0)},
                    {h, h, wxColour(35, 31, 32)}};
    for (const auto& q : quarters)
    {
        gc.SetBrush(wxBrush(q.colour));
        gc.DrawRectangle(x + q.dx, y + q.dy, h, h);
    }
    // The frame is drawn last, with a transparent brush: drawn earlier, the quarters would cover
    // its inner half, and a filled brush would hide the quarters.
    gc.SetPen(wxPen(Frame, 1));
    gc.SetBrush(*wxTRANSPARENT_BRUSH);
    gc.DrawRectangle(x, y, side, side);
}

// Two inks printed over each other: where they overlap both show.
void Overprint(wxGraphicsContext& gc, double x, double y, double side)
{
    // Two squares of 0.65 of the side sit in opposite corners, the second shifted by o so that it
    // ends at the full side. For side 11, s is 7.15 and o is 3.85.
    const double s = side * 0.65;
    const double o = side - s;
    gc.SetPen(wxPen(Frame, 1));
    gc.SetBrush(wxBrush(wxColour(0, 174, 239)));
    gc.DrawRectangle(x, y, s, s);
    gc.SetBrush(wxBrush(wxColour(236, 0, 140)));
    gc.DrawRectangle(x + o, y + o, s, s);
    gc.SetPen(*wxTRANSPARENT_PEN);
    gc.SetBrush(wxBrush(wxColour(46, 49, 146)));
    // The overlap runs from o to s, 3.3 wide for side 11. It is filled 0.5 smaller on each side,
    // so 2.3 wide, which keeps the squares' 1-wide outlines visible around it.
    gc.DrawRectangle(x + o + 0.5, y + o + 0.5, s - o - 1, s - o - 1);
}

// The returned drawer holds copies of its arguments, so it can be kept and run long after this
// call. It changes the scale of the context it is given and does not restore it.
PictureDrawer Button(Swatch swatch, int side, bool pressed)
{
    return [swatch, side, pressed](wxGraphicsContext& gc, double scale)
    {
        gc.Scale(scale, scale);
        if (pressed)
        {
            gc.SetPen(wxPen(PressedFrame, 1));
            gc.SetBrush(wxBrush(PressedFace));
            // A 1-wide line centred on a half coordinate covers whole pixels at scale 1. For side
            // 18 the face runs from 0.5 to 17.5, so its outline just fits the picture.
            gc.DrawRectangle(0.5, 0.5, side - 1, side - 1);
        }
        // The half values serve the swatch's own frame in the same way. Side 18 leaves a swatch of
        // 18 - 7 = 11, side 14 one of 14 - 5 = 9.
        const double inset = side >= NormalSide ? 3.5 : 2.5;
        swatch(gc, inset, inset, side - 2 * inset);
    };
}
// The kind buttons: 24 pixels square, the mark drawn in the middle.
constexpr int KindSide = 24;
const wxColour Ink(40, 40, 40);
const wxColour Teal(0, 140, 140);

using KindDrawing = void (*)(wxGraphicsContext& gc);

void DrawNumber(wxGraphicsContext& gc)
{
    gc.SetFont(wxFont(wxFontInfo(9).Bold().Family(wxFONTFAMILY_SWISS)), Ink);
    gc.DrawText(wxS("12"), 5, 5);
}

void DrawText(wxGraphicsContext& gc)
{
    gc.SetFont(wxFont(wxFontInfo(11).Family(wxFONTFAMILY_ROMAN)), Ink);
    gc.DrawText(wxS("A"), 4, 3);
    gc.SetFont(wxFont(wxFontInfo(8).Family(wxFONTFAMILY_SWISS)), Teal);
    gc.DrawText(wxS("b"), 13, 7);
}

void DrawPdf(wxGraphicsContext& gc)
{
    // A page with a folded corner.
    wxGraphicsPath page = gc.CreatePath();
    page.MoveToPoint(6.5, 3.5);
    page.AddLineToPoint(14.5, 3.5);
    page.AddLineToPoint(18.5, 7.5);
    page.AddLineToPoint(18.5, 20.5);
    page.AddLineToPoint(6.5, 20.5);
    page.CloseSubpath();
    gc.SetPen(wxPen(Ink, 1));
    gc.SetBrush(*wxWHITE_BRUSH);
    gc.DrawPath(page);
    // Two strokes complete the fold: with the slanted edge of the path from (14.5, 3.5) to (18.5,
    // 7.5) they enclose a small triangle.
    gc.StrokeLine(14.5, 3.5, 14.5, 7.5);
    gc.StrokeLine(14.5, 7.5, 18.5, 7.5);
    gc.SetPen(wxPen(wxColour(200, 40, 40), 1));
    gc.StrokeLine(9, 12, 16, 12);
    gc.StrokeLine(9, 15, 16, 15);
}

void DrawSideMark(wxGraphicsContext& gc)
{
    // The short outline of a side mark: a bar with its tip.
    gc.SetPen(*wxTRANSPARENT_PEN);
    gc.SetBrush(wxBrush(Ink));
    gc.DrawRectangle(4, 9, 12, 6);
    // The tip begins where the bar ends, at x 16, and stands 2 out above and below it; its point
    // lies on the bar's middle line, y 12.
    wxGraphicsPath tip = gc.CreatePath();
    tip.MoveToPoint(16, 7);
    tip.AddLineToPoint(21, 12);
    tip.AddLineToPoint(16, 17);
    tip.CloseSubpath();
    gc.FillPath(tip);
}

void DrawStrip(wxGraphicsContext& gc)
{
    const wxColour patches[] = {wxColour(0, 174, 239), wxColour(236, 0, 140), wxColour(255, 242, 0),
                                wxColour(35, 31, 32)};
    gc.SetPen(*wxTRANSPARENT_PEN);
    for (int i = 0; i < 4; ++i)
    {
        gc.SetBrush(wxBrush(patches[i]));
        // The patches start at 3, 7.5, 12 and 16.5 and end at 21, which leaves 3 free on both
        // sides of the 24.
        gc.DrawRectangle(3 + i * 4.5, 9, 4.5, 6);
    }
}

void DrawBarcode(wxGraphicsContext& gc)
{
    gc.SetPen(*wxTRANSPARENT_PEN);
    gc.SetBrush(wxBrush(Ink));
    const double widths[] = {1, 2, 1, 1, 3, 1, 2, 1, 1, 2};
    double x = 4;
    for (int i = 0; i < 10; ++i)
    {
        // Even entries are bars and odd ones gaps, with 0.6 added after each. The first bar covers
        // 4 to 5, the gap entry of 2 then moves x from 5.6 to 8.2, where the next bar starts.
        if (i % 2 == 0)
            gc.DrawRectangle(x, 5, widths[i], 14);
        x += widths[i] + 0.6;
    }
}

void DrawCross(wxGraphicsContext& gc)
{
    gc.SetPen(wxPen(Ink, 1));
    gc.SetBrush(*wxTRANSPARENT_BRUSH);
    // Circle and cross share the centre (12, 12); the radius is 5 and the arms reach 9.
    gc.DrawEllipse(7, 7, 10, 10);
    gc.StrokeLine(12, 3, 12, 21);
    gc.StrokeLine(3, 12, 21, 12);
}

void DrawRectangle(wxGraphicsContext& gc)
{
    gc.SetPen(wxPen(Ink, 1.5));
    gc.SetBrush(wxBrush(wxColour(190, 190, 190)));
    gc.DrawRectangle(5, 7, 14, 10);
}

void DrawLineH(wxGraphicsContext& gc)
{
    gc.SetPen(wxPen(Ink, 2));
    gc.StrokeLine(4, 12, 20, 12);
}

void DrawLineV(wxGraphicsContext& gc)
{
    gc.SetPen(wxPen(Ink, 2));
    gc.StrokeLine(12, 4, 12, 20);
}

void DrawEllipse(wxGraphicsContext& gc)
{
    gc.SetPen(wxPen(Ink, 1.5));
    gc.SetBrush(wxBrush(wxColour(190, 190, 190)));
    gc.DrawEllipse(4, 7, 16, 10);
}

// Works as Button does, but hands over no square: each kind drawing has its place on the 24 grid
// built in. The pressed face goes first, so the mark lies on top of it.
PictureDrawer KindButton(KindDrawing drawing, bool pressed)
{
    return [drawing, pressed](wxGraphicsContext& gc, double scale)
    {
        gc.Scale(scale, scale);
        if (pressed)
        {
            gc.SetPen(wxPen(PressedFrame, 1));
            gc.SetBrush(wxBrush(PressedFace));
            gc.DrawRectangle(0.5, 0.5, KindSide - 1, KindSide - 1);
        }
        drawing(gc);
    };
}
} // namespace

void RegisterKindPictures()
{
    // A plain flag without a lock, which is why calls have to stay on one thread.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    const struct
    {
        const char* name;
        KindDrawing drawing;
    } kinds[] = {{"IDB_CMNUMBER", &DrawNumber},  {"IDB_CMTEXT", &DrawText},
                 {"IDB_CMPDF", &DrawPdf},        {"IDB_CMMARK", &DrawSideMark},
                 {"IDB_CMSTRIP", &DrawStrip},    {"IDB_CMBARCODE", &DrawBarcode},
                 {"IDB_CMCROSS", &DrawCross},    {"IDB_CMRECT", &DrawRectangle},
                 {"IDB_CMLINEH", &DrawLineH},    {"IDB_CMLINEV", &DrawLineV},
                 {"IDB_CMCIRCLE", &DrawEllipse}};
    // Each of the eleven kinds gives two pictures, so a new row in the table needs nothing else to
    // get its pressed form.
    for (const auto& k : kinds)
    {
        const wxString name = wxString::FromUTF8(k.name);
        RegisterDrawnPicture(name, wxSize(KindSide, KindSide), KindButton(k.drawing, false));
        RegisterDrawnPicture(name + "D", wxSize(KindSide, KindSide), KindButton(k.drawing, true));
    }
}

void RegisterMarkPictures()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    const struct
    {
        const char* name;
        Swatch swatch;
    } buttons[] = {{"IDB_CMCOLNO", &NoColour},
                   {"IDB_CMCOLBLACK", &Black},
                   {"IDB_CMCOLREGIS", &Registration},
                   {"IDB_CMCMYK", &Process},
                   {"IDB_CMOVER", &Overprint}};
    for (const auto& b : buttons)
    {
        const wxString name = wxString::FromUTF8(b.name);
        RegisterDrawnPicture(name, wxSize(NormalSide, NormalSide), Button(b.swatch, NormalSide, false));
        RegisterDrawnPicture(name + "D", wxSize(NormalSide, NormalSide), Button(b.swatch, NormalSide, true));
        // The small forms are drawn anew for 14 pixels, with their own inset, not shrunk from the
        // 18-pixel ones. The suffix order is fixed: pressed and small is "DM", as in
        // "IDB_CMOVERDM".
        RegisterDrawnPicture(name + "M", wxSize(SmallSide, SmallSide), Button(b.swatch, SmallSide, false));
        RegisterDrawnPicture(name + "DM", wxSize(SmallSide, SmallSide), Button(b.swatch, SmallSide, true));
    }
}
