/*
 * Draws small toolbar pictures as vector shapes and registers them by name. One table pairs each
 * name with a drawing function; registration wraps that function in a callback which scales the
 * context first, so the functions themselves work in unscaled 16 by 16 coordinates. They are built
 * from shared helpers for pages, grids, arrows and badges. The helpers leave their last pen and
 * brush set in the context, so a function has to choose its own again after calling one, and later
 * shapes cover earlier ones.
 */
#include "KitPictures.h"

#include "ResourcePictures.h"

#include <wx/brush.h>
#include <wx/graphics.h>
#include <wx/pen.h>

#include <cmath>

// The toolbar pictures of the program's own objects (sheets, pages, marks,
// the grid of positions), drawn on a 16-pixel grid and scaled as a whole for
// the double size. Lines of width 1 sit on half pixels to stay sharp.

namespace
{

const wxColour Ink(40, 40, 40);
const wxColour Paper(255, 255, 255);
const wxColour SheetTint(232, 240, 250);
const wxColour Accent(40, 100, 190);
const wxColour Warm(220, 120, 30);
const wxColour Danger(200, 30, 30);
const wxColour Good(40, 150, 60);

// Sets the pen for the strokes that follow. The width is cut to a whole number, so 1.5 would give
// a pen of width 1.
void Pen(wxGraphicsContext& gc, const wxColour& colour, double width = 1)
{
    gc.SetPen(wxPen(colour, static_cast<int>(width)));
}

void Fill(wxGraphicsContext& gc, const wxColour& colour)
{
    gc.SetBrush(wxBrush(colour));
}

// Strokes with whatever pen is current, so the colour has to be chosen before the call.
void Line(wxGraphicsContext& gc, double x1, double y1, double x2, double y2)
{
    gc.StrokeLine(x1, y1, x2, y2);
}

// A page with a folded corner.
void Document(wxGraphicsContext& gc, double x, double y, double w, double h, const wxColour& fill)
{
    Pen(gc, Ink);
    Fill(gc, fill);
    // The outline leaves out the top right corner, 3 units each way. For a page at 1.5, 0.5 that
    // is 10 wide, the slanted edge runs from 8.5, 0.5 to 11.5, 3.5.
    wxGraphicsPath page = gc.CreatePath();
    page.MoveToPoint(x, y);
    page.AddLineToPoint(x + w - 3, y);
    page.AddLineToPoint(x + w, y + 3);
    page.AddLineToPoint(x + w, y + h);
    page.AddLineToPoint(x, y + h);
    page.CloseSubpath();
    gc.DrawPath(page);
    // These two strokes meet at the inner point of the fold and complete the small triangle with
    // the slanted edge.
    Line(gc, x + w - 3, y, x + w - 3, y + 3);
    Line(gc, x + w - 3, y + 3, x + w, y + 3);
}

void Clock(wxGraphicsContext& gc, double cx, double cy)
{
    Pen(gc, Accent);
    Fill(gc, Paper);
    gc.DrawEllipse(cx - 4, cy - 4, 8, 8);
    Pen(gc, Ink);
    Line(gc, cx, cy, cx, cy - 2.5);
    Line(gc, cx, cy, cx + 2, cy);
}

// Lines stand 2 units apart going down from y: three lines from 4.5 lie at 4.5, 6.5 and 8.5. The
// grey pen stays set afterwards.
void TextLines(wxGraphicsContext& gc, double x, double y, double w, int count)
{
    Pen(gc, wxColour(130, 130, 130));
    for (int i = 0; i < count; ++i)
        Line(gc, x, y + 2 * i, x + w, y + 2 * i);
}

// A landscape sheet.
void Sheet(wxGraphicsContext& gc, double x, double y, double w, double h, const wxColour& fill = SheetTint)
{
    Pen(gc, Ink);
    Fill(gc, fill);
    gc.DrawRectangle(x, y, w, h);
}

// The outer frame comes from the sheet, so the loops start at 1 and add only the inner lines:
// three columns need two of them, and a single row needs none. The size follows from the cell, 3
// cells of 4.33 making a side of 12.99.
void Grid(wxGraphicsContext& gc, int columns, int rows, double x, double y, double cell)
{
    Sheet(gc, x, y, columns * cell, rows * cell, Paper);
    Pen(gc, Ink);
    for (int c = 1; c < columns; ++c)
        Line(gc, x + c * cell, y, x + c * cell, y + rows * cell);
    for (int r = 1; r < rows; ++r)
        Line(gc, x, y + r * cell, x + columns * cell, y + r * cell);
}

// The radius is measured along each axis, so a cross at 12.5 with radius 2.5 has its ends at 10
// and 15.
void Cross(wxGraphicsContext& gc, double cx, double cy, double r)
{
    Pen(gc, Danger, 2);
    Line(gc, cx - r, cy - r, cx + r, cy + r);
    Line(gc, cx - r, cy + r, cx + r, cy - r);
}

void Plus(wxGraphicsContext& gc, double cx, double cy, double r)
{
    Pen(gc, Good, 2);
    Line(gc, cx - r, cy, cx + r, cy);
    Line(gc, cx, cy - r, cx, cy + r);
}

// Draws the shaft and then two strokes back from the tip, so the head turns with the direction of
// the arrow.
void Arrow(wxGraphicsContext& gc, double x1, double y1, double x2, double y2, const wxColour& colour)
{
    Pen(gc, colour, 2);
    Line(gc, x1, y1, x2, y2);
    // The angle points from tail to tip; each head stroke goes backwards from the tip, 0.6 radians
    // to one side of the shaft. For an arrow from 0.5, 9 to 5, 9 the angle is 0 and the strokes
    // end near 2.1, 7.0 and 2.1, 11.0.
    const double angle = std::atan2(y2 - y1, x2 - x1);
    const double head = 3.5;
    Line(gc, x2, y2, x2 - head * std::cos(angle - 0.6), y2 - head * std::sin(angle - 0.6));
    Line(gc, x2, y2, x2 - head * std::cos(angle + 0.6), y2 - head * std::sin(angle + 0.6));
}

void Magnifier(wxGraphicsContext& gc, double cx, double cy, double r)
{
    Pen(gc, Ink, 2);
    // The handle starts about on the rim, as 0.7 is close to the cosine of 45 degrees. It goes
    // first so that the filled lens covers its inner end.
    Line(gc, cx + r * 0.7, cy + r * 0.7, cx + r * 0.7 + 3.5, cy + r * 0.7 + 3.5);
    Pen(gc, Ink);
    Fill(gc, SheetTint);
    gc.DrawEllipse(cx - r, cy - r, 2 * r, 2 * r);
}

// ---- the pictures ----

void LastImposition(wxGraphicsContext& gc)
{
    Document(gc, 1.5, 0.5, 10, 13, Paper);
    TextLines(gc, 3.5, 4.5, 5, 3);
    Clock(gc, 11.5, 11.5);
}

void LastTemplate(wxGraphicsContext& gc)
{
    Document(gc, 1.5, 0.5, 10, 13, SheetTint);
    Pen(gc, Accent);
    gc.SetBrush(*wxTRANSPARENT_BRUSH);
    gc.DrawRectangle(3.5, 3.5, 5, 4);
    Clock(gc, 11.5, 11.5);
}

void PagePalette(wxGraphicsContext& gc)
{
    Document(gc, 3.5, 1.5, 9, 13, Paper);
    TextLines(gc, 5.5, 5.5, 5, 4);
}

void SheetPalette(wxGraphicsContext& gc)
{
    Sheet(gc, 0.5, 2.5, 15, 11);
    Pen(gc, Ink);
    Fill(gc, Paper);
    gc.DrawRectangle(2.5, 4.5, 5, 7);
    gc.DrawRectangle(8.5, 4.5, 5, 7);
}

// The star is drawn last and overlaps the upper right corner of the sheet.
void PresetPalette(wxGraphicsContext& gc)
{
    Sheet(gc, 0.5, 3.5, 12, 9);
    Pen(gc, Warm);
    Fill(gc, wxColour(255, 210, 60));
    wxGraphicsPath star = gc.CreatePath();
    for (int i = 0; i < 10; ++i)
    {
        // Ten points, 36 degrees apart, alternate between the outer radius 5 and the inner radius
        // 2.2. The first angle is a quarter turn back, which is straight up because y grows
        // downwards: point 0 is 11, 0 and point 1 about 12.3, 3.2.
        const double r = (i % 2) ? 2.2 : 5.0;
        const double a = -M_PI / 2 + i * M_PI / 5;
        const double x = 11 + r * std::cos(a), y = 5 + r * std::sin(a);
        if (i == 0)
            star.MoveToPoint(x, y);
        else
            star.AddLineToPoint(x, y);
    }
    star.CloseSubpath();
    gc.DrawPath(star);
}

void TemplatesPalette(wxGraphicsContext& gc)
{
    // The pages go from back to front, each 2 units further left and 4, then 2, then again 2 units
    // lower is not needed: a later page simply hides part of the one before it.
    Document(gc, 5.5, 0.5, 9, 11, SheetTint);
    Document(gc, 3.5, 2.5, 9, 11, SheetTint);
    Document(gc, 1.5, 4.5, 9, 11, Paper);
}

void MarksPalette(wxGraphicsContext& gc)
{
    Pen(gc, Ink);
    Fill(gc, SheetTint);
    // The square spans 4.5 to 11.5. The marks continue its edges but stop at 3 and begin again at
    // 13, which leaves a gap of 1.5 units on each side.
    gc.DrawRectangle(4.5, 4.5, 7, 7);
    // Crop marks at the four corners.
    Line(gc, 0, 4.5, 3, 4.5);
    Line(gc, 4.5, 0, 4.5, 3);
    Line(gc, 13, 4.5, 16, 4.5);
    Line(gc, 11.5, 0, 11.5, 3);
    Line(gc, 0, 11.5, 3, 11.5);
    Line(gc, 4.5, 13, 4.5, 16);
    Line(gc, 13, 11.5, 16, 11.5);
    Line(gc, 11.5, 13, 11.5, 16);
}

void RepeatPalette(wxGraphicsContext& gc)
{
    Grid(gc, 3, 3, 1.5, 1.5, 4.33);
    // Marks the top left cell by drawing over it, so its origin and size must equal those given to
    // the grid.
    Pen(gc, Accent);
    Fill(gc, wxColour(180, 205, 240));
    gc.DrawRectangle(1.5, 1.5, 4.33, 4.33);
}

void ScalePalette(wxGraphicsContext& gc)
{
    Sheet(gc, 0.5, 5.5, 9, 9, Paper);
    Pen(gc, Accent);
    // The large frame surrounds the sheet drawn before it, so it must stay unfilled or it would
    // hide that sheet.
    gc.SetBrush(*wxTRANSPARENT_BRUSH);
    gc.DrawRectangle(0.5, 0.5, 15, 14);
    Arrow(gc, 6, 9, 13.5, 2.5, Accent);
}

void BacksidePalette(wxGraphicsContext& gc)
{
    // The grey sheet comes first and is partly covered by the white one in front of it.
    Sheet(gc, 4.5, 0.5, 11, 9, wxColour(190, 190, 190));
    Sheet(gc, 0.5, 5.5, 11, 9, Paper);
    TextLines(gc, 2.5, 8.5, 7, 3);
}

void CreepPalette(wxGraphicsContext& gc)
{
    Pen(gc, Ink);
    // Each line is shortened by 0.8 at both ends, so the lengths fall from 12 through 10.4, 8.8
    // and 7.2 to 5.6, tapering downwards.
    for (int i = 0; i < 5; ++i)
        Line(gc, 2 + i * 0.8, 1.5 + i * 3, 14 - i * 0.8, 1.5 + i * 3);
    Arrow(gc, 12.5, 8, 15.5, 8, Warm);
}

void GroupsPalette(wxGraphicsContext& gc)
{
    const wxColour colours[] = {Accent, Warm, Good};
    for (int i = 0; i < 3; ++i)
    {
        Pen(gc, Ink);
        Fill(gc, colours[i]);
        // A step of 5 with a side of 6 makes neighbouring squares overlap by one unit, the later
        // one on top.
        gc.DrawRectangle(0.5 + i * 5, 0.5 + i * 5, 6, 6);
    }
}

void PlatePalette(wxGraphicsContext& gc)
{
    Pen(gc, Ink);
    Fill(gc, wxColour(160, 170, 185));
    gc.DrawRectangle(0.5, 2.5, 15, 11);
    Fill(gc, Paper);
    gc.DrawEllipse(2, 3.5, 2, 2);
    gc.DrawEllipse(12, 3.5, 2, 2);
    Sheet(gc, 3.5, 6.5, 9, 5, Paper);
}

void MoreImpositionPalette(wxGraphicsContext& gc)
{
    Sheet(gc, 0.5, 2.5, 11, 9);
    // With a single row the grid has no horizontal inner line, just one divider between its two
    // cells.
    Grid(gc, 2, 1, 2.5, 4.5, 3.5);
    Plus(gc, 12, 12, 3);
}

void MoreAssemblyPalette(wxGraphicsContext& gc)
{
    Sheet(gc, 0.5, 0.5, 9, 7);
    Sheet(gc, 6.5, 8.5, 9, 7);
    Pen(gc, Accent, 2);
    Line(gc, 5, 8, 5, 12);
    Line(gc, 5, 12, 6.5, 12);
}

void AlignPalette(wxGraphicsContext& gc)
{
    Pen(gc, Accent, 2);
    Line(gc, 2, 0.5, 2, 15.5);
    Pen(gc, Ink);
    Fill(gc, SheetTint);
    gc.DrawRectangle(3.5, 2.5, 11, 4);
    gc.DrawRectangle(3.5, 9.5, 7, 4);
}

void CheckPalette(wxGraphicsContext& gc)
{
    Document(gc, 1.5, 0.5, 10, 14, Paper);
    Pen(gc, Good, 2);
    Line(gc, 4, 8, 7, 11);
    Line(gc, 7, 11, 14, 3);
}

void DataImportPalette(wxGraphicsContext& gc)
{
    Grid(gc, 2, 3, 5.5, 2.5, 3.33);
    Pen(gc, Accent);
    Fill(gc, wxColour(180, 205, 240));
    // The tinted area is 6.66 wide, two cells of 3.33, and so covers exactly the top row of the
    // grid.
    gc.DrawRectangle(5.5, 2.5, 6.66, 3.33);
    Arrow(gc, 0.5, 9, 5, 9, Accent);
}

void SelectTool(wxGraphicsContext& gc)
{
    Pen(gc, Ink);
    Fill(gc, Paper);
    wxGraphicsPath pointer = gc.CreatePath();
    pointer.MoveToPoint(3.5, 1.5);
    pointer.AddLineToPoint(3.5, 13.5);
    pointer.AddLineToPoint(6.5, 10.5);
    pointer.AddLineToPoint(8.5, 14.5);
    pointer.AddLineToPoint(10.5, 13.5);
    pointer.AddLineToPoint(8.5, 9.5);
    pointer.AddLineToPoint(12.5, 9.5);
    pointer.CloseSubpath();
    gc.DrawPath(pointer);
}

void FitTool(wxGraphicsContext& gc)
{
    Pen(gc, Ink);
    gc.SetBrush(*wxTRANSPARENT_BRUSH);
    gc.DrawRectangle(0.5, 0.5, 15, 15);
    Magnifier(gc, 7, 7, 4);
}

void RulerTool(wxGraphicsContext& gc)
{
    Pen(gc, Ink);
    Fill(gc, wxColour(250, 225, 140));
    gc.DrawRectangle(0.5, 5.5, 15, 6);
    // Ticks stand every 2 units from 2.5 to 14.5. Those with an even index are 3 units deep, the
    // ones between them 2.
    for (int i = 0; i < 7; ++i)
        Line(gc, 2.5 + 2 * i, 5.5, 2.5 + 2 * i, (i % 2) ? 7.5 : 8.5);
}

void CustomMarksTool(wxGraphicsContext& gc)
{
    Pen(gc, Ink);
    // This brush stays in force for the small ring as well, so the crossing lines remain visible
    // inside both circles.
    gc.SetBrush(*wxTRANSPARENT_BRUSH);
    gc.DrawEllipse(3.5, 3.5, 9, 9);
    Line(gc, 8, 0.5, 8, 15.5);
    Line(gc, 0.5, 8, 15.5, 8);
    Pen(gc, Warm, 2);
    gc.DrawEllipse(6, 6, 4, 4);
}

void Box(wxGraphicsContext& gc, double x, double y)
{
    Pen(gc, Ink);
    Fill(gc, SheetTint);
    gc.DrawRectangle(x, y, 9, 9);
}

void ImportTool(wxGraphicsContext& gc)
{
    Box(gc, 6.5, 6.5);
    // The arrow comes after the box because its tip lies inside the filled square; drawn earlier
    // it would be covered.
    Arrow(gc, 1, 1, 10, 10, Good);
}

void ExportTool(wxGraphicsContext& gc)
{
    Box(gc, 0.5, 6.5);
    // Here the tail lies inside the box and the tip outside, again drawn on top of the fill.
    Arrow(gc, 5, 11, 14.5, 1.5, Accent);
}

// The export tool's other forms carry a badge at the lower right corner of
// the box: a tick for printer corrections that apply, an exclamation mark on
// red for corrections that do not suit the sheet, a dot for other export
// options in force.
void Badge(wxGraphicsContext& gc, const wxColour& colour)
{
    // The white outline separates the badge from the box and arrow beneath it, so the export
    // picture has to be drawn before the badge.
    Pen(gc, Paper);
    Fill(gc, colour);
    gc.DrawEllipse(9, 9, 7, 7);
}

void ExportCorrectedTool(wxGraphicsContext& gc)
{
    ExportTool(gc);
    Badge(gc, Good);
    Pen(gc, Paper, 1);
    Line(gc, 10.5, 12.5, 12, 14);
    Line(gc, 12, 14, 14.5, 10.5);
}

void ExportNotFittingTool(wxGraphicsContext& gc)
{
    ExportTool(gc);
    Badge(gc, Danger);
    Pen(gc, Paper, 1);
    // The stroke ends at 13 and the dot begins at 14, leaving one unit between them.
    Line(gc, 12.5, 10, 12.5, 13);
    Line(gc, 12.5, 14, 12.5, 15);
}

void ExportOptionsTool(wxGraphicsContext& gc)
{
    ExportTool(gc);
    Badge(gc, Warm);
    Fill(gc, Paper);
    // Without a pen the dot has no outline. It spans 11 to 14 and so shares its centre, 12.5, with
    // the badge.
    gc.SetPen(*wxTRANSPARENT_PEN);
    gc.DrawEllipse(11, 11, 3, 3);
}

// An open booklet: two facing pages, each with a mark at its outer edge,
// mirrored across the spine as the alternation places them.
void BookletPages(wxGraphicsContext& gc)
{
    Pen(gc, Ink);
    Fill(gc, Paper);
    gc.DrawRectangle(0.5, 2.5, 7, 11);
    gc.DrawRectangle(8.5, 2.5, 7, 11);
}

void BookletAlternation(wxGraphicsContext& gc)
{
    BookletPages(gc);
    Fill(gc, Accent);
    // The marks are filled without an outline. The pen has to be replaced here because drawing the
    // pages left the ink pen set.
    gc.SetPen(*wxTRANSPARENT_PEN);
    gc.DrawRectangle(1.5, 4, 2, 3);
    gc.DrawRectangle(13, 4, 2, 3);
    Arrow(gc, 4, 10.5, 12, 10.5, Accent);
}

// The selected marks differ: one page's mark mirrored, the other's not.
void BookletAlternationDiffers(wxGraphicsContext& gc)
{
    BookletPages(gc);
    gc.SetPen(*wxTRANSPARENT_PEN);
    Fill(gc, Accent);
    gc.DrawRectangle(1.5, 4, 2, 3);
    Fill(gc, Warm);
    // This mark lies one unit from the left edge of its page, just as the other does on the left
    // page, so the pair is not mirrored.
    gc.DrawRectangle(9.5, 4, 2, 3);
    Pen(gc, Ink, 1);
    // Two bars and a slanted stroke through them form a "not equal" sign.
    Line(gc, 5, 9.5, 11, 9.5);
    Line(gc, 5, 11.5, 11, 11.5);
    Line(gc, 9.5, 8, 6.5, 13);
}

void ExportSeparatelyTool(wxGraphicsContext& gc)
{
    Box(gc, 0.5, 8.5);
    Pen(gc, Ink);
    Fill(gc, Paper);
    gc.DrawRectangle(2.5, 10.5, 5, 5);
    Arrow(gc, 5, 10, 10, 5, Accent);
    Arrow(gc, 9, 14, 15, 8, Accent);
}

void DeleteRow(wxGraphicsContext& gc)
{
    Grid(gc, 3, 3, 0.5, 0.5, 4);
    Fill(gc, wxColour(250, 200, 200));
    Pen(gc, Ink);
    // With cells of 4 units from 0.5, the middle row begins at 4.5 and is three cells, 12 units,
    // wide. A change to the grid has to be repeated here.
    gc.DrawRectangle(0.5, 4.5, 12, 4);
    Cross(gc, 12.5, 12.5, 2.5);
}

void DeleteColumn(wxGraphicsContext& gc)
{
    Grid(gc, 3, 3, 0.5, 0.5, 4);
    Fill(gc, wxColour(250, 200, 200));
    Pen(gc, Ink);
    gc.DrawRectangle(4.5, 0.5, 4, 12);
    Cross(gc, 12.5, 12.5, 2.5);
}

void DuplicateRow(wxGraphicsContext& gc)
{
    // The grid has only two rows; the tinted third one is added below at 8.5, which is 0.5 plus
    // two cells.
    Grid(gc, 3, 2, 0.5, 0.5, 4);
    Fill(gc, wxColour(200, 235, 200));
    Pen(gc, Ink);
    gc.DrawRectangle(0.5, 8.5, 12, 4);
    Plus(gc, 13, 13, 2.5);
}

void DuplicateColumn(wxGraphicsContext& gc)
{
    Grid(gc, 2, 3, 0.5, 0.5, 4);
    Fill(gc, wxColour(200, 235, 200));
    Pen(gc, Ink);
    gc.DrawRectangle(8.5, 0.5, 4, 12);
    Plus(gc, 13, 13, 2.5);
}

void DeletePosition(wxGraphicsContext& gc)
{
    Sheet(gc, 1.5, 1.5, 9, 11, Paper);
    TextLines(gc, 3.5, 4.5, 5, 3);
    Cross(gc, 12, 12, 3);
}

void RotateTool(wxGraphicsContext& gc)
{
    Pen(gc, Accent, 2);
    gc.SetBrush(*wxTRANSPARENT_BRUSH);
    wxGraphicsPath arc = gc.CreatePath();
    // The arc runs clockwise from the top through three quarters of a turn and ends at the left,
    // at 2.5, 8. The two strokes below start from that point to form the arrow head.
    arc.AddArc(8, 8, 5.5, -M_PI / 2, M_PI, true);
    gc.StrokePath(arc);
    Line(gc, 2.5, 8, 0.5, 5.5);
    Line(gc, 2.5, 8, 5, 6);
}

// Pairs the name a picture is registered under with the function that draws it.
struct Entry
{
    const char* name;
    void (*draw)(wxGraphicsContext& gc);
};

// Both functions below read this table, so a picture added here is registered and listed alike. A
// drawing function without an entry is not reachable by name.
const Entry pictures[] = {
    {"IDB_LASTIMPO", &LastImposition},     {"IDB_LASTTEMP", &LastTemplate},
    {"IDB_TPAGE", &PagePalette},           {"IDB_TSHEET", &SheetPalette},
    {"IDB_TPRESET", &PresetPalette},       {"IDB_TTEMPLATES", &TemplatesPalette},
    {"IDB_TMARKS", &MarksPalette},         {"IDB_TREPEAT", &RepeatPalette},
    {"IDB_TSCALE", &ScalePalette},         {"IDB_BACKSIDE", &BacksidePalette},
    {"IDB_TCORTHICK", &CreepPalette},      {"IDB_TGROUPS", &GroupsPalette},
    {"IDB_TPLATE", &PlatePalette},         {"IDB_TMOREIMPO", &MoreImpositionPalette},
    {"IDB_TMOREASS", &MoreAssemblyPalette}, {"IDB_ALIGN", &AlignPalette},
    {"IDB_TCHECK", &CheckPalette},         {"IDB_DATAIMPORT", &DataImportPalette},
    {"IDB_MAIN", &SelectTool},             {"IDB_LUPAX", &FitTool},
    {"IDB_PRAVITKA", &RulerTool},          {"IDB_CUSTMARKS", &CustomMarksTool},
    {"IDB_IMPORT", &ImportTool},           {"IDB_EXPORT", &ExportTool},
    {"IDB_EXPORTSEP", &ExportSeparatelyTool}, {"IDB_DELEROW", &DeleteRow},
    {"IDB_DELECOL", &DeleteColumn},        {"IDB_DUPLROW", &DuplicateRow},
    {"IDB_DUPLCOL", &DuplicateColumn},     {"IDB_DELEPOSITION", &DeletePosition},
    {"IDB_ROT", &RotateTool},
    {"IDB_EXPORTW", &ExportCorrectedTool}, {"IDB_EXPORTE", &ExportNotFittingTool},
    {"IDB_EXPORTA", &ExportOptionsTool},   {"BOOKLETALTER", &BookletAlternation},
    {"BOOKLETALTERDIF", &BookletAlternationDiffers},
};

} // namespace

void RegisterToolbarPictures()
{
    for (const Entry& entry : pictures)
    {
        // The callback captures its own copy of the function pointer, since the loop's reference
        // does not outlive its turn.
        auto draw = entry.draw;
        RegisterDrawnPicture(entry.name, wxSize(16, 16),
                             [draw](wxGraphicsContext& gc, double scale)
                             {
                                 // Scaling has to come before drawing, as it affects only what
                                 // follows: at scale 2 the 16 units cover 32 pixels.
                                 gc.Scale(scale, scale);
                                 draw(gc);
                             });
    }
}

// Lists the names in table order, independently of whether they have been registered yet.
std::vector<wxString> ToolbarPictureNames()
{
    std::vector<wxString> names;
    for (const Entry& entry : pictures)
        names.emplace_back(entry.name);
    return names;
}
