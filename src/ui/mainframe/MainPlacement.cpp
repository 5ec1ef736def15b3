/*
 * Computes where the main window may stand on the displays listed in the display cache. The
 * lookups first refresh a stale cache, then find a display by point and its work area by index.
 * The default and saved placements return a finished rectangle, while the minimum-size step
 * settles the width first and then the height from the result, so the second pass looks up
 * displays for the window as already moved and widened. Displays are found in their full
 * rectangles, but limits come from the work areas.
 */
#include "MainPlacement.h"

#include "DisplayCache.h"

#include <algorithm>

namespace {

// The last column inside the area, not the one after it: x 0 and width 1920 give 1919.
int RightOf(const wxRect& area)
{
    return area.x + area.width - 1;
}

int BottomOf(const wxRect& area)
{
    return area.y + area.height - 1;
}

void EnsureCache()
{
    if (IsDisplayCacheStale())
        RefreshDisplayCache();
}

// The display under the first point, else under the second.
int DisplayAtEither(const wxPoint& first, const wxPoint& second)
{
    const int index = MainDisplayAt(first);
    return index >= 0 ? index : MainDisplayAt(second);
}

// A window moved up to newY must keep its caption on the display it then
// stands on.
void LimitToWorkAreaBottom(int& newY, const wxRect& frame, const wxRect& area, int titleHeight)
{
    // Only a move above the current work area can bring the caption onto another display, so
    // anything lower stays as it is.
    if (newY >= area.y)
        return;
    const int under = DisplayAtEither(wxPoint(frame.x, newY), wxPoint(frame.x + frame.width - 1, newY));
    if (under < 0)
    {
        newY = area.y;
        return;
    }
    const int bottom = BottomOf(MainWorkArea(under));
    // With a work area ending at 1039, newY 1030 and a 30 high caption, 1060 is too low and newY
    // becomes 1009.
    if (bottom < newY + titleHeight)
        newY = bottom - titleHeight;
}

} // namespace

wxRect DefaultMainRect(const wxRect& workArea)
{
    // A 1920 x 1040 work area gives 1600 x 866 at offset 160, 87. In a work area smaller than 800
    // x 600 the offset turns negative and the window overhangs evenly on both sides.
    const int width = std::max(800, workArea.width * 5 / 6);
    const int height = std::max(600, workArea.height * 5 / 6);
    return wxRect(workArea.x + (workArea.width - width) / 2, workArea.y + (workArea.height - height) / 2, width,
                  height);
}

wxRect PlaceSavedMainRect(const wxRect& saved)
{
    wxRect rect = saved;
    if (KeepRectOnScreen(rect, true))
        return rect;
    const wxRect work = GetSystemWorkArea();
    // Starts again from the saved values, whatever the failed attempt left in rect.
    rect = saved;
    rect.width = std::min(rect.width, work.width);
    rect.height = std::min(rect.height, work.height);
    rect.x = work.x + (work.width - rect.width) / 2;
    rect.y = work.y + (work.height - rect.height) / 2;
    return rect;
}

int MainDisplayAt(const wxPoint& point)
{
    EnsureCache();
    const std::vector<wxRect>& displays = GetDisplayRectList();
    for (size_t i = 0; i < displays.size(); ++i)
        if (displays[i].Contains(point))
            return static_cast<int>(i);
    return -1;
}

wxRect MainWorkArea(int index)
{
    EnsureCache();
    // The index is checked after the refresh, because the list may have become shorter since the
    // caller obtained it.
    if (index < 0 || index >= static_cast<int>(GetDisplayRectList().size()))
        return GetSystemWorkArea();
    return GetDisplayWorkArea(index);
}

MinimumSizeStep FitMinimumSize(const wxRect& frame, const wxSize& minimum, const wxSize& content, int titleHeight)
{
    MinimumSizeStep step;
    step.rect = frame;
    const int x = frame.x;
    const int y = frame.y;
    const int w = frame.width;
    const int h = frame.height;
    const int minW = minimum.x;
    const int minH = minimum.y;
    int width = minW;
    bool gaveUp = false;

    // The top corners choose the case. With only the right one off the displays, the window grows
    // leftwards: x 1500, width 700 and minimum 1000 give x 1199, but never left of the work area.
    if (w < minW)
    {
        const int left = MainDisplayAt(wxPoint(x, y));
        const int right = MainDisplayAt(wxPoint(x + w - 1, y));
        int newX = x;
        if (left < 0 && right < 0)
            gaveUp = true;
        else if (left < 0)
        {
            wxRect area = MainWorkArea(right);
            // Growing to the right may reach a further display; if so, that display's work area
            // sets the limit.
            const int next = DisplayAtEither(wxPoint(x + minW, y), wxPoint(x + minW, y + h - 1));
            if (next >= 0 && next != right)
                area = MainWorkArea(next);
            if (x + minW > RightOf(area))
            {
                // The left edge stays and the width is cut to the room there is: x -100 and a
                // right limit of 1919 leave 2019. Less than the content width means no move at
                // all.
                width = RightOf(area) - x;
                if (width < content.x)
                    gaveUp = true;
            }
        }
        else if (right < 0)
            newX = std::max(MainWorkArea(left).x, x + w - minW - 1);
        else if (left == right)
        {
            const wxRect area = MainWorkArea(left);
            if (x + minW > RightOf(area))
                newX = std::max(area.x, RightOf(area) - minW);
        }
        else
        {
            const wxRect area = MainWorkArea(right);
            if (x + minW > RightOf(area))
                newX = std::max(RightOf(area) - minW, MainWorkArea(left).x);
        }
        if (!gaveUp)
        {
            step.rect = wxRect(newX, y, width, h);
            step.changed = true;
        }
    }
    // Set before the height pass, so that each early return below already carries a minimum.
    step.minimum = wxSize(width, minH);

    if (gaveUp || step.rect.height >= minH)
        return step;
    const wxRect now = step.rect;
    const int top = MainDisplayAt(wxPoint(now.x, now.y));
    const int bottom =
        DisplayAtEither(wxPoint(now.x, now.y + now.height - 1), wxPoint(now.x + now.width - 1, now.y + now.height - 1));
    int height = minH;
    int newY = now.y;
    if (top < 0)
    {
        if (bottom < 0)
            return step;
        wxRect area = MainWorkArea(bottom);
        const int next = DisplayAtEither(wxPoint(now.x, now.y + minH), wxPoint(now.x + now.width - 1, now.y + minH));
        if (next >= 0 && next != bottom)
            area = MainWorkArea(next);
        if (now.y + minH > BottomOf(area))
        {
            height = BottomOf(area) - now.y;
            if (height < content.y)
                return step;
        }
    }
    else if (bottom < 0)
    {
        // The window grows upwards, its lower edge ending one pixel higher: y 700, height 500 and
        // minimum 600 give 599.
        newY = now.y + now.height - minH - 1;
        LimitToWorkAreaBottom(newY, now, MainWorkArea(top), titleHeight);
    }
    else if (top == bottom)
    {
        const wxRect area = MainWorkArea(top);
        if (now.y + minH > BottomOf(area))
        {
            newY = BottomOf(area) - minH;
            LimitToWorkAreaBottom(newY, now, area, titleHeight);
        }
    }
    else
    {
        const wxRect area = MainWorkArea(bottom);
        if (now.y + minH > BottomOf(area))
        {
            newY = BottomOf(area) - minH;
            LimitToWorkAreaBottom(newY, now, MainWorkArea(top), titleHeight);
        }
    }
    step.rect = wxRect(now.x, newY, now.width, height);
    step.changed = true;
    return step;
}
