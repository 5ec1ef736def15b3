#include "KitTestApp.h"

#include "DisplayCache.h"

#include <ostream>
#include <vector>

#include <wx/display.h>

// Readable failures: rectangles and points as numbers.
void PrintTo(const wxRect& r, std::ostream* out)
{
    *out << "(" << r.x << ", " << r.y << ", " << r.width << " x " << r.height << ")";
}
void PrintTo(const wxPoint& p, std::ostream* out)
{
    *out << "(" << p.x << ", " << p.y << ")";
}

// The displays' cache and the functions that keep windows on screen, over
// fake displays.

namespace
{

std::vector<DisplayArea> FakeDisplays;

std::vector<DisplayArea> ReadFakeDisplays()
{
    return FakeDisplays;
}

// A tall display with a panel at its bottom and a shorter one to its right
// with a panel at its top; a third display reports no usable work area.
const std::vector<DisplayArea> TwoDisplays = {
    {wxRect(0, 0, 1280, 994), wxRect(0, 0, 1280, 1024), true},
    {wxRect(1280, 24, 1024, 744), wxRect(1280, 0, 1024, 768), false},
    {wxRect(2304, 0, 0, 600), wxRect(2304, 0, 800, 600), false},
};

class DisplayCacheTest : public ::testing::Test
{
protected:
    void SetUp() override { Use(TwoDisplays); }
    void TearDown() override { SetDisplaySource(nullptr); }
    static void Use(const std::vector<DisplayArea>& displays)
    {
        FakeDisplays = displays;
        SetDisplaySource(&ReadFakeDisplays);
    }
};

TEST_F(DisplayCacheTest, RefreshKeepsDisplaysWithAUsableWorkArea)
{
    EXPECT_TRUE(IsDisplayCacheStale());
    EXPECT_EQ(GetDisplayWorkArea(0), wxRect(0, 0, 1280, 994)) << "a reader refreshes first";
    EXPECT_FALSE(IsDisplayCacheStale());
    EXPECT_GT(GetDisplayCacheTime(), 0);
    EXPECT_EQ(GetDisplayWorkArea(1), wxRect(1280, 24, 1024, 744));
    EXPECT_EQ(GetDisplayWorkArea(2), wxRect()) << "the display without a work area is left out";
    EXPECT_EQ(GetDisplayWorkArea(-1), wxRect());
    EXPECT_EQ(GetDisplayRectList(),
              (std::vector<wxRect>{wxRect(0, 0, 1280, 1024), wxRect(1280, 0, 1024, 768)}));
    EXPECT_EQ(GetDisplayBounds(), wxRect(0, 0, 2304, 1024));

    // The display configuration changes: stale until the next reader.
    Use({{wxRect(0, 30, 800, 570), wxRect(0, 0, 800, 600), true}});
    EXPECT_TRUE(IsDisplayCacheStale());
    EXPECT_EQ(GetDisplayRectList().size(), 2u) << "the lists stand as they were until refreshed";
    EXPECT_EQ(GetDisplayWorkArea(1), wxRect());
    EXPECT_EQ(GetDisplayBounds(), wxRect(0, 0, 800, 600));
}

TEST_F(DisplayCacheTest, NoUsableDisplayLeavesTheCacheStale)
{
    Use({{wxRect(0, 0, 0, 0), wxRect(0, 0, 800, 600), true}});
    EXPECT_FALSE(RefreshDisplayCache());
    EXPECT_TRUE(IsDisplayCacheStale()) << "the next use tries again";
    EXPECT_EQ(GetDisplayBounds(), wxRect());

    wxRect rect(10, 10, 100, 100);
    EXPECT_FALSE(KeepRectOnScreen(rect, true));
    EXPECT_EQ(rect, wxRect(10, 10, 100, 100));

    Use({});
    EXPECT_FALSE(RefreshDisplayCache());
    EXPECT_EQ(GetDisplayWorkArea(0), wxRect());
}

TEST_F(DisplayCacheTest, KeepRectOnScreen)
{
    struct Case
    {
        const char* name;
        wxRect rect;
        bool adjust;
        bool expected;
        wxRect after;
    };
    const Case cases[] = {
        {"inside the first display", {100, 100, 400, 300}, true, true, {100, 100, 400, 300}},
        {"across both displays", {1100, 100, 400, 300}, false, true, {1100, 100, 400, 300}},
        // Moved up within the display, not squeezed into the strip that
        // the shorter display leaves beside the taller one.
        {"bottom below the panel: moved up", {100, 900, 400, 300}, true, true, {100, 694, 400, 300}},
        {"off the right edge: moved left", {2200, 100, 400, 300}, true, true, {1904, 100, 400, 300}},
        {"moved, but adjust not asked", {2200, 100, 400, 300}, false, false, {1904, 100, 400, 300}},
        {"larger than the display: shrunk", {-50, -50, 1400, 1100}, true, true, {0, 0, 1280, 994}},
        {"above the shorter display's panel", {1500, 0, 300, 200}, true, true, {1500, 24, 300, 200}},
        {"on a display that is gone", {3000, 100, 400, 300}, true, false, {3000, 100, 400, 300}},
        {"a tiny rectangle on screen", {500, 500, 2, 2}, true, true, {500, 500, 2, 2}},
        {"a tiny rectangle off screen", {5000, 500, 2, 2}, true, false, {5000, 500, 2, 2}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        wxRect rect = c.rect;
        EXPECT_EQ(KeepRectOnScreen(rect, c.adjust), c.expected);
        EXPECT_EQ(rect, c.after);
    }
}

// Two displays of different heights side by side: a window whose bottom-left
// corner is off screen while the three others are on is left alone.
TEST_F(DisplayCacheTest, OneBottomCornerOnScreenIsEnough)
{
    Use({{wxRect(0, 0, 1000, 700), wxRect(0, 0, 1000, 700), true},
         {wxRect(1000, 0, 1000, 900), wxRect(1000, 0, 1000, 900), false}});
    wxRect rect(900, 100, 200, 700);
    EXPECT_TRUE(KeepRectOnScreen(rect, true));
    EXPECT_EQ(rect, wxRect(900, 100, 200, 700));

    // Both bottom corners off: moved up into the display.
    rect = wxRect(100, 600, 300, 300);
    EXPECT_TRUE(KeepRectOnScreen(rect, true));
    EXPECT_EQ(rect, wxRect(100, 400, 300, 300));
}

TEST_F(DisplayCacheTest, FitRectOnDisplay)
{
    struct Case
    {
        const char* name;
        wxRect rect;
        wxPoint expected;
    };
    const Case cases[] = {
        {"inside", {100, 100, 300, 200}, {100, 100}},
        // One pixel stays between the rectangle's right edge (979 + 299)
        // and the display's (1279).
        {"sticks out on the right", {1100, 100, 300, 200}, {979, 100}},
        {"mostly on the second display", {2200, 700, 300, 200}, {2003, 567}},
        {"left of and above the first", {-50, -20, 100, 100}, {0, 0}},
        {"on no display: the first one", {5000, 5000, 100, 100}, {1179, 923}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FitRectOnDisplay(c.rect), c.expected);
    }
}

TEST_F(DisplayCacheTest, SystemWorkAreaIsThePrimaryDisplaysClientArea)
{
    EXPECT_EQ(GetSystemWorkArea(), wxRect(0, 0, 1280, 994));
    Use({{wxRect(0, 0, 800, 600), wxRect(0, 0, 800, 600), false},
         {wxRect(800, 20, 640, 460), wxRect(800, 0, 640, 480), true}});
    EXPECT_EQ(GetSystemWorkArea(), wxRect(800, 20, 640, 460));
    Use({{wxRect(0, 0, 800, 600), wxRect(0, 0, 800, 600), false}});
    EXPECT_EQ(GetSystemWorkArea(), wxRect(0, 0, 800, 600)) << "none marked primary";
    Use({});
    EXPECT_EQ(GetSystemWorkArea(), wxRect());
}

// Without a fake source the toolkit's displays are read: the virtual
// screen of the test run, its whole area usable without a window manager.
TEST_F(DisplayCacheTest, ToolkitDisplaysByDefault)
{
    SetDisplaySource(nullptr);
    ASSERT_TRUE(RefreshDisplayCache());
    const wxRect screen(wxPoint(0, 0), wxGetDisplaySize());
    EXPECT_EQ(GetDisplayBounds(), screen);
    EXPECT_TRUE(screen.Contains(GetDisplayWorkArea(0)));
    EXPECT_EQ(GetSystemWorkArea(), GetDisplayWorkArea(0));
}

} // namespace
