/*
 * Turns a line style code into the dashes and caps of a wxPen. SetLineStyle handles the solid
 * style itself and asks GetLineStyleDashes for the pattern of the rest, where a count of 0 means
 * that there is none.
 */
#include "LineStyle.h"

#include <iterator>

namespace
{

// Pens keep a pointer to their dashes, so these live as long as the process.
const wxDash DashShort[] = {3, 2};
const wxDash DashLong[] = {6, 6};
const wxDash DashSparse[] = {3, 4};
const wxDash DotsClose[] = {0, 2};
const wxDash DotsSparse[] = {0, 4};
const wxDash DashDot[] = {3, 2, 1, 2};

} // namespace

int GetLineStyleDashes(int lineStyle, const wxDash** dashes)
{
    const wxDash* found = nullptr;
    int count = 0;
    switch (lineStyle)
    {
    case LineStyleDash:
        found = DashShort;
        count = static_cast<int>(std::size(DashShort));
        break;
    case LineStyleLongDash:
        found = DashLong;
        count = static_cast<int>(std::size(DashLong));
        break;
    case LineStyleSparseDash:
        found = DashSparse;
        count = static_cast<int>(std::size(DashSparse));
        break;
    case LineStyleDots:
        found = DotsClose;
        count = static_cast<int>(std::size(DotsClose));
        break;
    case LineStyleSparseDots:
        found = DotsSparse;
        count = static_cast<int>(std::size(DotsSparse));
        break;
    case LineStyleDashDot:
        found = DashDot;
        count = static_cast<int>(std::size(DashDot));
        break;
    default:
        break;
    }
    // Callers that need only the count may pass null.
    if (dashes != nullptr)
        *dashes = found;
    return count;
}

void SetLineStyle(wxPen& pen, int lineStyle)
{
    // A pen that was dotted before still has round caps, so they are reset first.
    pen.SetCap(wxCAP_BUTT);
    if (lineStyle == LineStyleSolid)
    {
        pen.SetStyle(wxPENSTYLE_SOLID);
        return;
    }
    const wxDash* dashes = nullptr;
    const int count = GetLineStyleDashes(lineStyle, &dashes);
    // Solid has already returned, so 0 here means an unknown code.
    if (count == 0)
        return;
    pen.SetStyle(wxPENSTYLE_USER_DASH);
    pen.SetDashes(count, dashes);
    // Round caps add half a pen width at each end, which would turn 3 on, 2 off into 4 on, 1 off.
    if (lineStyle == LineStyleDots || lineStyle == LineStyleSparseDots)
        pen.SetCap(wxCAP_ROUND);
}
