/*
 * Converts a wheel turn into scroll units and moves the list's view start by that much.
 */
#include "ListWheel.h"

#include <wx/event.h>
#include <wx/scrolwin.h>

#include <algorithm>
#include <cstdlib>

void ScrollListByWheel(wxScrollHelper& list, const wxMouseEvent& event, int step)
{
    // A turn of no known size scrolls nothing.
    const int delta = event.GetWheelDelta();
    if (delta == 0)
        return;
    // Multiplied before dividing, so part turns count: rotation 60, step 1, 3 lines and delta 120
    // give 180 / 120 = 1. A positive rotation moves towards the start.
    const int distance = event.GetWheelRotation() * step * std::abs(event.GetLinesPerAction()) / delta;
    const wxPoint start = list.GetViewStart();
    if (event.GetWheelAxis() == wxMOUSE_WHEEL_HORIZONTAL)
        list.Scroll(std::max(0, start.x - distance), start.y);
    else
        list.Scroll(start.x, std::max(0, start.y - distance));
}
