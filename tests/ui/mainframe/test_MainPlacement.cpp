// The main window's rectangles over fake display lists: the default
// placement, a saved rectangle brought back on screen, and the growth that
// keeps the layout's minimum size on the displays.

#include "DisplayCache.h"
#include "KitTestApp.h"
#include "MainPlacement.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

DisplayArea Display(const wxRect& geometry, const wxRect& work, bool primary = false)
{
    DisplayArea area;
    area.geometry = geometry;
    area.workArea = work;
    area.primary = primary;
    return area;
}

class PlacementTest : public ::testing::Test
{
protected:
    void Use(std::vector<DisplayArea> displays)
    {
        SetDisplaySource([displays] { return displays; });
    }
    void TearDown() override { SetDisplaySource(nullptr); }
};

const wxRect Screen(0, 0, 1280, 1024);

} // namespace

TEST(DefaultMainRect, FiveSixthsAtLeast800By600CentredInTheWorkArea)
{
    struct Case
    {
        wxRect work;
        wxRect expected;
    };
    const Case cases[] = {
        // 5/6 is below the minimum: 800 x 600 at (50, 0).
        {wxRect(0, 0, 900, 600), wxRect(50, 0, 800, 600)},
        // 1600 x 875, centred below a top panel of 30.
        {wxRect(0, 30, 1920, 1050), wxRect(160, 117, 1600, 875)},
        // A work area that does not start at the origin keeps its corner.
        {wxRect(100, 50, 900, 600), wxRect(150, 50, 800, 600)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DefaultMainRect(c.work), c.expected) << c.work.x << "," << c.work.y;
}

TEST_F(PlacementTest, SavedRectanglesComeBackOnTheDisplaysThatExist)
{
    struct Case
    {
        const char* name;
        std::vector<DisplayArea> displays;
        wxRect saved;
        wxRect expected;
    };
    const Case cases[] = {
        {"on screen", {Display(Screen, Screen, true)}, wxRect(100, 100, 800, 600), wxRect(100, 100, 800, 600)},
        {"sticks out on the right", {Display(Screen, Screen, true)}, wxRect(1000, 100, 800, 600),
         wxRect(480, 100, 800, 600)},
        // The second display was removed: the rectangle touches none and is
        // centred on the primary work area.
        {"on a removed display", {Display(Screen, Screen, true)}, wxRect(1500, 100, 800, 600),
         wxRect(240, 212, 800, 600)},
        {"centred within a work area below a panel", {Display(Screen, wxRect(0, 30, 1280, 994), true)},
         wxRect(3000, 3000, 800, 600), wxRect(240, 227, 800, 600)},
        {"larger than the primary work area", {Display(Screen, Screen, true)}, wxRect(-5000, 0, 2000, 1500),
         wxRect(0, 0, 1280, 1024)},
        // The bottom-left corner lies beyond the lower left display; the
        // other three are on screen.
        {"bottom-left corner off screen",
         {Display(wxRect(0, 0, 1000, 500), wxRect(0, 0, 1000, 500), true),
          Display(wxRect(1000, 0, 1000, 1000), wxRect(1000, 0, 1000, 1000))},
         wxRect(500, 100, 1000, 600), wxRect(500, 100, 1000, 600)},
        // Two displays side by side make one work area: a rectangle across
        // both stays across, only moved up onto it.
        {"across two displays",
         {Display(wxRect(0, 0, 1000, 800), wxRect(0, 0, 1000, 800), true),
          Display(wxRect(1000, 0, 1000, 800), wxRect(1000, 0, 1000, 800))},
         wxRect(900, 500, 800, 600), wxRect(900, 200, 800, 600)},
    };
    for (const Case& c : cases)
    {
        Use(c.displays);
        EXPECT_EQ(PlaceSavedMainRect(c.saved), c.expected) << c.name;
    }
}

TEST_F(PlacementTest, TheWindowGrowsToItsMinimumOnTheDisplayItStandsOn)
{
    const wxSize minimum(800, 600);
    const wxSize content(700, 500);
    struct Case
    {
        const char* name;
        std::vector<DisplayArea> displays;
        wxRect frame;
        bool changed;
        wxRect expected;
        wxSize expectedMinimum;
    };
    const std::vector<DisplayArea> one = {Display(Screen, wxRect(0, 0, 1280, 1000), true)};
    const Case cases[] = {
        {"large enough", one, wxRect(0, 0, 1000, 800), false, wxRect(0, 0, 1000, 800), minimum},
        // Too narrow near the right edge: it moves left to grow.
        {"narrow near the right edge", one, wxRect(600, 100, 500, 400), true, wxRect(479, 100, 800, 600), minimum},
        // The right edge beyond every display: grows to the left.
        {"right edge off screen", one, wxRect(1000, 100, 500, 400), true, wxRect(699, 100, 800, 600), minimum},
        // The left edge beyond every display: grows to the right.
        {"left edge off screen", one, wxRect(-300, 100, 500, 400), true, wxRect(-300, 100, 800, 600), minimum},
        // Too low near the bottom: it moves up to grow.
        {"low near the bottom", one, wxRect(100, 700, 900, 200), true, wxRect(100, 399, 900, 600), minimum},
        {"on no display", one, wxRect(3000, 3000, 500, 400), false, wxRect(3000, 3000, 500, 400), minimum},
        // A display too narrow to show the content: no change, and the
        // minimum width is what the display leaves.
        {"display too narrow for the content", {Display(wxRect(0, 0, 400, 1000), wxRect(0, 0, 400, 1000), true)},
         wxRect(-300, 100, 500, 400), false, wxRect(-300, 100, 500, 400), wxSize(699, 600)},
    };
    for (const Case& c : cases)
    {
        Use(c.displays);
        const MinimumSizeStep step = FitMinimumSize(c.frame, minimum, content, 20);
        EXPECT_EQ(step.changed, c.changed) << c.name;
        EXPECT_EQ(step.rect, c.expected) << c.name;
        EXPECT_EQ(step.minimum, c.expectedMinimum) << c.name;
    }
}

TEST_F(PlacementTest, MovingUpKeepsTheCaptionOnTheUpperDisplay)
{
    // Two displays stacked: the window at the top of the lower one grows by
    // moving up; its caption stays within the upper display.
    Use({Display(wxRect(0, 0, 1280, 300), wxRect(0, 0, 1280, 300), true),
         Display(wxRect(0, 300, 1280, 500), wxRect(0, 300, 1280, 500))});
    const MinimumSizeStep step = FitMinimumSize(wxRect(100, 310, 900, 200), wxSize(800, 600), wxSize(700, 500), 20);
    ASSERT_TRUE(step.changed);
    // Bottom 799 less 600 is 199: above the lower display, on the upper one
    // whose bottom (299) leaves room for the caption.
    EXPECT_EQ(step.rect, wxRect(100, 199, 900, 600));
}
