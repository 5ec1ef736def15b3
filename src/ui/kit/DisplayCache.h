#pragma once

#include <functional>
#include <vector>

#include <wx/gdicmn.h>

// One cache of the displays' work areas and rectangles, shared by every
// window that places itself (palettes, the message box, the check window,
// the navigator, the main window). GUI thread only; nothing here is locked.

// One display as the system reports it: the client area that windows may use
// (without panels and docks) and the full rectangle.
struct DisplayArea
{
    wxRect workArea;
    wxRect geometry;
    bool primary = false;
};

// Where the displays come from: the toolkit's displays by default; tests
// install fake ones. Installing a source (or null for the toolkit's) makes
// the cache stale.
using DisplaySource = std::function<std::vector<DisplayArea>()>;
void SetDisplaySource(DisplaySource source);

// Rebuilds the cache from every display whose work area has a positive width
// and height, in display order: the union region and list of their work
// areas, the list of their full rectangles and the bounds of those. False,
// with the refresh time unchanged, when no display qualifies.
bool RefreshDisplayCache();

// The cache goes stale when the display configuration changes (and when the
// main window finds it too old); every reader then refreshes it first.
void MarkDisplayCacheStale();
bool IsDisplayCacheStale();
// Milliseconds since 1970 of the last successful refresh; -1 while stale.
long long GetDisplayCacheTime();

// True when the rectangle's corners, 2 px inside, lie on the work areas (both
// top corners and one of the bottom ones). Otherwise moves it into the work
// area it overlaps most, shrinking it to that area when it is larger, and
// returns adjust; false with the rectangle unchanged when it overlaps none.
bool KeepRectOnScreen(wxRect& rect, bool adjust);

// The work area of the display with that index in the cache; an empty
// rectangle when there is none.
wxRect GetDisplayWorkArea(int index);

// The top-left point that brings the rectangle onto the display it overlaps
// most (the first display when it overlaps none), one pixel short of the
// right and bottom edges.
wxPoint FitRectOnDisplay(const wxRect& rect);

// The cache's display rectangles and their bounds as they stand; callers that
// need current values refresh the cache first.
const std::vector<wxRect>& GetDisplayRectList();
wxRect GetDisplayBounds();

// The system's work area: the primary display's client area, read from the
// display source now (the first display's when none is marked primary; an
// empty rectangle without displays).
wxRect GetSystemWorkArea();
