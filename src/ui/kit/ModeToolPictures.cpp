#include "ModeTool.h"

#include "ResourcePictures.h"

#include <wx/brush.h>
#include <wx/graphics.h>
#include <wx/pen.h>

// The mode tool's three bases on a 16 x 15 grid: a sheet of paper whose
// middle (the label area, columns 2 to 14 and rows 4 to 12) stays plain
// white for the mode name. They differ in outline and colour, so that the
// modes are told apart also without the text: the automatic mode a green
// rounded sheet with a solid head, the standard mode a blue square sheet
// whose head is a row of table cells, the expert mode a dark orange sheet
// with cut corners and a double head line. Lines of width 1 sit on half
// pixels to stay sharp; the double size scales the whole drawing.

namespace
{

const wxColour Paper(255, 255, 255);
const wxColour AutomaticColour(30, 140, 60);
const wxColour StandardColour(40, 90, 200);
const wxColour ExpertColour(205, 95, 10);

void Outline(wxGraphicsContext& gc, const wxColour& colour)
{
    gc.SetPen(wxPen(colour, 1));
    gc.SetBrush(wxBrush(Paper));
}

void Automatic(wxGraphicsContext& gc)
{
    Outline(gc, AutomaticColour);
    gc.DrawRoundedRectangle(0.5, 0.5, 15, 14, 3);
    gc.SetPen(*wxTRANSPARENT_PEN);
    gc.SetBrush(wxBrush(AutomaticColour));
    gc.DrawRectangle(2, 1, 12, 2);
}

void Standard(wxGraphicsContext& gc)
{
    Outline(gc, StandardColour);
    gc.DrawRectangle(0.5, 0.5, 15, 14);
    gc.SetPen(wxPen(StandardColour, 1));
    gc.StrokeLine(0.5, 3.5, 15.5, 3.5);
    for (double x = 4.5; x < 15; x += 4)
        gc.StrokeLine(x, 0.5, x, 3.5);
}

void Expert(wxGraphicsContext& gc)
{
    Outline(gc, ExpertColour);
    wxGraphicsPath sheet = gc.CreatePath();
    sheet.MoveToPoint(2.5, 0.5);
    sheet.AddLineToPoint(13.5, 0.5);
    sheet.AddLineToPoint(15.5, 2.5);
    sheet.AddLineToPoint(15.5, 12.5);
    sheet.AddLineToPoint(13.5, 14.5);
    sheet.AddLineToPoint(2.5, 14.5);
    sheet.AddLineToPoint(0.5, 12.5);
    sheet.AddLineToPoint(0.5, 2.5);
    sheet.CloseSubpath();
    gc.DrawPath(sheet);
    gc.SetPen(wxPen(ExpertColour, 1));
    gc.StrokeLine(2.5, 1.5, 13.5, 1.5);
    gc.StrokeLine(0.5, 2.5, 15.5, 2.5);
}

void Enter(const char* name, void (*draw)(wxGraphicsContext&))
{
    RegisterDrawnPicture(name, wxSize(16, 15),
                         [draw](wxGraphicsContext& gc, double scale)
                         {
                             gc.Scale(scale, scale);
                             draw(gc);
                             // The smoothing of the outline's corners may
                             // reach into the label area: it stays paper.
                             gc.SetPen(*wxTRANSPARENT_PEN);
                             gc.SetBrush(wxBrush(Paper));
                             gc.DrawRectangle(2, 4, 13, 9);
                         });
}

} // namespace

void RegisterModeToolPictures()
{
    Enter("IDB_MODEA", &Automatic);
    Enter("IDB_MODES", &Standard);
    Enter("IDB_MODEE", &Expert);
}
