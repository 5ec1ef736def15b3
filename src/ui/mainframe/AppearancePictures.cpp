#include "AppearancePictures.h"

#include "ResourcePictures.h"

#include <wx/brush.h>
#include <wx/graphics.h>
#include <wx/pen.h>

#include <cmath>
#include <utility>
#include <vector>

namespace
{

const wxColour Ink(40, 40, 40);
const wxColour Paper(255, 255, 255);
const wxColour BackPaper(205, 210, 218);
const wxColour PageFill(228, 237, 248);
const wxColour PageEdge(110, 130, 160);
const wxColour Number(0, 80, 170);
const wxColour Accent(0, 100, 190);
const wxColour Cut(200, 30, 30);
const wxColour Go(30, 150, 60);
const wxColour Caution(235, 160, 0);
constexpr double Pi = 3.14159265358979;

// The look of one state: the tint behind the drawing, and the frame round
// it for the selected states.
enum class State
{
    Plain,
    Hot,
    Selected,
    SelectedHot,
    Disabled
};

// The sign an error form of a picture carries in its lower right corner.
enum class Sign
{
    None,
    Stop,
    Warning
};

// A drawing in the picture's own units (the context already scaled).
using Drawing = void (*)(wxGraphicsContext& gc);

void CentredText(wxGraphicsContext& gc, const wxString& text, double x, double y, double pixels,
                 const wxColour& colour, double angle = 0)
{
    gc.PushState();
    gc.Translate(x, y);
    gc.Rotate(angle);
    gc.SetFont(gc.CreateFont(pixels, "DejaVu Sans", wxFONTFLAG_BOLD, colour));
    double width = 0, height = 0;
    gc.GetTextExtent(text, &width, &height);
    gc.DrawText(text, -width / 2, -height / 2);
    gc.PopState();
}

void Sheet(wxGraphicsContext& gc, double x, double y, double w, double h, const wxColour& fill = Paper)
{
    gc.SetPen(wxPen(Ink, 1));
    gc.SetBrush(wxBrush(fill));
    gc.DrawRectangle(x, y, w, h);
}

// A page on a sheet with its number, turned by the angle (radians).
void Page(wxGraphicsContext& gc, double x, double y, double w, double h, const wxString& number, double pixels,
          double angle = 0)
{
    gc.SetPen(wxPen(PageEdge, 1));
    gc.SetBrush(wxBrush(PageFill));
    gc.DrawRectangle(x, y, w, h);
    if (!number.empty())
        CentredText(gc, number, x + w / 2, y + h / 2, pixels, Number, angle);
}

// An empty place for a page, drawn dashed.
void EmptyPlace(wxGraphicsContext& gc, double x, double y, double w, double h)
{
    gc.SetPen(wxPen(PageEdge, 1, wxPENSTYLE_SHORT_DASH));
    gc.SetBrush(*wxTRANSPARENT_BRUSH);
    gc.DrawRectangle(x, y, w, h);
}

void Arrow(wxGraphicsContext& gc, double x1, double y1, double x2, double y2, const wxColour& colour)
{
    gc.SetPen(wxPen(colour, 1.2));
    gc.StrokeLine(x1, y1, x2, y2);
    const double angle = std::atan2(y2 - y1, x2 - x1);
    wxGraphicsPath head = gc.CreatePath();
    head.MoveToPoint(x2, y2);
    head.AddLineToPoint(x2 - 3 * std::cos(angle - 0.5), y2 - 3 * std::sin(angle - 0.5));
    head.AddLineToPoint(x2 - 3 * std::cos(angle + 0.5), y2 - 3 * std::sin(angle + 0.5));
    head.CloseSubpath();
    gc.SetPen(*wxTRANSPARENT_PEN);
    gc.SetBrush(wxBrush(colour));
    gc.FillPath(head);
}

// A plus in a filled circle.
void PlusBadge(wxGraphicsContext& gc, double cx, double cy, double radius)
{
    gc.SetPen(wxPen(Paper, 1));
    gc.SetBrush(wxBrush(Go));
    gc.DrawEllipse(cx - radius, cy - radius, 2 * radius, 2 * radius);
    gc.SetPen(wxPen(Paper, radius > 4 ? 2 : 1.5));
    const double arm = radius * 0.55;
    gc.StrokeLine(cx - arm, cy, cx + arm, cy);
    gc.StrokeLine(cx, cy - arm, cx, cy + arm);
}

// ---- the drawings, 32 x 24 ----

// One sheet, printed on its front only.
void DrawOneSide(wxGraphicsContext& gc)
{
    Sheet(gc, 8.5, 1.5, 15, 21);
    Page(gc, 10.5, 3.5, 11, 17, "1", 11);
}

// The front of a sheet before its back, each with its page.
void DrawTwoSides(wxGraphicsContext& gc)
{
    Sheet(gc, 13.5, 1.5, 15, 19, BackPaper);
    CentredText(gc, "2", 24.5, 7, 8, Number);
    Sheet(gc, 3.5, 4.5, 15, 19);
    Page(gc, 5.5, 6.5, 11, 15, "1", 10);
}

// A lying sheet with four pages in two rows.
void DrawNup(wxGraphicsContext& gc)
{
    Sheet(gc, 1.5, 2.5, 29, 19);
    const char* numbers[] = {"1", "2", "3", "4"};
    for (int i = 0; i < 4; ++i)
        Page(gc, 3.5 + (i % 2) * 13, 4.5 + (i / 2) * 8, 12, 7, numbers[i], 6.5);
}

// A sheet folded once: the last page beside the first, the fold between.
void DrawBooklet(wxGraphicsContext& gc)
{
    Sheet(gc, 1.5, 3.5, 29, 17);
    Page(gc, 3.5, 5.5, 11, 13, "4", 9);
    Page(gc, 17.5, 5.5, 11, 13, "1", 9);
    gc.SetPen(wxPen(Ink, 1, wxPENSTYLE_DOT));
    gc.StrokeLine(16, 1, 16, 23);
}

// A sheet folded across, the upper page head to head with the lower one,
// with the rings of the binding on the fold.
void DrawCalendar(wxGraphicsContext& gc)
{
    Sheet(gc, 5.5, 0.5, 21, 23);
    Page(gc, 7.5, 2.5, 17, 8, "4", 7, Pi);
    Page(gc, 7.5, 13.5, 17, 8, "1", 7);
    gc.SetPen(wxPen(Ink, 1));
    gc.SetBrush(*wxTRANSPARENT_BRUSH);
    for (const double x : {10.0, 16.0, 22.0})
        gc.DrawEllipse(x - 1.5, 10, 3, 3.5);
}

// Sheets stacked, cut through all at once between their pages.
void DrawCutStack(wxGraphicsContext& gc)
{
    Sheet(gc, 6.5, 1.5, 24, 16, BackPaper);
    Sheet(gc, 4.5, 3.5, 24, 16, BackPaper);
    Sheet(gc, 2.5, 5.5, 24, 16);
    Page(gc, 4.5, 7.5, 9, 12, "1", 8);
    Page(gc, 15.5, 7.5, 9, 12, "4", 8);
    gc.SetPen(wxPen(Cut, 1.2, wxPENSTYLE_SHORT_DASH));
    gc.StrokeLine(14.5, 0, 14.5, 24);
}

// A page grown out to the place it stands in.
void DrawAutoSize(wxGraphicsContext& gc)
{
    EmptyPlace(gc, 1.5, 1.5, 29, 21);
    Page(gc, 10.5, 7.5, 11, 9, "1", 7);
    for (const auto& [from, to] : {std::pair<wxPoint2DDouble, wxPoint2DDouble>{{10, 12}, {3, 12}},
                                   {{22, 12}, {29, 12}},
                                   {{16, 7}, {16, 2.5}},
                                   {{16, 17}, {16, 21.5}}})
        Arrow(gc, from.m_x, from.m_y, to.m_x, to.m_y, Accent);
}

// Pages poured into the places of a sheet in their order, some still empty.
void DrawAutoFill(wxGraphicsContext& gc)
{
    Sheet(gc, 1.5, 2.5, 29, 19);
    const char* numbers[] = {"1", "2", "3"};
    for (int i = 0; i < 3; ++i)
        Page(gc, 3.5 + i * 9, 4.5, 8, 7, numbers[i], 6);
    for (int i = 0; i < 3; ++i)
        EmptyPlace(gc, 3.5 + i * 9, 12.5, 8, 7);
    Arrow(gc, 8, 16, 26, 16, Accent);
}

// Front and back side by side, held by a padlock.
void DrawBound(wxGraphicsContext& gc)
{
    Sheet(gc, 1.5, 4.5, 10, 15);
    Page(gc, 2.5, 5.5, 8, 13, "1", 8);
    Sheet(gc, 20.5, 4.5, 10, 15, BackPaper);
    Page(gc, 21.5, 5.5, 8, 13, "2", 8);
    gc.SetPen(wxPen(Accent, 1.6));
    gc.SetBrush(*wxTRANSPARENT_BRUSH);
    wxGraphicsPath shackle = gc.CreatePath();
    shackle.AddArc(16, 10, 3, Pi, 0, true);
    shackle.AddLineToPoint(19, 12);
    shackle.MoveToPoint(13, 10);
    shackle.AddLineToPoint(13, 12);
    gc.StrokePath(shackle);
    gc.SetPen(*wxTRANSPARENT_PEN);
    gc.SetBrush(wxBrush(Accent));
    gc.DrawRoundedRectangle(11.5, 12, 9, 7, 1);
    gc.SetBrush(wxBrush(Paper));
    gc.DrawEllipse(15, 14, 2, 2);
}

// A fan of sheets and a plus: more sheets where the pages need them.
void DrawMoreSheets(wxGraphicsContext& gc)
{
    Sheet(gc, 2.5, 0.5, 14, 17, BackPaper);
    Sheet(gc, 5.5, 2.5, 14, 17, BackPaper);
    Sheet(gc, 8.5, 4.5, 14, 17);
    Page(gc, 10.5, 6.5, 10, 13, "n", 8);
    PlusBadge(gc, 25, 17, 6);
}

// A page whose picture runs over its edge, with the crop marks where it is
// cut to its place.
void DrawCropPage(wxGraphicsContext& gc)
{
    gc.SetPen(*wxTRANSPARENT_PEN);
    gc.SetBrush(wxBrush(wxColour(150, 195, 235)));
    gc.DrawRectangle(5, 2, 22, 20);
    gc.SetBrush(wxBrush(wxColour(80, 150, 90)));
    wxGraphicsPath hill = gc.CreatePath();
    hill.MoveToPoint(5, 22);
    hill.AddLineToPoint(14, 11);
    hill.AddLineToPoint(20, 17);
    hill.AddLineToPoint(23, 14);
    hill.AddLineToPoint(27, 19);
    hill.AddLineToPoint(27, 22);
    hill.CloseSubpath();
    gc.FillPath(hill);
    gc.SetPen(wxPen(Ink, 1));
    gc.SetBrush(*wxTRANSPARENT_BRUSH);
    gc.DrawRectangle(9.5, 5.5, 13, 13);
    // Crop marks off each corner, in line with the page's edges.
    for (const double x : {9.5, 22.5})
        for (const double y : {5.5, 18.5})
        {
            const double out = x < 16 ? -1 : 1;
            const double down = y < 12 ? -1 : 1;
            gc.StrokeLine(x + out * 2, y, x + out * 7, y);
            gc.StrokeLine(x, y + down * 2, x, y + down * 5);
        }
}

// ---- the drawings, 16 x 16 ----

// A guillotine blade coming down on a stack of sheets.
void DrawCutter(wxGraphicsContext& gc)
{
    gc.SetPen(wxPen(Ink, 1));
    gc.SetBrush(wxBrush(Paper));
    for (int i = 0; i < 3; ++i)
        gc.DrawRectangle(1.5, 10.5 + i * 1.5, 13, 1.5);
    wxGraphicsPath blade = gc.CreatePath();
    blade.MoveToPoint(3.5, 1.5);
    blade.AddLineToPoint(12.5, 1.5);
    blade.AddLineToPoint(12.5, 5.5);
    blade.AddLineToPoint(3.5, 8.5);
    blade.CloseSubpath();
    gc.SetBrush(wxBrush(wxColour(150, 160, 175)));
    gc.DrawPath(blade);
    gc.SetPen(wxPen(Cut, 1.2));
    gc.StrokeLine(3.5, 8.5, 12.5, 5.5);
}

// A place for a page with a plus: one more position.
void DrawNewPosition(wxGraphicsContext& gc)
{
    Sheet(gc, 1.5, 3.5, 9, 11);
    EmptyPlace(gc, 3.5, 5.5, 5, 7);
    PlusBadge(gc, 11.5, 4.5, 4);
}

// ---- the sheet-groups palette's pictures, 37 x 31 ----

// Sheets gathered in groups: two stacks of three sheets, each stack one
// group, numbered on its top sheet.
void DrawSignatures(wxGraphicsContext& gc)
{
    for (int group = 0; group < 2; ++group)
    {
        const double x = 1.5 + group * 18;
        for (int sheet = 2; sheet >= 0; --sheet)
            Sheet(gc, x + sheet * 2.5, 3.5 + (2 - sheet) * 3, 11, 17, sheet == 0 ? Paper : BackPaper);
        CentredText(gc, group == 0 ? "1" : "2", x + 5.5, 20, 9, Number);
    }
    // The bracket under each stack.
    gc.SetPen(wxPen(Accent, 1.2));
    for (int group = 0; group < 2; ++group)
    {
        const double x = 1.5 + group * 18;
        wxGraphicsPath bracket = gc.CreatePath();
        bracket.MoveToPoint(x, 26.5);
        bracket.AddLineToPoint(x, 28.5);
        bracket.AddLineToPoint(x + 16, 28.5);
        bracket.AddLineToPoint(x + 16, 26.5);
        gc.StrokePath(bracket);
    }
}

// Sheets folded together: three sheets folded once, one inside the other,
// seen along the fold; the fold on the left.
void DrawFoldedTogether(wxGraphicsContext& gc)
{
    const double spineX[] = {3.5, 6.5, 9.5};
    const double spread[] = {13.5, 10, 6.5};
    for (int sheet = 0; sheet < 3; ++sheet)
    {
        const double x = spineX[sheet];
        const double half = spread[sheet];
        wxGraphicsPath folded = gc.CreatePath();
        folded.MoveToPoint(34, 15.5 - half);
        folded.AddLineToPoint(x + 3, 15.5 - half);
        folded.AddQuadCurveToPoint(x, 15.5 - half, x, 15.5 - half + 3);
        folded.AddLineToPoint(x, 15.5 + half - 3);
        folded.AddQuadCurveToPoint(x, 15.5 + half, x + 3, 15.5 + half);
        folded.AddLineToPoint(34, 15.5 + half);
        gc.SetPen(wxPen(sheet == 0 ? Ink : PageEdge, sheet == 0 ? 1.4 : 1.1));
        gc.SetBrush(wxBrush(sheet == 0 ? Paper : (sheet == 1 ? BackPaper : PageFill)));
        gc.DrawPath(folded);
    }
    // The stitch through all of them on the fold.
    gc.SetPen(wxPen(Cut, 1.4));
    gc.StrokeLine(1.5, 12.5, 12.5, 12.5);
    gc.StrokeLine(1.5, 18.5, 12.5, 18.5);
}

// ---- states ----

// The tint behind the drawing and the frame round it.
void Backdrop(wxGraphicsContext& gc, State state, const wxSize& size)
{
    int alpha = 0;
    switch (state)
    {
    case State::Hot:
        alpha = 45;
        break;
    case State::Selected:
        alpha = 80;
        break;
    case State::SelectedHot:
        alpha = 130;
        break;
    default:
        return;
    }
    const bool framed = state == State::Selected || state == State::SelectedHot;
    gc.SetPen(framed ? wxPen(Accent, 1) : *wxTRANSPARENT_PEN);
    gc.SetBrush(wxBrush(wxColour(Accent.Red(), Accent.Green(), Accent.Blue(), alpha)));
    gc.DrawRoundedRectangle(0.5, 0.5, size.x - 1, size.y - 1, 2);
}

// A stop sign (a red disc with a bar) or a warning sign (an amber triangle
// with an exclamation mark) in the lower right corner.
void DrawSign(wxGraphicsContext& gc, Sign sign, const wxSize& size)
{
    const double cx = size.x - 6.5;
    const double cy = size.y - 6.5;
    if (sign == Sign::Stop)
    {
        gc.SetPen(wxPen(Paper, 1));
        gc.SetBrush(wxBrush(Cut));
        gc.DrawEllipse(cx - 6, cy - 6, 12, 12);
        gc.SetPen(*wxTRANSPARENT_PEN);
        gc.SetBrush(wxBrush(Paper));
        gc.DrawRectangle(cx - 4, cy - 1.2, 8, 2.4);
    }
    else if (sign == Sign::Warning)
    {
        wxGraphicsPath triangle = gc.CreatePath();
        triangle.MoveToPoint(cx, cy - 6);
        triangle.AddLineToPoint(cx + 6.5, cy + 5.5);
        triangle.AddLineToPoint(cx - 6.5, cy + 5.5);
        triangle.CloseSubpath();
        gc.SetPen(wxPen(Ink, 1));
        gc.SetBrush(wxBrush(Caution));
        gc.DrawPath(triangle);
        gc.SetPen(wxPen(Ink, 1.6));
        gc.StrokeLine(cx, cy - 2.5, cx, cy + 1.5);
        gc.StrokeLine(cx, cy + 3, cx, cy + 4.2);
    }
}

PictureDrawer InState(Drawing draw, State state, Sign sign, const wxSize& size)
{
    return [draw, state, sign, size](wxGraphicsContext& gc, double scale) {
        gc.Scale(scale, scale);
        Backdrop(gc, state, size);
        draw(gc);
        DrawSign(gc, sign, size);
    };
}

// The plain picture of the name, greyed as a disabled control shows it.
PictureDrawer GreyedFormOf(const wxString& plain)
{
    return [plain](wxGraphicsContext& gc, double scale) {
        wxBitmap picture;
        if (LoadResourcePicture(plain, scale > 1.5, picture))
        {
            const wxBitmap greyed = picture.ConvertToDisabled();
            gc.DrawBitmap(greyed, 0, 0, greyed.GetWidth(), greyed.GetHeight());
        }
    };
}

struct Variant
{
    const char* name;
    State state;
    Sign sign = Sign::None;
};

struct Family
{
    Drawing draw;
    wxSize size;
    std::vector<Variant> variants;
};

} // namespace

void RegisterSheetGroupPictures()
{
    const wxSize size(37, 31);
    RegisterDrawnPicture("IDC_SIGNATURES", size, InState(&DrawSignatures, State::Plain, Sign::None, size));
    RegisterDrawnPicture("IDC_TOGETHER", size, InState(&DrawFoldedTogether, State::Plain, Sign::None, size));
}

void RegisterAppearancePictures()
{
    const wxSize wide(32, 24);
    const wxSize small(16, 16);
    const Family families[] = {
        {&DrawOneSide,
         wide,
         {{"IDB_ONESIDE1", State::Plain},
          {"IDB_ONESIDES", State::SelectedHot},
          {"IDB_ONESIDSH", State::Selected},
          {"IDB_ONESIDEH", State::Hot}}},
        {&DrawTwoSides,
         wide,
         {{"IDB_TWOSIDES1", State::Plain},
          {"IDB_TWOSIDESS", State::SelectedHot},
          {"IDB_TWOSIDSH", State::Selected},
          {"IDB_TWOSIDESH", State::Hot}}},
        {&DrawNup,
         wide,
         {{"IDB_NUP1", State::Plain},
          {"IDB_NUPS", State::SelectedHot},
          {"IDB_NUPSH", State::Selected},
          {"IDB_NUPH", State::Hot}}},
        {&DrawBooklet,
         wide,
         {{"IDB_BOOKLET1", State::Plain},
          {"IDB_BOOKLETS", State::SelectedHot},
          {"IDB_BOOKLETSH", State::Selected},
          {"IDB_BOOKLETH", State::Hot},
          {"IDB_BOOKLETE", State::Selected, Sign::Stop},
          {"IDB_BOOKLETF", State::Selected, Sign::Warning}}},
        {&DrawCalendar,
         wide,
         {{"IDB_CALEND", State::Plain},
          {"IDB_CALENDS", State::SelectedHot},
          {"IDB_CALENDSH", State::Selected},
          {"IDB_CALENDH", State::Hot}}},
        {&DrawCutStack,
         wide,
         {{"IDB_CUTSTACK1", State::Plain},
          {"IDB_CUTSTACKS", State::SelectedHot},
          {"IDB_CUTSTACKSH", State::Selected},
          {"IDB_CUTSTACKH", State::Hot}}},
        // These buttons show one picture for selected, hot or not.
        {&DrawAutoSize, wide, {{"IDB_AUTO1", State::Plain}, {"IDB_AUTO1S", State::Selected}, {"IDB_AUTO1H", State::Hot}}},
        {&DrawAutoFill,
         wide,
         {{"IDB_AUTOFIL1", State::Plain},
          {"IDB_AUTOFILS", State::Selected},
          {"IDB_AUTOFILH", State::Hot},
          {"IDB_AUTOFILD", State::Disabled}}},
        {&DrawBound,
         wide,
         {{"IDB_LOCK1", State::Plain},
          {"IDB_LOCKS", State::Selected},
          {"IDB_LOCKH", State::Hot},
          {"IDB_LOCKD", State::Disabled}}},
        {&DrawMoreSheets,
         wide,
         {{"IDB_VICEARCHU1", State::Plain}, {"IDB_VICEARCHUS", State::Selected}, {"IDB_VICEARCHUH", State::Hot}}},
        {&DrawCropPage, wide, {{"IDB_CROPPAGEOFF", State::Plain}, {"IDB_CROPPAGEON", State::Selected}}},
        {&DrawCutter,
         small,
         {{"IDB_AUTOCUT", State::Plain},
          {"IDB_AUTOCUTSEL", State::Selected},
          {"IDB_AUTOCUTHOV", State::Hot},
          {"IDB_AUTOCUTDIS", State::Disabled}}},
        {&DrawNewPosition, small, {{"IDB_CMNEW", State::Plain}, {"IDB_CMNEWD", State::Disabled}}},
    };
    for (const Family& family : families)
    {
        // The first variant is the plain picture the greyed one is made from.
        const wxString plain = family.variants.front().name;
        for (const Variant& variant : family.variants)
            RegisterDrawnPicture(variant.name, family.size,
                                 variant.state == State::Disabled
                                     ? GreyedFormOf(plain)
                                     : InState(family.draw, variant.state, variant.sign, family.size));
    }
}
