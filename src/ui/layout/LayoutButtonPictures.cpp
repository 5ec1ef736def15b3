/*
 * Draws the pictures of the layout buttons as vectors and registers each under its name.
 * RegisterLayoutButtonPictures walks through tables of names and states and gives each name a
 * small drawer that calls one of the Draw functions. Those first call Face, which sets the scale,
 * and then draw in fixed units, 19 by 19 or 17 by 13 for the printing pictures. Colours follow the
 * button's state, so one function serves the normal, pressed and greyed forms.
 */
#include "LayoutButtonPictures.h"

#include "ResourcePictures.h"

#include <wx/brush.h>
#include <wx/graphics.h>
#include <wx/pen.h>

#include <cmath>

namespace
{

const wxColour Ink(40, 40, 40);
const wxColour Grey(165, 165, 165);
const wxColour Accent(0, 100, 190);
const wxColour Stop(200, 30, 30);
const wxColour PressedFace(200, 200, 200);
// Angles are in radians: Pi turns the tumble figure upside down and Pi / 2 is a quarter turn of
// the page.
constexpr double Pi = 3.14159265358979;

// Pressed changes the face behind the picture, Greyed the colours of the drawing itself. The
// rotation pictures also switch to the accent colour when pressed.
enum class Look
{
    Normal,
    Pressed,
    Greyed
};

// A pressed picture keeps the normal ink; only Greyed differs.
wxColour InkOf(Look look) { return look == Look::Greyed ? Grey : Ink; }

// Scales to the picture's size; a pressed picture sits on a darker face.
void Face(wxGraphicsContext& gc, double scale, Look look, double width, double height)
{
    // Must come before any drawing, as all later coordinates are in picture units. At scale 2 a
    // face 19 wide covers 38 pixels.
    gc.Scale(scale, scale);
    if (look == Look::Pressed)
    {
        gc.SetPen(*wxTRANSPARENT_PEN);
        gc.SetBrush(wxBrush(PressedFace));
        gc.DrawRectangle(0, 0, width, height);
    }
}

// A line with a filled head at its second point. It leaves a transparent pen and a brush in its
// own colour behind, so a caller that draws on must set its own.
void Arrow(wxGraphicsContext& gc, double x1, double y1, double x2, double y2, const wxColour& colour)
{
    gc.SetPen(wxPen(colour, 1.2));
    gc.StrokeLine(x1, y1, x2, y2);
    // atan2 also handles upright arrows, where the difference in x is 0.
    const double angle = std::atan2(y2 - y1, x2 - x1);
    wxGraphicsPath head = gc.CreatePath();
    head.MoveToPoint(x2, y2);
    // The head's sides are 3 units long and open 0.5 radians to each side of the line. For the
    // arrow from (9.5, 13.5) down to (9.5, 18) the back corners fall near (8.1, 15.4) and (10.9,
    // 15.4).
    head.AddLineToPoint(x2 - 3 * std::cos(angle - 0.5), y2 - 3 * std::sin(angle - 0.5));
    head.AddLineToPoint(x2 - 3 * std::cos(angle + 0.5), y2 - 3 * std::sin(angle + 0.5));
    head.CloseSubpath();
    gc.SetPen(*wxTRANSPARENT_PEN);
    gc.SetBrush(wxBrush(colour));
    gc.FillPath(head);
}

// Text centred on a point, turned by the angle (radians, clockwise).
void CentredText(wxGraphicsContext& gc, const wxString& text, double x, double y, double pixels,
                 const wxColour& colour, double angle = 0)
{
    // The state is saved because the move and the turn would otherwise shift everything drawn
    // afterwards. Moving before turning makes the text turn about its own centre.
    gc.PushState();
    gc.Translate(x, y);
    gc.Rotate(angle);
    // The font has to be set before the text is measured, since the centring below depends on that
    // size.
    gc.SetFont(gc.CreateFont(pixels, "DejaVu Sans", wxFONTFLAG_BOLD, colour));
    double width = 0, height = 0;
    gc.GetTextExtent(text, &width, &height);
    gc.DrawText(text, -width / 2, -height / 2);
    gc.PopState();
}

// ---- fill order ----

// Corner codes: 4 top left, 8 top right, 16 bottom left, 32 bottom right.
bool IsRight(int corner) { return corner == 8 || corner == 32; }
// Code 32 is both right and bottom, and 4 is neither, so these two tests tell all four corners
// apart.
bool IsBottom(int corner) { return corner == 16 || corner == 32; }

// Three arrows along the rows or the columns, the first from the corner,
// with a dot where the filling starts.
void DrawFill(wxGraphicsContext& gc, double scale, bool columns, int corner, Look look)
{
    // For corner 8 along the rows, the arrows run from x 17 to 3, the first at y 4.5. Along the
    // columns they run down from y 2 to 16, the first at x 14.5.
    Face(gc, scale, look, 19, 19);
    const wxColour colour = look == Look::Greyed ? Grey : Accent;
    const double lanes[3] = {4.5, 9.5, 14.5};
    const bool right = IsRight(corner);
    const bool bottom = IsBottom(corner);
    for (int i = 0; i < 3; ++i)
    {
        // Lanes are counted from the starting side.
        if (columns)
        {
            const double x = right ? lanes[2 - i] : lanes[i];
            Arrow(gc, x, bottom ? 17 : 2, x, bottom ? 3 : 16, colour);
        }
        else
        {
            const double y = bottom ? lanes[2 - i] : lanes[i];
            Arrow(gc, right ? 17 : 2, y, right ? 3 : 16, y, colour);
        }
    }
    // Arrow has left its own brush set, so the dot chooses its colour again.
    gc.SetPen(*wxTRANSPARENT_PEN);
    gc.SetBrush(wxBrush(InkOf(look)));
    // The dot is 4 units wide and starts at 0.5 or 14.5, which leaves half a unit to the picture's
    // edge on either side.
    gc.DrawEllipse(right ? 14.5 : 0.5, bottom ? 14.5 : 0.5, 4, 4);
}

// Four arrows from the centre out; a letter in the middle when given.
void DrawCross(wxGraphicsContext& gc, double scale, const wxString& letter, Look look)
{
    Face(gc, scale, look, 19, 19);
    const wxColour colour = look == Look::Greyed ? Grey : Accent;
    // Each arm starts 4 units from the centre at 9.5, which keeps the middle free for the letter.
    Arrow(gc, 9.5, 5.5, 9.5, 1, colour);
    Arrow(gc, 9.5, 13.5, 9.5, 18, colour);
    Arrow(gc, 5.5, 9.5, 1, 9.5, colour);
    Arrow(gc, 13.5, 9.5, 18, 9.5, colour);
    if (!letter.empty())
        CentredText(gc, letter, 9.5, 9.5, 8.5, InkOf(look));
}

// ---- work and turn ----

enum class Turn
{
    Side,    // work-and-turn: 1 and 2 side by side
    Tumble,  // work-and-tumble: 2 upside down under 1
    None     // no turning: 1 and 2 crossed out
};

void DrawTurn(wxGraphicsContext& gc, double scale, Turn turn, Look look)
{
    Face(gc, scale, look, 19, 19);
    const wxColour colour = InkOf(look);
    if (turn == Turn::Tumble)
    {
        CentredText(gc, "1", 9.5, 5, 8, colour);
        // The half turn is made about the figure's own centre, so the 2 stays in the lower half,
        // upside down below the dotted line.
        CentredText(gc, "2", 9.5, 14, 8, colour, Pi);
        gc.SetPen(wxPen(colour, 1, wxPENSTYLE_DOT));
        gc.StrokeLine(3, 9.5, 16, 9.5);
    }
    else
    {
        CentredText(gc, "1", 5, 9.5, 9, colour);
        CentredText(gc, "2", 14, 9.5, 9, colour);
        gc.SetPen(wxPen(colour, 1, wxPENSTYLE_DOT));
        gc.StrokeLine(9.5, 3, 9.5, 16);
    }
    // None uses the side by side drawing above and only adds the stroke, last, so that it lies
    // over the figures. Greyed pictures get a grey stroke instead of the red one.
    if (turn == Turn::None)
    {
        gc.SetPen(wxPen(look == Look::Greyed ? Grey : Stop, 1.6));
        gc.StrokeLine(2, 17, 17, 2);
    }
}

// ---- rotation ----

// A page with a folded corner and an R, turned by the quarter turns.
void DrawQuarterTurn(wxGraphicsContext& gc, double scale, int quarters, Look look)
{
    Face(gc, scale, look, 19, 19);
    // The origin moves to the picture's centre before the turn, so the page is drawn around (0, 0)
    // and turns in place. Face has been drawn by then and stays upright. The transform isn't
    // restored, so anything added below would turn with the page.
    gc.Translate(9.5, 9.5);
    gc.Rotate(quarters * Pi / 2);
    gc.SetPen(wxPen(Ink, 1));
    gc.SetBrush(*wxWHITE_BRUSH);
    wxGraphicsPath page = gc.CreatePath();
    page.MoveToPoint(-5.5, -7.5);
    // The top right corner is cut by 3 units, which makes the turn visible: after one quarter turn
    // clockwise the cut is at the bottom right.
    page.AddLineToPoint(2.5, -7.5);
    page.AddLineToPoint(5.5, -4.5);
    page.AddLineToPoint(5.5, 7.5);
    page.AddLineToPoint(-5.5, 7.5);
    page.CloseSubpath();
    gc.DrawPath(page);
    // The text's own turn adds to the page's, so the R needs no angle here.
    CentredText(gc, "R", 0, 1, 9, look == Look::Pressed ? Accent : Ink);
}

// A turning arrow round an angle sign: any angle.
void DrawFreeAngle(wxGraphicsContext& gc, double scale, Look look)
{
    Face(gc, scale, look, 19, 19);
    const wxColour colour = look == Look::Pressed ? Accent : Ink;
    gc.SetPen(wxPen(colour, 1.2));
    gc.StrokeLine(3, 16, 16, 16);
    gc.StrokeLine(3, 16, 12, 5);
    wxGraphicsPath arc = gc.CreatePath();
    // The arc has its centre where the two lines meet, with radius 9. Its start at -0.88 radians
    // is the direction of the slanted line, 9 across and 11 up, and it ends at 0 on the base line.
    // The y axis points down, so this runs clockwise.
    arc.AddArc(3, 16, 9, -0.88, 0, true);
    gc.StrokePath(arc);
    // A short arrow near the arc's end gives it a head.
    Arrow(gc, 11.3, 11.5, 12, 15, colour);
}

// ---- rotate with the sheet ----

enum class SheetTurn
{
    Still,
    Turns,
    Left,
    Right,
    Differ,
    Disabled
};

void DrawSheetRotation(wxGraphicsContext& gc, double scale, bool portrait, SheetTurn turn)
{
    // Still and Disabled are drawn on the plain face; the other states, Differ among them, look
    // pressed.
    const Look look = turn == SheetTurn::Still || turn == SheetTurn::Disabled ? Look::Normal : Look::Pressed;
    Face(gc, scale, look, 19, 19);
    // Differ greys the sheet as Disabled does, but on the pressed face and with a question mark in
    // normal ink over it.
    const bool grey = turn == SheetTurn::Disabled || turn == SheetTurn::Differ;
    const wxColour colour = grey ? Grey : Ink;
    gc.SetPen(wxPen(colour, 1));
    gc.SetBrush(*wxWHITE_BRUSH);
    // Both forms are 8 by 14 units with their centre at (9.5, 9.5), one upright and one lying.
    if (portrait)
        gc.DrawRectangle(5.5, 2.5, 8, 14);
    else
        gc.DrawRectangle(2.5, 5.5, 14, 8);
    // The mark near the sheet's top left.
    gc.SetPen(*wxTRANSPARENT_PEN);
    gc.SetBrush(wxBrush(grey ? Grey : Accent));
    // In both forms the mark lies 1.5 units in from the sheet's top left corner.
    gc.DrawRectangle(portrait ? 7 : 4, portrait ? 4 : 7, 3, 3);
    switch (turn)
    {
    case SheetTurn::Turns:
        Arrow(gc, 11, 16.5, 16.5, 11, Accent);
        break;
    case SheetTurn::Left:
        Arrow(gc, 16, 15.5, 10, 15.5, Accent);
        break;
    case SheetTurn::Right:
        Arrow(gc, 10, 15.5, 16, 15.5, Accent);
        break;
    case SheetTurn::Differ:
        CentredText(gc, "?", 13.5, 13, 8, Ink);
        break;
    // Still and Disabled get no arrow.
    default:
        break;
    }
}

// ---- printing ----

enum class Printing
{
    Printable,
    NotPrintable,
    Layer,
    Differ,
    Disabled
};

// Draws on the scale set by its caller. The half units put a one unit pen on whole pixels at scale
// 1.
void DrawPrinter(wxGraphicsContext& gc, const wxColour& colour)
{
    gc.SetPen(wxPen(colour, 1));
    gc.SetBrush(*wxWHITE_BRUSH);
    gc.DrawRectangle(5.5, 0.5, 6, 4);
    gc.SetBrush(wxBrush(colour));
    gc.DrawRectangle(1.5, 4.5, 14, 5);
    gc.SetBrush(*wxWHITE_BRUSH);
    // Drawn after the body because it overlaps the body's lower edge by one unit, so the sheet
    // seems to come out in front.
    gc.DrawRectangle(5.5, 8.5, 6, 4);
}

void DrawPrinting(wxGraphicsContext& gc, double scale, Printing printing, Look look)
{
    Face(gc, scale, look, 17, 13);
    switch (printing)
    {
    case Printing::Printable:
        DrawPrinter(gc, Ink);
        break;
    case Printing::NotPrintable:
        DrawPrinter(gc, Grey);
        gc.SetPen(wxPen(Stop, 1.6));
        gc.StrokeLine(3, 1, 14, 12);
        gc.StrokeLine(14, 1, 3, 12);
        break;
    case Printing::Layer:
        gc.SetPen(wxPen(Ink, 1));
        // The sheets are 4 units high and 3.5 apart, so each covers the edge of the one above it.
        // The last ends at 12.5, just inside the height of 13; the middle one carries the accent
        // colour.
        for (int i = 0; i < 3; ++i)
        {
            wxGraphicsPath sheet = gc.CreatePath();
            const double y = 1.5 + i * 3.5;
            sheet.MoveToPoint(4.5, y);
            sheet.AddLineToPoint(15.5, y);
            sheet.AddLineToPoint(12.5, y + 4);
            sheet.AddLineToPoint(1.5, y + 4);
            sheet.CloseSubpath();
            gc.SetBrush(wxBrush(i == 1 ? Accent : *wxWHITE));
            gc.DrawPath(sheet);
        }
        break;
    case Printing::Differ:
        DrawPrinter(gc, Ink);
        gc.SetPen(*wxTRANSPARENT_PEN);
        // A white veil about two thirds opaque, 170 of 255, over the right half: the printer looks
        // normal on the left and faded on the right.
        gc.SetBrush(wxBrush(wxColour(255, 255, 255, 170)));
        gc.DrawRectangle(8.5, 0, 8.5, 13);
        break;
    case Printing::Disabled:
        DrawPrinter(gc, Grey);
        break;
    }
}

// The size given here is the picture's size in units and has to match the width and height its
// Draw function passes to Face.
void Enter(const wxString& name, int width, int height, PictureDrawer draw)
{
    RegisterDrawnPicture(name, wxSize(width, height), std::move(draw));
}

void Enter19(const wxString& name, PictureDrawer draw) { Enter(name, 19, 19, std::move(draw)); }

} // namespace

void RegisterLayoutButtonPictures()
{
    struct Corner
    {
        const char* suffix;
        int code;
    };
    const Corner corners[] = {{"LT", 4}, {"RT", 8}, {"LB", 16}, {"RB", 32}};
    for (const Corner& corner : corners)
    {
        // The drawers capture plain values, not the loop's variables by reference, so they don't
        // depend on the loop once it has ended.
        const int code = corner.code;
        for (const bool columns : {false, true})
        {
            const wxString stem = columns ? "VERT" : "HORIZ";
            // The name is built from the direction and the corner, with an extra D for the greyed
            // form: IDB_FILLDVERTRB is the greyed picture for columns from the bottom right. Eight
            // combinations in two forms make 16 pictures.
            Enter19("IDB_FILL" + stem + corner.suffix, [columns, code](wxGraphicsContext& gc, double s) {
                DrawFill(gc, s, columns, code, Look::Normal);
            });
            Enter19("IDB_FILLD" + stem + corner.suffix, [columns, code](wxGraphicsContext& gc, double s) {
                DrawFill(gc, s, columns, code, Look::Greyed);
            });
        }
    }
    Enter19("IDB_FILLDISABLEDC", [](wxGraphicsContext& gc, double s) { DrawCross(gc, s, wxString(), Look::Greyed); });
    // Seven letters, A to G. IDB_FILLD from this loop is the letter D, not a greyed picture; the
    // greyed names go on with a direction and a corner.
    for (char letter = 'A'; letter <= 'G'; ++letter)
    {
        const wxString text(letter);
        Enter19("IDB_FILL" + text, [text](wxGraphicsContext& gc, double s) { DrawCross(gc, s, text, Look::Normal); });
    }

    // These names follow no common pattern, for example IDB_TURNOFF and IDB_NOTURNONLY, so each is
    // listed with its figure and state.
    const struct
    {
        const char* name;
        Turn turn;
        Look look;
    } turns[] = {{"IDB_TURN", Turn::Side, Look::Normal},         {"IDB_TURNONLY", Turn::Side, Look::Greyed},
                 {"IDB_TUMBLE", Turn::Tumble, Look::Normal},     {"IDB_TUMBLEONLY", Turn::Tumble, Look::Greyed},
                 {"IDB_TURNOFF", Turn::None, Look::Normal},      {"IDB_NOTURNONLY", Turn::None, Look::Greyed}};
    for (const auto& entry : turns)
    {
        const Turn turn = entry.turn;
        const Look look = entry.look;
        Enter19(entry.name, [turn, look](wxGraphicsContext& gc, double s) { DrawTurn(gc, s, turn, look); });
    }

    for (const bool pressed : {false, true})
    {
        const Look look = pressed ? Look::Pressed : Look::Normal;
        // A closing D marks the pressed form.
        const wxString suffix = pressed ? "D" : "";
        Enter19("IDB_ROTA" + suffix, [look](wxGraphicsContext& gc, double s) { DrawFreeAngle(gc, s, look); });
        // The angle in the name is in degrees: three quarter turns give IDB_ROTD270, and
        // IDB_ROTD270D when pressed.
        for (int quarters = 0; quarters < 4; ++quarters)
            Enter19(wxString::Format("IDB_ROTD%d", quarters * 90) + suffix,
                    [quarters, look](wxGraphicsContext& gc, double s) { DrawQuarterTurn(gc, s, quarters, look); });
    }

    // Disabled has a single picture, drawn upright, while the other states come in both sheet
    // forms.
    const struct
    {
        const char* name;
        bool portrait;
        SheetTurn turn;
    } sheets[] = {{"IDB_CMSHEETROTP", true, SheetTurn::Still},     {"IDB_CMSHEETROTL", false, SheetTurn::Still},
                  {"IDB_CMSHEETROTDP", true, SheetTurn::Turns},    {"IDB_CMSHEETROTDL", false, SheetTurn::Turns},
                  {"IDB_CMSHEETROTDPL", true, SheetTurn::Left},    {"IDB_CMSHEETROTDPR", true, SheetTurn::Right},
                  {"IDB_CMSHEETROTDLL", false, SheetTurn::Left},   {"IDB_CMSHEETROTDLR", false, SheetTurn::Right},
                  {"IDB_CMSHEETROTPDIF", true, SheetTurn::Differ}, {"IDB_CMSHEETROTLDIF", false, SheetTurn::Differ},
                  {"IDB_CMSHEETROTDIS", true, SheetTurn::Disabled}};
    for (const auto& entry : sheets)
    {
        const bool portrait = entry.portrait;
        const SheetTurn turn = entry.turn;
        Enter19(entry.name, [portrait, turn](wxGraphicsContext& gc, double s) { DrawSheetRotation(gc, s, portrait, turn); });
    }

    const struct
    {
        const char* name;
        Printing printing;
    } printings[] = {{"PRINTABLE", Printing::Printable},
                     {"NOPRINTABLE", Printing::NotPrintable},
                     {"LAYER", Printing::Layer},
                     {"PRINTABLEDIF", Printing::Differ}};
    // Each entry is registered twice, plain and with a closing D for pressed, such as LAYER and
    // LAYERD.
    for (const auto& entry : printings)
        for (const bool pressed : {false, true})
        {
            const Printing printing = entry.printing;
            const Look look = pressed ? Look::Pressed : Look::Normal;
            Enter(wxString(entry.name) + (pressed ? "D" : ""), 17, 13,
                  [printing, look](wxGraphicsContext& gc, double s) { DrawPrinting(gc, s, printing, look); });
        }
    // The disabled picture has no pressed form, so it is entered outside the loop.
    Enter("PRINTABLEDIS", 17, 13,
          [](wxGraphicsContext& gc, double s) { DrawPrinting(gc, s, Printing::Disabled, Look::Normal); });
}
