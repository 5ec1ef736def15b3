/*
 * Keeps one process-wide snapshot of the displays and answers placement questions from it. The
 * placing functions first refresh a stale snapshot, which reads the installed source or else
 * wxDisplay, and then work on the stored rectangles alone. KeepRectOnScreen measures against work
 * areas, FitRectOnDisplay against full display rectangles. The plain getters for the rectangle
 * list, the bounds and the time do not refresh, and GetSystemWorkArea bypasses the snapshot and
 * asks the source directly.
 */
#include "DisplayCache.h"

#include <algorithm>

#include <wx/display.h>
#include <wx/region.h>
#include <wx/time.h>

namespace
{

constexpr long long StaleTime = -1;

std::vector<DisplayArea> ToolkitDisplays()
{
    std::vector<DisplayArea> displays;
    const unsigned count = wxDisplay::GetCount();
    for (unsigned i = 0; i < count; ++i)
    {
        const wxDisplay display(i);
        displays.push_back({display.GetClientArea(), display.GetGeometry(), display.IsPrimary()});
    }
    return displays;
}

// workAreas and displays are filled in step, so the same index means the same display in both. A
// display skipped by the refresh is in neither, and later ones move down an index.
struct Cache
{
    DisplaySource source;
    wxRegion workRegion;
    std::vector<wxRect> workAreas;
    std::vector<wxRect> displays;
    wxRect bounds;
    long long refreshTime = StaleTime;
};

Cache& TheCache()
{
    static Cache cache;
    return cache;
}

std::vector<DisplayArea> ReadDisplays()
{
    const Cache& cache = TheCache();
    return cache.source ? cache.source() : ToolkitDisplays();
}

// A refresh that finds no usable display leaves the cache stale and empty, so the next reader
// tries again and the callers must cope with empty lists.
void RefreshWhenStale()
{
    if (IsDisplayCacheStale())
        RefreshDisplayCache();
}

long long OverlapArea(const wxRect& a, const wxRect& b)
{
    if (!a.Intersects(b))
        return 0;
    const wxRect common = a.Intersect(b);
    // Widening before the multiplication matters: 60000 x 40000 is 2.4 billion, more than a 32-bit
    // int holds.
    return static_cast<long long>(common.width) * common.height;
}

// The area whose overlap with the rectangle is largest; a later one wins
// only when its overlap is strictly larger, and no overlap leaves an empty
// area. The work areas come first: the region's rectangles are horizontal
// bands, so beside a display of another height a band is only a strip of a
// display, and a tie with it must not squeeze a window into that strip. A
// band still wins where it holds more of the window than any one display
// (a window across two displays stays across them).
wxRect BestArea(const Cache& cache, const wxRect& inner)
{
    wxRect best;
    long long bestArea = 0;
    auto consider = [&](const wxRect& area)
    {
        const long long overlap = OverlapArea(area, inner);
        if (overlap > bestArea)
        {
            bestArea = overlap;
            best = area;
        }
    };
    for (const wxRect& area : cache.workAreas)
        consider(area);
    // Example: displays 1000x1000 at x 0 and 1000x800 at x 1000 give a top band 2000 wide. An
    // inner rectangle at (800, -100) of 400x400 overlaps each display by 200x300 = 60000 but the
    // band by 400x300 = 120000, so the band wins.
    for (wxRegionIterator it(cache.workRegion); it; ++it)
        consider(it.GetRect());
    return best;
}

// The corners 2 px inside; a side shorter than 4 px collapses to its middle.
void InnerSpan(int start, int length, int& first, int& last)
{
    if (length >= 4)
    {
        // Start 100 and length 50 give 102 and 147, where the last pixel is 149. The span covers
        // length - 4 pixels.
        first = start + 2;
        last = start + length - 3;
    }
    else
    {
        first = start + length / 2;
        last = first - 1;
    }
}

} // namespace

void SetDisplaySource(DisplaySource source)
{
    TheCache().source = std::move(source);
    MarkDisplayCacheStale();
}

bool RefreshDisplayCache()
{
    Cache& cache = TheCache();
    cache.workRegion.Clear();
    cache.workAreas.clear();
    cache.displays.clear();
    cache.bounds = wxRect();
    for (const DisplayArea& display : ReadDisplays())
    {
        const wxRect& work = display.workArea;
        if (work.width <= 0 || work.height <= 0)
            continue;
        cache.workRegion.Union(work);
        cache.workAreas.push_back(work);
        // The empty test must come before the push below: it tells the first usable display, whose
        // rectangle starts the bounds.
        cache.bounds = cache.displays.empty() ? display.geometry : cache.bounds.Union(display.geometry);
        cache.displays.push_back(display.geometry);
    }
    if (cache.workAreas.empty())
        return false;
    cache.refreshTime = wxGetUTCTimeMillis().GetValue();
    return true;
}

// Only the time is reset. The old rectangles stay readable through the plain getters until
// something refreshes.
void MarkDisplayCacheStale()
{
    TheCache().refreshTime = StaleTime;
}

bool IsDisplayCacheStale()
{
    return TheCache().refreshTime == StaleTime;
}

long long GetDisplayCacheTime()
{
    return TheCache().refreshTime;
}

bool KeepRectOnScreen(wxRect& rect, bool adjust)
{
    RefreshWhenStale();
    const Cache& cache = TheCache();
    int left = 0, right = 0, top = 0, bottom = 0;
    InnerSpan(rect.x, rect.width, left, right);
    InnerSpan(rect.y, rect.height, top, bottom);

    const wxRegion& region = cache.workRegion;
    auto on = [&](int x, int y) { return region.IsOk() && region.Contains(x, y) == wxInRegion; };
    if (on(left, top) && on(right, top) && (on(left, bottom) || on(right, bottom)))
        return true;

    const wxRect inner(left, top, right - left + 1, bottom - top + 1);
    const wxRect area = BestArea(cache, inner);
    if (area.width <= 0 || area.height <= 0)
        return false;
    // Right and bottom are corrected before left and top, so an oversized rectangle ends at the
    // area's top-left. With an area 1000 wide at x 0, a rectangle at x 300 and 1200 wide first
    // moves to x -200, then to x 0, and is cut to 1000.
    if (rect.GetRight() > area.GetRight())
        rect.x = area.GetRight() - rect.width + 1;
    if (rect.GetBottom() > area.GetBottom())
        rect.y = area.GetBottom() - rect.height + 1;
    if (rect.x < area.x)
    {
        rect.x = area.x;
        if (rect.width > area.width)
            rect.width = area.width;
    }
    if (rect.y < area.y)
    {
        rect.y = area.y;
        if (rect.height > area.height)
            rect.height = area.height;
    }
    return adjust;
}

wxRect GetDisplayWorkArea(int index)
{
    RefreshWhenStale();
    const Cache& cache = TheCache();
    if (index < 0 || static_cast<size_t>(index) >= cache.workAreas.size())
        return wxRect();
    return cache.workAreas[static_cast<size_t>(index)];
}

wxPoint FitRectOnDisplay(const wxRect& rect)
{
    RefreshWhenStale();
    const Cache& cache = TheCache();
    if (cache.displays.empty())
        return rect.GetPosition();
    wxRect display = cache.displays.front();
    long long best = 0;
    for (const wxRect& candidate : cache.displays)
    {
        const long long overlap = OverlapArea(candidate, rect);
        if (overlap > best)
        {
            best = overlap;
            display = candidate;
        }
    }
    wxPoint point = rect.GetPosition();
    // On a display 1000 wide at x 0, a rectangle at x 900 and 200 wide moves to 799, its last
    // pixel at 998.
    if (rect.GetRight() > display.GetRight())
        point.x = display.x + display.width - rect.width - 1;
    if (rect.GetBottom() > display.GetBottom())
        point.y = display.y + display.height - rect.height - 1;
    // The size is not changed here, so a rectangle larger than the display keeps its top-left
    // corner visible and runs over the far edges.
    point.x = std::max(point.x, display.x);
    point.y = std::max(point.y, display.y);
    return point;
}

const std::vector<wxRect>& GetDisplayRectList()
{
    // The reference is to the cache's own vector: a refresh changes its contents and invalidates
    // iterators into it.
    return TheCache().displays;
}

wxRect GetDisplayBounds()
{
    return TheCache().bounds;
}

wxRect GetSystemWorkArea()
{
    const std::vector<DisplayArea> displays = ReadDisplays();
    for (const DisplayArea& display : displays)
        if (display.primary)
            return display.workArea;
    return displays.empty() ? wxRect() : displays.front().workArea;
}
