/*
 * Draws the 16 x 16 pictures of the mark editor in code and enters them by resource name.
 * RegisterMarkEditorPictures passes each name with a drawer taking a graphics context and a scale;
 * lambdas fix the look or variant where a Draw function needs one. Pictures with looks begin with
 * Face, the others only set the scale, and all then draw in 16-unit coordinates. Most names are
 * entered outright, while those that may already exist go through EnterMissing, so for these the
 * order of registration decides whose picture is used.
 */
#include "MarkEditorPictures.h"

#include "ResourcePictures.h"

#include <wx/bitmap.h>
#include <wx/brush.h>
#include <wx/graphics.h>
#include <wx/pen.h>

namespace
{

const wxColour Ink(40, 40, 40);
const wxColour Grey(160, 160, 160);

enum class Look
{
    Normal,
    Pressed,
    Disabled
};

// A pressed picture sits one pixel lower right on a darker face.
void Face(wxGraphicsContext& gc, double scale, Look look)
{
    // Scaling before anything else lets the same coordinates serve every size, and the shift below
    // grows with the picture.
    gc.Scale(scale, scale);
    if (look == Look::Pressed)
    {
        gc.SetPen(*wxTRANSPARENT_PEN);
        gc.SetBrush(wxBrush(wxColour(200, 200, 200)));
        gc.DrawRectangle(0, 0, 16, 16);
        // Moves only what is drawn afterwards; the grey face has already been laid over the full
        // 16 x 16 area.
        gc.Translate(1, 1);
    }
}

wxColour InkOf(Look look) { return look == Look::Disabled ? Grey : Ink; }

// A tick: the editing is done.
void DrawConfirm(wxGraphicsContext& gc, double scale, Look look)
{
    Face(gc, scale, look);
    // The tick is green in both the normal and the pressed look, so InkOf is not used here; only
    // the disabled look turns it grey.
    gc.SetPen(wxPen(look == Look::Disabled ? Grey : wxColour(20, 130, 40), 2.5));
    // One path instead of two separate lines, so that the strokes are joined at the corner (6,
    // 12).
    wxGraphicsPath tick = gc.CreatePath();
    tick.MoveToPoint(2.5, 8.5);
    tick.AddLineToPoint(6, 12);
    tick.AddLineToPoint(13.5, 3.5);
    gc.StrokePath(tick);
}

// A mark with a step arrow to its copy on the next sheet.
void DrawMoving(wxGraphicsContext& gc, double scale, Look look)
{
    Face(gc, scale, look);
    gc.SetPen(wxPen(InkOf(look), 1));
    gc.SetBrush(*wxWHITE_BRUSH);
    gc.DrawRectangle(1.5, 9.5, 5, 5);
    gc.SetPen(wxPen(InkOf(look), 1, wxPENSTYLE_SHORT_DASH));
    gc.DrawRectangle(9.5, 1.5, 5, 5);
    gc.SetPen(wxPen(InkOf(look), 1));
    // The shaft runs from the solid mark at the lower left to (11, 5) beside the dashed copy; the
    // next two lines are the arms of the arrow head and start from that same tip.
    gc.StrokeLine(5, 11, 11, 5);
    gc.StrokeLine(11, 5, 8, 5);
    gc.StrokeLine(11, 5, 11, 8);
}

// Two facing pages with marks at their outer edges.
void DrawBooklet(wxGraphicsContext& gc, double scale, Look look)
{
    Face(gc, scale, look);
    gc.SetPen(wxPen(InkOf(look), 1));
    gc.SetBrush(*wxWHITE_BRUSH);
    gc.DrawRectangle(1.5, 3.5, 6, 10);
    gc.DrawRectangle(8.5, 3.5, 6, 10);
    gc.SetPen(*wxTRANSPARENT_PEN);
    gc.SetBrush(wxBrush(InkOf(look)));
    // The two squares mirror each other about the middle at x = 8: the left one spans 2 to 4, the
    // right one 12 to 14.
    gc.DrawRectangle(2, 5, 2, 2);
    gc.DrawRectangle(12, 5, 2, 2);
}

// The side-mark outlines as the marks library draws them: a bar with a
// square head, and a bar with a triangular head.
void DrawSideMark(wxGraphicsContext& gc, double scale, bool second, Look look)
{
    Face(gc, scale, look);
    gc.SetPen(wxPen(InkOf(look), 1));
    gc.SetBrush(wxBrush(InkOf(look)));
    gc.DrawRectangle(7, 1, 2, 14);
    if (second)
    {
        wxGraphicsPath head = gc.CreatePath();
        head.MoveToPoint(3, 4);
        head.AddLineToPoint(13, 4);
        head.AddLineToPoint(8, 10);
        head.CloseSubpath();
        // FillPath paints with the brush alone, whereas DrawRectangle also strokes its outline
        // with the pen, so the square head comes out half a unit larger on each side than its
        // numbers say.
        gc.FillPath(head);
    }
    else
        gc.DrawRectangle(4, 4, 8, 6);
}

// A small barcode with a pen: the barcode's text in the details palette.
void DrawBarcodeText(wxGraphicsContext& gc, double scale, Look look)
{
    Face(gc, scale, look);
    gc.SetPen(*wxTRANSPARENT_PEN);
    gc.SetBrush(wxBrush(InkOf(look)));
    // Each pair is a left edge and a width. The last bar, {10, 2}, ends at 12.
    const double bars[][2] = {{1, 1}, {3, 2}, {6, 1}, {8, 1}, {10, 2}};
    for (const auto& bar : bars)
        gc.DrawRectangle(bar[0], 2, bar[1], 9);
    gc.SetPen(wxPen(look == Look::Disabled ? Grey : wxColour(30, 110, 200), 2));
    gc.StrokeLine(9, 14, 14.5, 8.5);
}

// Has no look, so its parameters match a PictureDrawer and it can be entered by its address
// without a lambda.
void DrawInfo(wxGraphicsContext& gc, double scale)
{
    gc.Scale(scale, scale);
    gc.SetPen(wxPen(wxColour(20, 80, 160), 1));
    gc.SetBrush(wxBrush(wxColour(60, 130, 220)));
    gc.DrawEllipse(0.5, 0.5, 15, 15);
    gc.SetPen(*wxTRANSPARENT_PEN);
    gc.SetBrush(*wxWHITE_BRUSH);
    gc.DrawEllipse(7, 3, 2, 2);
    gc.DrawRectangle(7, 6.5, 2, 6.5);
}

// The three cross pictures: a plain cross, a cross in a circle, a cross in
// a circle with a filled quarter pair.
void DrawCross(wxGraphicsContext& gc, double scale, int variant)
{
    gc.Scale(scale, scale);
    gc.SetPen(wxPen(Ink, 1));
    // The circle is drawn with an empty brush and stays open; the solid brush is set only
    // afterwards, for the quarters.
    gc.SetBrush(*wxTRANSPARENT_BRUSH);
    if (variant > 0)
        gc.DrawEllipse(3.5, 3.5, 9, 9);
    if (variant > 1)
    {
        gc.SetBrush(wxBrush(Ink));
        wxGraphicsPath quarters = gc.CreatePath();
        // Angles are in radians and run clockwise from the right, as y grows downwards. 0 to
        // 1.5708 is therefore the lower right quarter, and 3.1416 to 4.7124 the upper left one.
        // The radius 4.5 matches the circle of width 9, and the line to the centre turns each arc
        // into a wedge.
        quarters.AddArc(8, 8, 4.5, 0, 1.5708, true);
        quarters.AddLineToPoint(8, 8);
        quarters.CloseSubpath();
        quarters.AddArc(8, 8, 4.5, 3.1416, 4.7124, true);
        quarters.AddLineToPoint(8, 8);
        quarters.CloseSubpath();
        gc.FillPath(quarters);
    }
    // The lines come last so that they run over the circle in every variant.
    gc.StrokeLine(8, 0.5, 8, 15.5);
    gc.StrokeLine(0.5, 8, 15.5, 8);
}

// A colour strip of patches.
void DrawStrip(wxGraphicsContext& gc, double scale)
{
    gc.Scale(scale, scale);
    const wxColour patches[] = {{0, 170, 230}, {220, 0, 130}, {250, 230, 0}, {30, 30, 30}};
    gc.SetPen(*wxTRANSPARENT_PEN);
    for (int i = 0; i < 4; ++i)
    {
        gc.SetBrush(wxBrush(patches[i]));
        // Four patches of width 4 fill the 16 units exactly; the last covers 12 to 16. The loop
        // count must match the number of colours.
        gc.DrawRectangle(i * 4, 5, 4, 6);
    }
}

void Enter(const wxString& name, PictureDrawer draw) { RegisterDrawnPicture(name, wxSize(16, 16), std::move(draw)); }

// The mark palettes may draw these already; theirs stay.
void EnterMissing(const wxString& name, PictureDrawer draw)
{
    // Loading serves only to find out whether the name is known; the bitmap itself is dropped. On
    // a second registration the pictures entered the first time are found here and kept.
    wxBitmap present;
    if (!LoadResourcePicture(name, false, present))
        Enter(name, std::move(draw));
}

} // namespace

void RegisterMarkEditorPictures()
{
    struct Form
    {
        const char* suffix;
        Look look;
    };
    const Form pressed[] = {{"", Look::Normal}, {"D", Look::Pressed}};
    for (const Form& form : pressed)
    {
        // A copy of the look goes into each lambda, which must not refer to the local array after
        // this function returns.
        const Look look = form.look;
        const wxString suffix = form.suffix;
        Enter("IDB_CMOK" + suffix, [look](wxGraphicsContext& gc, double s) { DrawConfirm(gc, s, look); });
        Enter("IDB_CMMOVE" + suffix, [look](wxGraphicsContext& gc, double s) { DrawMoving(gc, s, look); });
        Enter("IDB_EDIBC" + suffix, [look](wxGraphicsContext& gc, double s) { DrawBarcodeText(gc, s, look); });
    }
    Enter("BOOKLETALTERD", [](wxGraphicsContext& gc, double s) { DrawBooklet(gc, s, Look::Pressed); });
    Enter("BOOKLETALTERDIS", [](wxGraphicsContext& gc, double s) { DrawBooklet(gc, s, Look::Disabled); });
    Enter("IDB_CM_MARK1", [](wxGraphicsContext& gc, double s) { DrawSideMark(gc, s, false, Look::Normal); });
    Enter("IDB_CM_MARK2", [](wxGraphicsContext& gc, double s) { DrawSideMark(gc, s, true, Look::Normal); });
    // From here on a picture entered earlier under the same name wins, so palettes with their own
    // version must register before this call.
    EnterMissing("INFO", &DrawInfo);
    EnterMissing("IDB_MARK1", [](wxGraphicsContext& gc, double s) { DrawCross(gc, s, 0); });
    EnterMissing("IDB_MARK2", [](wxGraphicsContext& gc, double s) { DrawCross(gc, s, 1); });
    EnterMissing("IDB_MARK3", [](wxGraphicsContext& gc, double s) { DrawCross(gc, s, 2); });
    EnterMissing("IDB_LISTA1", &DrawStrip);
}
