/*
 * Paints one sample of a colour entry: the entry's modes are first reduced to whether a line and a
 * fill show, the area is inset by a margin, and one of the drawings follows. The red diagonal and
 * the line-only case return early, so the rectangle and the "1" are reached only when neither
 * applies. One pen, set up in between, serves both the middle line and the rectangle's outline.
 */
#include "ColourExample.h"

#include "DisplayScale.h"
#include "ZBarva.h"

#include <wx/dc.h>

#include <algorithm>

void DrawColourExample(wxDC& dc, const wxSize& size, const ZBarva& entry, bool lineOnly, bool lineHidden,
                       const wxFont& font)
{
    const bool lineShown = entry.lineMode > 0 && !lineHidden;
    const bool filled = entry.fillMode > 0;
    const int m = ScaleForFont(4, 0.9f);
    // Insets one side by m. A side shorter than 2 * m collapses to length 0 at its middle, so no
    // length turns negative: with m = 4, a side of 20 gives margin 4 and length 12, a side of 6
    // gives margin 3 and length 0.
    auto inner = [m](int side, int& margin, int& length) {
        if (side < 2 * m)
        {
            margin = side / 2;
            length = 0;
        }
        else
        {
            margin = m;
            length = side - 2 * m;
        }
    };
    int mx = 0, width = 0, my = 0, height = 0;
    inner(size.x, mx, width);
    inner(size.y, my, height);
    const int penWidth = GetHiDpiScaled(1);

    // With lineOnly a fill does not count as showing, so a filled entry whose line is hidden still
    // gets the diagonal.
    if (!lineShown && (!filled || lineOnly))
    {
        dc.SetPen(wxPen(wxColour(255, 0, 0), penWidth));
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawLine(mx, my, mx + width, my + height);
        return;
    }

    // Transparent until a visible line gives it a style, so a hidden line, or the style drawn as a
    // "1", leaves the rectangle without an outline.
    wxPen pen(entry.lineColour, penWidth, wxPENSTYLE_TRANSPARENT);
    if (lineShown && entry.penStyle != ZBarva::PenCrossDiagHatch)
    {
        if (entry.penStyle == ZBarva::PenShortDash)
        {
            // Static because the pen keeps a pointer to the dashes, not a copy of them.
            static wxDash dashes[] = {6, 6};
            pen.SetStyle(wxPENSTYLE_USER_DASH);
            pen.SetDashes(2, dashes);
            pen.SetCap(wxCAP_BUTT);
        }
        else
        {
            pen.SetStyle(static_cast<wxPenStyle>(entry.penStyle));
        }
    }
    dc.SetPen(pen);

    if (lineOnly)
    {
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        const int y = (2 * my + height - 1) / 2;
        dc.DrawLine(mx, y, mx + width, y);
        return;
    }
    if (!filled)
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
    else if (entry.fillMode < 255)
        dc.SetBrush(wxBrush(entry.fillColour, wxBRUSHSTYLE_CROSSDIAG_HATCH));
    else
        dc.SetBrush(wxBrush(entry.fillColour));
    dc.DrawRectangle(mx, my, width, height);

    if (lineShown && entry.penStyle == ZBarva::PenCrossDiagHatch)
    {
        wxFont bold = font;
        bold.SetWeight(wxFONTWEIGHT_BOLD);
        // The height is 0 when the area has collapsed; the font still gets at least one pixel.
        bold.SetPixelSize(wxSize(0, std::max(1, height)));
        dc.SetFont(bold);
        dc.SetTextForeground(entry.lineColour);
        const wxSize text = dc.GetTextExtent(wxS("1"));
        dc.DrawText(wxS("1"), mx + (width - text.x) / 2, my + (height - text.y) / 2);
    }
}
