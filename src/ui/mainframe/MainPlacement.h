#pragma once
// Where the main window goes on the displays: its default rectangle, a
// saved rectangle brought back onto the displays that exist now, and the
// move or growth that keeps it large enough for its layout. The displays
// come from the display cache (DisplayCache.h), so tests give fake ones.
// GUI thread only.

#include <wx/gdicmn.h>

// Five sixths of the work area, at least 800 x 600, centred in the work
// area (its corner added: a work area below a top panel keeps the window
// below the panel).
wxRect DefaultMainRect(const wxRect& workArea);

// A saved normal rectangle as it may be shown now: unchanged when its
// corners lie on the work areas, else moved into the work area it overlaps
// most; a rectangle that touches no display is limited to the primary work
// area and centred in it.
wxRect PlaceSavedMainRect(const wxRect& saved);

// The display under a point (index into the cache), -1 when none; and the
// work area of an index, the primary one for an index out of range.
int MainDisplayAt(const wxPoint& point);
wxRect MainWorkArea(int index);

// The geometry step of keeping the window large enough: frame is its
// rectangle, minimum the size its layout needs, content the part of that
// which must stay visible (the canvas without the right column). titleHeight
// keeps the caption inside a work area when the window moves up.
struct MinimumSizeStep
{
    // The window's new rectangle when changed is set.
    bool changed = false;
    wxRect rect;
    // The window's minimum size to set (always).
    wxSize minimum;
};
MinimumSizeStep FitMinimumSize(const wxRect& frame, const wxSize& minimum, const wxSize& content, int titleHeight);
