#include "KitPictures.h"
#include "ModeTool.h"

#include "ResourcePictures.h"
#include "wxLineCombo.h"

#include <wx/brush.h>
#include <wx/graphics.h>
#include <wx/pen.h>
#include <wx/settings.h>

// Each drawing is laid out on its normal pixel grid and scaled as a whole,
// so that the double-size picture is the same drawing at twice the size.
// Lines of odd width sit on half pixels to stay sharp at the normal size.

namespace
{

const wxColour Outline(40, 40, 40);

void DrawHand(wxGraphicsContext& gc, double scale)
{
    gc.Scale(scale, scale);
    gc.SetPen(wxPen(Outline, 1));
    gc.SetBrush(*wxWHITE_BRUSH);
    // Four fingers, the middle ones longest, then the thumb, then the palm
    // over the bases of them all.
    const double fingerTops[] = {4.5, 2.5, 2.5, 4.5};
    for (int i = 0; i < 4; ++i)
    {
        const double x = 4.5 + 2 * i;
        gc.DrawRoundedRectangle(x, fingerTops[i], 2, 9 - fingerTops[i], 1);
    }
    // The thumb, slanted out to the left from the palm's lower edge.
    gc.PushState();
    gc.Translate(5.0, 12.5);
    gc.Rotate(-3.14159265358979 * 0.75);
    gc.DrawRoundedRectangle(0, -1, 5.5, 2, 1);
    gc.PopState();
    gc.DrawRoundedRectangle(4.5, 8.5, 8, 6, 2);
}

void DrawCheckMark(wxGraphicsContext& gc, double scale)
{
    gc.Scale(scale, scale);
    gc.SetPen(wxPen(*wxBLACK, 2));
    wxGraphicsPath path = gc.CreatePath();
    path.MoveToPoint(1.5, 5.0);
    path.AddLineToPoint(4.0, 7.5);
    path.AddLineToPoint(8.5, 2.0);
    gc.StrokePath(path);
}

// The mixed mark of a check entry: a dash where the tick would be.
void DrawDash(wxGraphicsContext& gc, double scale)
{
    gc.Scale(scale, scale);
    gc.SetPen(*wxTRANSPARENT_PEN);
    gc.SetBrush(*wxBLACK_BRUSH);
    gc.DrawRectangle(4, 7, 8, 2);
}

void DrawWarning(wxGraphicsContext& gc, double scale)
{
    gc.Scale(scale, scale);
    gc.SetPen(wxPen(wxColour(150, 90, 0), 1));
    gc.SetBrush(wxBrush(wxColour(255, 200, 0)));
    wxGraphicsPath triangle = gc.CreatePath();
    triangle.MoveToPoint(8.0, 1.5);
    triangle.AddLineToPoint(14.5, 14.5);
    triangle.AddLineToPoint(1.5, 14.5);
    triangle.CloseSubpath();
    gc.DrawPath(triangle);
    gc.SetPen(wxPen(*wxBLACK, 2));
    gc.StrokeLine(8.0, 5.5, 8.0, 10.0);
    gc.SetPen(*wxTRANSPARENT_PEN);
    gc.SetBrush(*wxBLACK_BRUSH);
    gc.DrawEllipse(7.0, 11.5, 2.0, 2.0);
}

// A filled triangle standing on the picture's bottom edge with its tip in the
// middle of the top edge, over the button face. Drawn without smoothing, so
// that the arrow is as crisp as the button edges around it; the tip's row
// may stay empty, which the spin buttons trim.
void DrawSpinArrow(wxGraphicsContext& gc, double scale, int a, const wxColour& arrow,
                   const wxColour& face)
{
    gc.SetAntialiasMode(wxANTIALIAS_NONE);
    gc.Scale(scale, scale);
    gc.SetPen(*wxTRANSPARENT_PEN);
    gc.SetBrush(wxBrush(face));
    gc.DrawRectangle(0, 0, 2 * a, a);
    gc.SetBrush(wxBrush(arrow));
    wxGraphicsPath triangle = gc.CreatePath();
    triangle.MoveToPoint(0, a);
    triangle.AddLineToPoint(a, 0);
    triangle.AddLineToPoint(2 * a, a);
    triangle.CloseSubpath();
    gc.FillPath(triangle);
}

// The pressed form of a picture from a file: the same picture one pixel
// right and down, as a pressed button face shows it. Without the picture the
// pressed form stays empty.
PictureDrawer PressedFormOf(const wxString& plain)
{
    return [plain](wxGraphicsContext& gc, double scale)
    {
        wxBitmap picture;
        if (LoadResourcePicture(plain, scale > 1.5, picture))
            gc.DrawBitmap(picture, 1, 1, picture.GetWidth(), picture.GetHeight());
    };
}

// The disabled form of a picture from a file: the picture greyed as the
// toolkit greys a disabled control's picture. Without the picture the
// disabled form stays empty.
PictureDrawer DisabledFormOf(const wxString& plain)
{
    return [plain](wxGraphicsContext& gc, double scale)
    {
        wxBitmap picture;
        if (LoadResourcePicture(plain, scale > 1.5, picture))
        {
            const wxBitmap greyed = picture.ConvertToDisabled();
            gc.DrawBitmap(greyed, 0, 0, greyed.GetWidth(), greyed.GetHeight());
        }
    };
}

// A padlock: a body with a keyhole under a shackle that, open, stands
// lifted with its right leg out of the body.
void DrawPadlock(wxGraphicsContext& gc, double scale, bool closed)
{
    gc.Scale(scale, scale);
    gc.SetPen(wxPen(Outline, 1.5));
    gc.SetBrush(*wxTRANSPARENT_BRUSH);
    wxGraphicsPath shackle = gc.CreatePath();
    const double lift = closed ? 0.0 : 2.5;
    shackle.MoveToPoint(4.5, 8.0);
    shackle.AddLineToPoint(4.5, 5.0 - lift);
    shackle.AddArc(8.0, 5.0 - lift, 3.5, 3.14159265358979, 0.0, true);
    shackle.AddLineToPoint(11.5, closed ? 8.0 : 5.5 - lift);
    gc.StrokePath(shackle);
    gc.SetPen(wxPen(Outline, 1));
    gc.SetBrush(wxBrush(wxColour(230, 180, 40)));
    gc.DrawRoundedRectangle(2.5, 7.5, 11, 7, 1);
    gc.SetBrush(wxBrush(Outline));
    gc.SetPen(*wxTRANSPARENT_PEN);
    gc.DrawEllipse(7.0, 9.5, 2, 2);
    gc.DrawRectangle(7.5, 10.5, 1, 2.5);
}

// The title-bar glyphs, on a 13-pixel grid. Each is drawn twice: first
// wide in a pale halo, then in its ink, so that it stays readable on every
// caption colour; the background stays transparent.
constexpr int TitleButtonSize = 13;
using TitleGlyph = void (*)(wxGraphicsContext& gc, bool halo);

void GlyphPen(wxGraphicsContext& gc, bool halo, const wxColour& ink, double width)
{
    if (halo)
        gc.SetPen(wxPen(wxColour(255, 255, 255, 150), width + 2));
    else
        gc.SetPen(wxPen(ink, width));
}

const wxColour GlyphInk(30, 30, 30);
const wxColour DisabledGlyphInk(150, 150, 150);

void MinimiseGlyph(wxGraphicsContext& gc, bool halo)
{
    GlyphPen(gc, halo, GlyphInk, 2);
    gc.StrokeLine(3.5, 9.0, 9.5, 9.0);
}

void RestoreGlyph(wxGraphicsContext& gc, bool halo)
{
    GlyphPen(gc, halo, GlyphInk, 1);
    gc.SetBrush(*wxTRANSPARENT_BRUSH);
    gc.DrawRectangle(3.5, 3.5, 6, 6);
    gc.StrokeLine(3.5, 4.5, 9.5, 4.5);
}

void CloseGlyph(wxGraphicsContext& gc, bool halo)
{
    GlyphPen(gc, halo, GlyphInk, 1.6);
    gc.StrokeLine(3.5, 3.5, 9.5, 9.5);
    gc.StrokeLine(9.5, 3.5, 3.5, 9.5);
}

void MenuGlyph(wxGraphicsContext& gc, bool halo)
{
    GlyphPen(gc, halo, GlyphInk, 1);
    gc.SetBrush(halo ? wxBrush(wxColour(255, 255, 255, 150)) : wxBrush(GlyphInk));
    wxGraphicsPath triangle = gc.CreatePath();
    triangle.MoveToPoint(3.5, 5.0);
    triangle.AddLineToPoint(9.5, 5.0);
    triangle.AddLineToPoint(6.5, 8.5);
    triangle.CloseSubpath();
    gc.DrawPath(triangle);
}

// Two chevrons pointing down, or (up) up; ink as given.
void DrawChevrons(wxGraphicsContext& gc, bool halo, bool up, const wxColour& ink)
{
    GlyphPen(gc, halo, ink, 1.5);
    const auto y = [up](double v) { return up ? TitleButtonSize - v : v; };
    for (const double top : {3.0, 6.5})
    {
        wxGraphicsPath chevron = gc.CreatePath();
        chevron.MoveToPoint(3.0, y(top));
        chevron.AddLineToPoint(6.5, y(top + 3.0));
        chevron.AddLineToPoint(10.0, y(top));
        gc.StrokePath(chevron);
    }
}

void ExpandGlyph(wxGraphicsContext& gc, bool halo) { DrawChevrons(gc, halo, false, GlyphInk); }
void CollapseGlyph(wxGraphicsContext& gc, bool halo) { DrawChevrons(gc, halo, true, GlyphInk); }
void DisabledCollapseGlyph(wxGraphicsContext& gc, bool halo)
{
    DrawChevrons(gc, halo, true, DisabledGlyphInk);
}

PictureDrawer TitleButton(TitleGlyph glyph, bool pressed)
{
    return [glyph, pressed](wxGraphicsContext& gc, double scale)
    {
        gc.Scale(scale, scale);
        if (pressed)
        {
            // A sunken square: shaded face, dark upper and left edges, light
            // lower and right ones; the glyph sits one pixel lower right.
            const double edge = TitleButtonSize - 0.5;
            gc.SetPen(*wxTRANSPARENT_PEN);
            gc.SetBrush(wxBrush(wxColour(0, 0, 0, 45)));
            gc.DrawRectangle(0, 0, TitleButtonSize, TitleButtonSize);
            gc.SetPen(wxPen(wxColour(70, 70, 70), 1));
            gc.StrokeLine(0.5, edge, 0.5, 0.5);
            gc.StrokeLine(0.5, 0.5, edge, 0.5);
            gc.SetPen(wxPen(wxColour(255, 255, 255), 1));
            gc.StrokeLine(edge, 1.0, edge, edge);
            gc.StrokeLine(1.0, edge, edge, edge);
            gc.Translate(1, 1);
        }
        glyph(gc, true);
        glyph(gc, false);
    };
}

void RegisterTitleButtonPictures()
{
    const wxSize size(TitleButtonSize, TitleButtonSize);
    const struct
    {
        const char* name;
        TitleGlyph glyph;
    } buttons[] = {
        {"IDB_MINIM", &MinimiseGlyph}, {"IDB_MAXIM", &RestoreGlyph},  {"IDB_CLOSE", &CloseGlyph},
        {"IDB_MENU", &MenuGlyph},      {"IDB_EXPAND", &ExpandGlyph}, {"IDB_INVEXPD", &CollapseGlyph},
    };
    for (const auto& button : buttons)
    {
        RegisterDrawnPicture(button.name, size, TitleButton(button.glyph, false));
        RegisterDrawnPicture(wxString(button.name) + "D", size, TitleButton(button.glyph, true));
    }
    RegisterDrawnPicture("IDB_INVEXPDIS", size, TitleButton(&DisabledCollapseGlyph, false));
}

// The status-bar picture of the palettes whose content is dragged (the
// page strips, the hot-folder list): a page with a folded corner and an
// arrow leaving it, drawn at 12 x 12.
void DrawDragPicture(wxGraphicsContext& gc, double scale)
{
    gc.Scale(scale, scale);
    wxGraphicsPath page = gc.CreatePath();
    page.MoveToPoint(1.5, 0.5);
    page.AddLineToPoint(6.5, 0.5);
    page.AddLineToPoint(8.5, 2.5);
    page.AddLineToPoint(8.5, 9.5);
    page.AddLineToPoint(1.5, 9.5);
    page.CloseSubpath();
    gc.SetPen(wxPen(wxColour(64, 64, 64), 1));
    gc.SetBrush(*wxWHITE_BRUSH);
    gc.DrawPath(page);
    wxGraphicsPath arrow = gc.CreatePath();
    arrow.MoveToPoint(6, 7);
    arrow.AddLineToPoint(11.5, 11.5);
    arrow.MoveToPoint(11.5, 8);
    arrow.AddLineToPoint(11.5, 11.5);
    arrow.AddLineToPoint(8, 11.5);
    gc.SetPen(wxPen(wxColour(0, 90, 200), 1));
    gc.StrokePath(arrow);
}

} // namespace

void RegisterSpinArrowPictures(int a)
{
    // The face is the system's at the time the arrows are drawn.
    const auto enter = [a](const char* name, wxColour arrow, int lightness)
    {
        RegisterDrawnPicture(
            name, wxSize(2 * a, a),
            [a, arrow, lightness](wxGraphicsContext& gc, double scale)
            {
                const wxColour face =
                    wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE).ChangeLightness(lightness);
                DrawSpinArrow(gc, scale, a, arrow, face);
            });
    };
    enter("SPINARROW", wxColour(50, 50, 50), 100);
    enter("SPINARROWHOVER", wxColour(70, 70, 70), 105);
    enter("SPINARROWDISABLED", wxColour(155, 155, 155), 100);
}

void RegisterKitPictures()
{
    RegisterDrawnPicture("IDB_POSUN", wxSize(16, 16), &DrawHand);
    // Icons are 16 x 15 (32 x 30 doubled): the hand is drawn on that grid
    // rather than squeezed from the bitmap's.
    RegisterDrawnPicture("IDI_POSUN", wxSize(16, 15), &DrawHand);
    RegisterDrawnPicture("CHECKED10", wxSize(10, 10), &DrawCheckMark);
    RegisterDrawnPicture("IDB_DASH", wxSize(16, 16), &DrawDash);
    RegisterDrawnPicture("WARNING", wxSize(16, 16), &DrawWarning);
    RegisterDrawnPicture("IDI_DRAG", wxSize(12, 12), &DrawDragPicture);
    // The palette edges resize with the toolkit's own cursors, which the
    // desktop theme already sizes for the display.
    // "DOWN" is the diagonal falling to the right (top-left and bottom-right
    // corners), "UP" the one rising to the right.
    RegisterStockCursor("IDC_RESIZEVERT", wxCURSOR_SIZENS);
    RegisterStockCursor("IDC_RESIZEHORIZ", wxCURSOR_SIZEWE);
    RegisterStockCursor("IDC_RESIZEDOWN", wxCURSOR_SIZENWSE);
    RegisterStockCursor("IDC_RESIZEUP", wxCURSOR_SIZENESW);
    // The preset row's buttons pressed.
    RegisterDrawnPicture("IDB_SAVED", wxSize(16, 16), PressedFormOf("IDB_SAVE"));
    RegisterDrawnPicture("IDB_DELETED", wxSize(16, 16), PressedFormOf("IDB_DELETE"));
    RegisterDrawnPicture("IDB_DELETEDIS", wxSize(16, 16), DisabledFormOf("IDB_DELETE"));
    RegisterLinePatternPictures();
    RegisterDrawnPicture("IDB_ZAMEKO", wxSize(16, 16),
                         [](wxGraphicsContext& gc, double scale) { DrawPadlock(gc, scale, false); });
    RegisterDrawnPicture("IDB_ZAMEKZ", wxSize(16, 16),
                         [](wxGraphicsContext& gc, double scale) { DrawPadlock(gc, scale, true); });
    RegisterDrawnPicture("IDB_ZAMEKOD", wxSize(16, 16), PressedFormOf("IDB_ZAMEKO"));
    RegisterDrawnPicture("IDB_ZAMEKZD", wxSize(16, 16), PressedFormOf("IDB_ZAMEKZ"));
    RegisterTitleButtonPictures();
    RegisterToolbarPictures();
    RegisterModeToolPictures();
}
