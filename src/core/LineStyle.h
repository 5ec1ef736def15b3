#pragma once

#include <wx/pen.h>

// The line style codes a colour carries (Barva::lineStyle) and the pens they
// make. Dash lengths count in pen widths, as the toolkit's user dashes do.
enum LineStyle : int
{
    LineStyleSolid = 1,
    LineStyleDash = 2,       // 3 on, 2 off
    LineStyleLongDash = 3,   // 6 on, 6 off
    LineStyleSparseDash = 4, // 3 on, 4 off
    LineStyleDots = 5,       // round dots two widths apart
    LineStyleSparseDots = 6, // round dots four widths apart
    LineStyleDashDot = 7,    // 3 on, 2 off, 1 on, 2 off
};

// Gives the pen the dashes and caps of the line style. Caps are butt except
// for the dotted styles, which need round caps to show a dot for a dash of
// length 0. A code outside 1 to 7 leaves the pen's style as it was (only the
// caps become butt).
void SetLineStyle(wxPen& pen, int lineStyle);

// The dash lengths of a user-dash line style; 0 for the solid style and for
// codes outside 1 to 7. The array is static and outlives every pen, since the
// toolkit's pens keep the pointer they are given.
int GetLineStyleDashes(int lineStyle, const wxDash** dashes);
