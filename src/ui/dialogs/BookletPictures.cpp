/*
 * Enters drawn pictures of an n-up and a cross-folded booklet, in five looks each. The registering
 * loop gives each picture a callback that holds its look by value, so drawing can happen later
 * without the table. A callback scales the context first, fetches the colours of its look, then
 * paints background, pages and dashed folds in that order, since later strokes cover earlier ones.
 * Coordinates are in a 48 by 32 space, whatever the scale.
 */
#include "BookletPictures.h"

#include "ResourcePictures.h"

#include <wx/brush.h>
#include <wx/graphics.h>
#include <wx/pen.h>

namespace
{

constexpr int Width = 48;
constexpr int Height = 32;

enum class Look
{
    Normal,
    SelectedHot,
    Selected,
    Hot,
    Disabled
};

struct Colours
{
    wxColour back;
    wxColour ink;
    wxColour paper;
    wxColour number;
};

// A transparent back makes Background paint nothing, so normal and disabled pictures show what
// lies behind them.
Colours ColoursOf(Look look)
{
    switch (look)
    {
    case Look::SelectedHot:
        return {wxColour(170, 205, 245), wxColour(20, 60, 130), *wxWHITE, wxColour(20, 60, 130)};
    case Look::Selected:
        return {wxColour(195, 220, 250), wxColour(30, 70, 140), *wxWHITE, wxColour(30, 70, 140)};
    case Look::Hot:
        return {wxColour(225, 238, 252), wxColour(40, 40, 40), *wxWHITE, wxColour(40, 40, 40)};
    case Look::Disabled:
        return {wxTransparentColour, wxColour(165, 165, 165), wxColour(245, 245, 245),
                wxColour(175, 175, 175)};
    case Look::Normal:
    default:
        return {wxTransparentColour, wxColour(40, 40, 40), *wxWHITE, wxColour(40, 40, 40)};
    }
}

void Background(wxGraphicsContext& gc, const Colours& colours)
{
    if (colours.back == wxTransparentColour)
        return;
    // Only the fill is drawn. The half-unit inset keeps the shape between 0.5 and 47.5 across and
    // 0.5 and 31.5 down.
    gc.SetPen(*wxTRANSPARENT_PEN);
    gc.SetBrush(wxBrush(colours.back));
    gc.DrawRoundedRectangle(0.5, 0.5, Width - 1, Height - 1, 3);
}

// A page with a digit-like bar pattern standing for its number: the count of
// bars tells the order.
void Page(wxGraphicsContext& gc, const Colours& colours, double x, double y, double w, double h,
          int number)
{
    gc.SetPen(wxPen(colours.ink, 1));
    gc.SetBrush(wxBrush(colours.paper));
    gc.DrawRectangle(x + 0.5, y + 0.5, w, h);
    gc.SetPen(wxPen(colours.number, 1));
    // Bars start 3.5 in from the left and step by 2. For the left n-up page, x 5 and number 4 give
    // bars at 8.5, 10.5, 12.5 and 14.5, running from y 22 up to 18.
    for (int i = 0; i < number; ++i)
        gc.StrokeLine(x + 3.5 + 2 * i, y + h - 4, x + 3.5 + 2 * i, y + h - 8);
}

// An n-up booklet: the sheet's pages in one row, numbered outside in.
void DrawNup(wxGraphicsContext& gc, double scale, Look look)
{
    gc.Scale(scale, scale);
    const Colours colours = ColoursOf(look);
    Background(gc, colours);
    Page(gc, colours, 5, 6, 18, 20, 4);
    Page(gc, colours, 23, 6, 18, 20, 1);
    // The fold between them.
    gc.SetPen(wxPen(colours.ink, 1, wxPENSTYLE_SHORT_DASH));
    gc.StrokeLine(23.5, 3, 23.5, 29);
}

// A cross-folded booklet: four pages in two rows, the upper row upside down
// (its marks at the top), and both folds dashed.
void DrawCross(wxGraphicsContext& gc, double scale, Look look)
{
    gc.Scale(scale, scale);
    const Colours colours = ColoursOf(look);
    Background(gc, colours);
    const double w = 17;
    const double h = 12;
    gc.SetPen(wxPen(colours.ink, 1));
    gc.SetBrush(wxBrush(colours.paper));
    gc.DrawRectangle(6.5, 3.5, 2 * w, 2 * h);
    gc.SetPen(wxPen(colours.number, 1));
    // Bars per quarter, left to right, upper row first. Eight bars at a step of 1.5 span 10.5, so
    // after the margin of 3 they end at 13.5, inside the width of 17.
    const int numbers[4] = {5, 4, 8, 1};
    for (int p = 0; p < 4; ++p)
    {
        const double x = 6.5 + (p % 2) * w;
        const bool upper = p < 2;
        // Upper marks run from 5.5 to 8.5. Lower ones start at 3.5 + 24 - 6 = 21.5 and end at
        // 24.5, 3 above the sheet's edge.
        const double y0 = upper ? 3.5 + 2 : 3.5 + 2 * h - 6;
        for (int i = 0; i < numbers[p]; ++i)
            gc.StrokeLine(x + 3 + 1.5 * i, y0, x + 3 + 1.5 * i, y0 + 3);
    }
    gc.SetPen(wxPen(colours.ink, 1, wxPENSTYLE_SHORT_DASH));
    gc.StrokeLine(6.5 + w, 1, 6.5 + w, 31);
    gc.StrokeLine(4, 3.5 + h, 44, 3.5 + h);
}

struct Named
{
    const char* suffix;
    Look look;
};

const Named Looks[] = {
    {"", Look::Normal}, {"S", Look::SelectedHot}, {"SH", Look::Selected},
    {"H", Look::Hot},   {"DIS", Look::Disabled},
};

} // namespace

void RegisterBookletPictures()
{
    const wxSize size(Width, Height);
    for (const Named& named : Looks)
    {
        const Look look = named.look;
        // The normal n-up picture keeps its historic name.
        const wxString nup = *named.suffix ? wxString("IDB_ABOOKN") + named.suffix : wxString("IDB_ABOOKNUP");
        const wxString cross =
            *named.suffix ? wxString("IDB_ABOOKC") + named.suffix : wxString("IDB_ABOOKCROS");
        RegisterDrawnPicture(nup, size, [look](wxGraphicsContext& gc, double scale) { DrawNup(gc, scale, look); });
        RegisterDrawnPicture(cross, size,
                             [look](wxGraphicsContext& gc, double scale) { DrawCross(gc, scale, look); });
    }
}
