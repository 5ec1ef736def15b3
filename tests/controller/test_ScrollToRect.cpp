// Bringing a sheet rectangle of the current imposition into the canvas's
// view, with the view at 2 pixels a unit, no origin offset and a gap of 20
// pixels before the mirrored back.

#include "CProstredi.h"
#include "EditingServices.h"
#include "LengthUnit.h"
#include "Montaz.h"
#include "RecordingMainWindow.h"

#include <gtest/gtest.h>

namespace
{

// A canvas of 400 x 300 client pixels scrolled by single pixels.
class ScrolledCanvas : public ViewCanvas
{
public:
    wxSize GetCanvasClientSize() const override { return wxSize(400, 300); }
    wxSize GetCanvasVirtualSize() const override { return stored; }
    wxSize GetStoredCanvasSize() const override { return stored; }
    void SetCanvasSize(const wxSize& size) override { stored = size; }
    wxPoint GetCanvasViewStart() const override { return start; }
    wxPoint GetCanvasPixelsPerStep() const override { return wxPoint(1, 1); }
    void ScrollCanvas(int x, int y) override
    {
        start = wxPoint(x, y);
        ++scrolls;
    }
    bool IsCanvasFrozen() const override { return false; }
    void FreezeCanvas() override {}
    void ThawCanvas() override {}

    wxSize stored{4000, 3000};
    wxPoint start{0, 0};
    int scrolls = 0;
};

ScrolledCanvas* shownCanvas = nullptr;

struct ScrollToRectTest : ::testing::Test
{
    RecordingMainWindow window;
    CProstredi controller{&window, UnitMillimetre, UnitPoint};
    ScrolledCanvas canvas;
    EditingServices before = GetEditingServices();

    void SetUp() override
    {
        shownCanvas = &canvas;
        EditingServices services = before;
        services.getViewCanvas = [](const Montaz&) -> ViewCanvas* { return shownCanvas; };
        SetEditingServices(services);
        MontazView& view = controller.GetCurrentMontaz()->GetView();
        view.scale = 2.0;
        view.originX = 0.0;
        view.originY = 0.0;
        view.gap = 20;
    }
    void TearDown() override
    {
        SetEditingServices(before);
        shownCanvas = nullptr;
    }
};

TEST_F(ScrollToRectTest, ScrollsEachAxisOnlyAsFarAsNeeded)
{
    const struct
    {
        FRect rect;
        wxPoint startBefore;
        bool visibleBefore;
        wxPoint startAfter; // (-1, -1): no scroll at all
    } cases[] = {
        // Pixels 20..60 inside the view.
        {FRect(10, 10, 20, 20), {0, 0}, true, {-1, -1}},
        // Pixels 600..640: grown by 10, the right edge 650 comes to 400.
        {FRect(300, 10, 20, 20), {0, 0}, false, {250, 0}},
        // Pixels 20..60 left of a view from 500: the grown left edge 10.
        {FRect(10, 10, 20, 20), {500, 0}, false, {10, 0}},
        // Pixels 400..440 below a view of 0..300: bottom edge 450 to 300.
        {FRect(10, 200, 20, 20), {0, 0}, false, {0, 150}},
        // Pixels 392..398: in the view, but only in its 10-pixel border,
        // which does not count as visible; no scroll for what lies inside.
        {FRect(196, 10, 3, 10), {0, 0}, false, {-1, -1}},
    };
    for (const auto& c : cases)
    {
        canvas.start = c.startBefore;
        canvas.scrolls = 0;
        const int refreshes = window.refreshes;
        EXPECT_EQ(controller.IsRectVisible(c.rect, false), c.visibleBefore) << c.rect.x;
        controller.ScrollToRect(c.rect, false);
        if (c.startAfter == wxPoint(-1, -1))
        {
            EXPECT_EQ(canvas.scrolls, 0) << c.rect.x;
            EXPECT_EQ(window.refreshes, refreshes) << c.rect.x;
            EXPECT_EQ(canvas.start, c.startBefore) << c.rect.x;
        }
        else
        {
            EXPECT_EQ(canvas.scrolls, 1) << c.rect.x;
            EXPECT_EQ(canvas.start, c.startAfter) << c.rect.x;
            EXPECT_EQ(window.refreshes, refreshes + 1) << c.rect.x;
            EXPECT_TRUE(controller.IsRectVisible(c.rect, false)) << c.rect.x;
        }
    }
}

// The back is mirrored beyond the gap: a rectangle's left edge is its right
// edge there.
TEST_F(ScrollToRectTest, BackSideRectangleIsMirrored)
{
    controller.GetCurrentMontaz()->sheetrect = FRect(0, 0, 450, 320);
    const double w = controller.GetCurrentMontaz()->GetExtentRight();
    ASSERT_DOUBLE_EQ(w, 450.0);
    // Left edge 10 lands at (2w - 10) * 2 + 20 on the back: the rectangle
    // covers the 40 pixels before that.
    const int right = static_cast<int>((2 * w - 10) * 2 + 20 + 0.5);
    const FRect rect(10, 10, 20, 20);
    canvas.start = wxPoint(right - 200, 0);
    EXPECT_TRUE(controller.IsRectVisible(rect, true));
    EXPECT_FALSE(controller.IsRectVisible(rect, false));
    // Just right of the view's start the 40 pixels end outside its border.
    canvas.start = wxPoint(right - 5, 0);
    EXPECT_FALSE(controller.IsRectVisible(rect, true));
    EXPECT_TRUE(controller.ShowMarkRect(rect, true));
    EXPECT_EQ(canvas.start, wxPoint(right - 40 - 10, 0));
}

TEST_F(ScrollToRectTest, TooLargeForTheViewZoomsOut)
{
    const int refreshes = window.refreshes;
    // 600 pixels wide before the margin: wider than the 400 of the view.
    controller.ScrollToRect(FRect(0, 0, 300, 10), false);
    EXPECT_LT(controller.GetCurrentMontaz()->GetView().scale, 2.0);
    EXPECT_EQ(window.refreshes, refreshes + 1);
    EXPECT_TRUE(controller.IsRectVisible(FRect(0, 0, 300, 10), false));
}

TEST_F(ScrollToRectTest, WithoutCanvasNothingIsShown)
{
    shownCanvas = nullptr;
    EXPECT_FALSE(controller.IsRectVisible(FRect(10, 10, 20, 20), false));
    EXPECT_FALSE(controller.ShowMarkRect(FRect(10, 10, 20, 20), false));
}

} // namespace
