/*
 * Draws the 16 x 16 palette pictures from lines, boxes and arrows and enters each one under its
 * resource name. RegisterLayoutPictures goes through four looks and hands Enter a small lambda per
 * picture that holds the look and, where needed, a variant. When called with a graphics context
 * and a scale, the lambda runs one of the Draw functions. Each of these starts with Face, which
 * sets the scale and the pressed shift, so the rest can work in plain 16-unit coordinates.
 */
#include "LayoutPictures.h"

#include "ResourcePictures.h"

#include <wx/brush.h>
#include <wx/graphics.h>
#include <wx/pen.h>

namespace
{

const wxColour Ink(40, 40, 40);
const wxColour Disabled(160, 160, 160);
const wxColour Hint(30, 110, 200);

enum class Look
{
    Normal,
    Pressed,
    Hint,
    Disabled
};

// A pressed picture sits one pixel lower right on a darker face.
void Face(wxGraphicsContext& gc, double scale, Look look)
{
    // The scale comes first so that all later coordinates, the pressed shift included, count in
    // units of the 16 x 16 grid. At scale 2 the shift of 1 becomes two device pixels.
    gc.Scale(scale, scale);
    if (look == Look::Pressed)
    {
        gc.SetPen(*wxTRANSPARENT_PEN);
        gc.SetBrush(wxBrush(wxColour(200, 200, 200)));
        gc.DrawRectangle(0, 0, 16, 16);
        // The shift follows the face, so the face fills the whole picture and only the drawing
        // moves. The widest drawing, the bleed box, reaches 14.5 and so 15.5 when pressed, which
        // still fits.
        gc.Translate(1, 1);
    }
}

wxColour InkOf(Look look)
{
    // Pressed falls through to the normal ink and differs only by its face and shift.
    return look == Look::Disabled ? Disabled : look == Look::Hint ? Hint : Ink;
}

// A sheet with a folded corner, upright or lying.
void DrawSheet(wxGraphicsContext& gc, double scale, bool upright, Look look)
{
    Face(gc, scale, look);
    // With a pen of width 1, half coordinates make a line cover one whole pixel at scale 1: the
    // edge at 4.5 fills 4 to 5 instead of blurring over two pixels.
    gc.SetPen(wxPen(InkOf(look), 1));
    gc.SetBrush(look == Look::Hint ? wxBrush(wxColour(200, 225, 250)) : *wxWHITE_BRUSH);
    if (upright)
        gc.DrawRectangle(4.5, 1.5, 8, 12);
    else
        gc.DrawRectangle(1.5, 4.5, 12, 8);
}

void DrawAutoOrientation(wxGraphicsContext& gc, double scale, Look look)
{
    Face(gc, scale, look);
    gc.SetPen(wxPen(InkOf(look), 1));
    gc.SetBrush(*wxWHITE_BRUSH);
    gc.DrawRectangle(1.5, 5.5, 9, 6);
    // Drawn second, so its white fill covers the corner of the lying sheet and the upright one
    // appears in front.
    gc.DrawRectangle(6.5, 1.5, 6, 9);
    gc.StrokeLine(10, 13.5, 14.5, 13.5);
    gc.StrokeLine(14.5, 13.5, 14.5, 11);
}

void DrawEditPage(wxGraphicsContext& gc, double scale, Look look)
{
    Face(gc, scale, look);
    gc.SetPen(wxPen(InkOf(look), 1));
    gc.SetBrush(*wxWHITE_BRUSH);
    gc.DrawRectangle(2.5, 1.5, 9, 12);
    gc.SetPen(wxPen(InkOf(look), 2));
    gc.StrokeLine(8, 12, 14, 6);
}

// A position with a size arrow; "E" adds the plus of adding a preset.
void DrawPositionPreset(wxGraphicsContext& gc, double scale, bool edit, Look look)
{
    Face(gc, scale, look);
    gc.SetPen(wxPen(InkOf(look), 1));
    gc.SetBrush(*wxTRANSPARENT_BRUSH);
    gc.DrawRectangle(2.5, 2.5, 11, 11);
    if (edit)
    {
        gc.StrokeLine(8, 5, 8, 11);
        gc.StrokeLine(5, 8, 11, 8);
    }
    else
    {
        gc.StrokeLine(5, 8, 11, 8);
        gc.StrokeLine(5, 8, 7, 6);
        gc.StrokeLine(11, 8, 9, 6);
    }
}

void DrawBleedBox(wxGraphicsContext& gc, double scale, Look look)
{
    Face(gc, scale, look);
    gc.SetPen(wxPen(InkOf(look), 1, wxPENSTYLE_SHORT_DASH));
    gc.SetBrush(*wxTRANSPARENT_BRUSH);
    gc.DrawRectangle(1.5, 1.5, 13, 13);
    gc.SetPen(wxPen(InkOf(look), 1));
    gc.SetBrush(*wxWHITE_BRUSH);
    gc.DrawRectangle(4.5, 4.5, 7, 7);
}

// 0 none (a dot), 1 left, 2 right, 3 up, 4 down (an arrow).
void DrawDirection(wxGraphicsContext& gc, double scale, int direction, Look look)
{
    Face(gc, scale, look);
    gc.SetPen(wxPen(InkOf(look), 1.5));
    gc.SetBrush(wxBrush(InkOf(look)));
    if (direction == 0)
    {
        gc.DrawEllipse(5.5, 5.5, 5, 5);
        return;
    }
    // Unit steps indexed by direction, with y growing downwards. The direction must lie within 0
    // to 4; 0 has already returned above.
    const double dx[5] = {0, -1, 1, 0, 0};
    const double dy[5] = {0, 0, 0, -1, 1};
    const double x = dx[direction], y = dy[direction];
    gc.StrokeLine(8 - 5 * x, 8 - 5 * y, 8 + 5 * x, 8 + 5 * y);
    wxGraphicsPath head = gc.CreatePath();
    head.MoveToPoint(8 + 6 * x, 8 + 6 * y);
    // The two base corners lie 2 units from the centre along the arrow and 3 to either side. For
    // right (x = 1, y = 0) the tip is (14, 8) and the corners are (10, 5) and (10, 11); for up (y
    // = -1) the tip is (8, 2) with (11, 6) and (5, 6).
    head.AddLineToPoint(8 + 2 * x - 3 * y, 8 + 2 * y - 3 * x);
    head.AddLineToPoint(8 + 2 * x + 3 * y, 8 + 2 * y + 3 * x);
    head.CloseSubpath();
    gc.FillPath(head);
}

void Enter(const wxString& name, PictureDrawer draw) { RegisterDrawnPicture(name, wxSize(16, 16), std::move(draw)); }

} // namespace

void RegisterLayoutPictures()
{
    const struct
    {
        // Appended to each base name, so "IDB_PORTRAIT" becomes "IDB_PORTRAITD" for the pressed
        // look.
        const char* suffix;
        Look look;
    } looks[] = {{"", Look::Normal}, {"D", Look::Pressed}, {"S", Look::Hint}, {"DIS", Look::Disabled}};
    for (const auto& form : looks)
    {
        const wxString s = form.suffix;
        const Look look = form.look;
        // The look is captured by value, so the drawer stays valid after this loop has ended.
        Enter("IDB_PORTRAIT" + s, [look](wxGraphicsContext& gc, double k) { DrawSheet(gc, k, true, look); });
        Enter("IDB_LANDSCAPE" + s, [look](wxGraphicsContext& gc, double k) { DrawSheet(gc, k, false, look); });
        Enter("IDB_AUTOORIENT" + s, [look](wxGraphicsContext& gc, double k) { DrawAutoOrientation(gc, k, look); });
        Enter("IDB_EDITPAGE" + s, [look](wxGraphicsContext& gc, double k) { DrawEditPage(gc, k, look); });
        Enter("BLEEDBOX" + s, [look](wxGraphicsContext& gc, double k) { DrawBleedBox(gc, k, look); });
        Enter("IDB_POSE" + s, [look](wxGraphicsContext& gc, double k) { DrawPositionPreset(gc, k, true, look); });
        // The disabled position preset picture's name is lower case.
        const wxString posName = form.look == Look::Disabled ? wxString("IDB_POSdis") : "IDB_POS" + s;
        Enter(posName, [look](wxGraphicsContext& gc, double k) { DrawPositionPreset(gc, k, false, look); });
        // The place in this array is the number DrawDirection takes, so the order must stay in
        // step with its step tables.
        const char* const directions[5] = {"IDB_POSNONE", "IDB_POSLEFT", "IDB_POSRIGHT", "IDB_POSUP", "IDB_POSDOWN"};
        for (int d = 0; d < 5; ++d)
            Enter(directions[d] + s, [d, look](wxGraphicsContext& gc, double k) { DrawDirection(gc, k, d, look); });
    }
}
