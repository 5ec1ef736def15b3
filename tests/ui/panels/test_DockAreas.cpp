// The dock-area panels: the toolbar docks ask only for their thickness, a
// window's visible rectangle is clipped to its parent's client area, and
// the test host that later tests stand on holds the areas where the main
// window does.

#include "KitTestApp.h"
#include "DockTestHost.h"

#include "DockLists.h"
#include "PaletteGlobals.h"
#include "wxFrPanel.h"
#include "wxVPanel.h"

#include <gtest/gtest.h>

#include <memory>

using dock_test::DockTestHost;

namespace
{

struct HostDeleter
{
    void operator()(DockTestHost* host) const { delete host; }
};
using HostPtr = std::unique_ptr<DockTestHost, HostDeleter>;

TEST(DockAreaTest, ToolbarDockAsksOnlyForItsThickness)
{
    HostPtr host(new DockTestHost);
    const struct
    {
        int orientation;
        wxSize size;
        wxSize minimum;
        wxSize best;
    } cases[] = {
        {wxHORIZONTAL, {100, 20}, wxDefaultSize, {1, 20}}, // unset: the current size
        {wxVERTICAL, {10, 300}, wxDefaultSize, {10, 1}},
        {wxHORIZONTAL, {100, 20}, {-1, 34}, {1, 34}},      // set: the minimum
        {wxVERTICAL, {10, 300}, {26, -1}, {26, 1}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.orientation << " " << c.minimum.x << "x" << c.minimum.y);
        auto* dock = new wxToolPanel(host.get(), wxID_ANY, c.orientation, wxPoint(0, 0), c.size);
        dock->SetMinSize(c.minimum);
        dock->InvalidateBestSize();
        EXPECT_EQ(dock->GetBestSize(), c.best);
        dock->Destroy();
    }
}

TEST(DockAreaTest, AreaPanelsAreBorderlessTransparentAndStartWithEmptyLayoutRects)
{
    HostPtr host(new DockTestHost);
    for (int state : {0, 1, 2, 4, 5, 6})
    {
        SCOPED_TRACE(state);
        wxVPanel* area = host->Area(state);
        ASSERT_NE(area, nullptr);
        const long style = area->GetWindowStyleFlag();
        EXPECT_TRUE(style & wxCLIP_CHILDREN);
        EXPECT_TRUE(style & wxBORDER_NONE);
        EXPECT_TRUE(style & wxTRANSPARENT_WINDOW);
        EXPECT_EQ(area->layoutRect, wxRect(0, 0, 0, 0));
        EXPECT_EQ(area->layoutTop, 0);
    }
    EXPECT_EQ(host->Area(DockState::LeftColumn)->GetName(), "LPanel");
    EXPECT_EQ(host->Area(DockState::RightColumn)->GetName(), "RPanel");
    EXPECT_EQ(host->Area(DockState::AboveCanvas)->GetName(), "panel");
    EXPECT_EQ(static_cast<wxToolPanel*>(host->Area(DockState::TopToolbar))->orientation, wxHORIZONTAL);
    EXPECT_EQ(static_cast<wxToolPanel*>(host->Area(DockState::LeftToolbar))->orientation, wxVERTICAL);
    EXPECT_EQ(GetDockAreaPanel(DockState::Floating), nullptr);
    EXPECT_EQ(GetDockAreaPanel(7), nullptr);
}

TEST(DockAreaTest, VisibleRectangleIsClippedToTheParentsClientArea)
{
    HostPtr host(new DockTestHost);
    // Children placed off the client area's edges (client (40, 30, 1000, 700)):
    // the first spans screen x 20 to 119 and y 680 to 779.
    auto* lowLeft = new wxPanel(host.get(), wxID_ANY, wxPoint(-20, 650), wxSize(100, 100));
    auto* inside = new wxPanel(host.get(), wxID_ANY, wxPoint(300, 200), wxSize(100, 100));
    auto* outside = new wxPanel(host.get(), wxID_ANY, wxPoint(1100, 200), wxSize(100, 100));
    host->SetSizer(nullptr, false); // leave the children where they were put
    // The same before the host is shown (from the positions given), after
    // (from the window system), and within a geometry scope (the host's
    // origin asked once, the children's from their kept positions).
    for (int pass : {0, 1, 2})
    {
        SCOPED_TRACE(pass == 0 ? "not shown" : pass == 1 ? "shown" : "shown, within a scope");
        if (pass == 1)
            host->ShowAndPlace();
        std::unique_ptr<ScreenGeometryScope> scope(pass == 2 ? new ScreenGeometryScope : nullptr);
        ASSERT_EQ(GetMainClientScreenRect(), wxRect(40, 30, 1000, 700));
        EXPECT_EQ(GetVisibleScreenRect(lowLeft), wxRect(40, 680, 80, 50));
        EXPECT_EQ(GetVisibleScreenRect(inside), wxRect(340, 230, 100, 100));
        const wxRect gone = GetVisibleScreenRect(outside);
        EXPECT_EQ(gone.width, 0);
        EXPECT_EQ(gone.height, 100);
    }
    // A top-level window is not clipped.
    EXPECT_EQ(GetVisibleScreenRect(host.get()).GetSize(), host->GetSize());
}

TEST(DockAreaTest, HostHoldsTheAreasAndAPaletteFilesIntoItsList)
{
    HostPtr host(new DockTestHost);
    host->ShowAndPlace();
    EXPECT_EQ(GetKitHost(), host.get());
    EXPECT_EQ(DockAreas.mainWindow, host.get());
    EXPECT_EQ(GetAnimationTimer(), host->Timer());
    EXPECT_EQ(GetDropIndicator(), host->Indicator());
    EXPECT_EQ(LookupWindow(KitWindowId::SheetCanvas), host->Canvas());
    // The areas stand around the canvas: the two top rows above it, the
    // toolbar dock and left column at its left, the right column at its right.
    const wxRect canvas(host->Canvas()->GetScreenPosition(), host->Canvas()->GetSize());
    const wxRect above = GetVisibleScreenRect(host->Area(DockState::AboveCanvas));
    EXPECT_EQ(above.GetBottom() + 1, canvas.y);
    EXPECT_EQ(above.x, canvas.x);
    EXPECT_EQ(GetVisibleScreenRect(host->Area(DockState::LeftColumn)).GetRight() + 1, canvas.x);
    EXPECT_EQ(GetVisibleScreenRect(host->Area(DockState::RightColumn)).x, canvas.GetRight() + 1);
    EXPECT_EQ(GetVisibleScreenRect(host->Area(DockState::TopStrip)).GetBottom() + 1, above.y);
    EXPECT_EQ(GetVisibleScreenRect(host->Area(DockState::TopToolbar)).y, DockTestHost::ScreenY);

    auto* palette = new wxFrPanel(host.get(), 3601, "Palette", "test", wxString(), 0, DockState::LeftColumn,
                                  nullptr, 0, false, nullptr, false, 1, 0, false);
    ASSERT_EQ(GetDockList(DockState::LeftColumn).size(), 1u);
    EXPECT_EQ(GetDockList(DockState::LeftColumn)[0], palette);
    EXPECT_EQ(palette->GetDockIndex(), 0);

    // The fake timers record what the framework asks.
    host->StartDeferredLayoutTimer(true);
    host->StartDeferredLayoutTimer(true);
    EXPECT_EQ(host->deferredTimerArms, 1);
    host->StartHighlightTimer();
    EXPECT_TRUE(host->highlightTimerRunning);
    host->FireHighlightTimer();
    EXPECT_FALSE(host->highlightTimerRunning);

    // The pointer and the clock are the test's.
    DockTestHost::SetPointer(wxPoint(123, 456), true);
    EXPECT_EQ(GetPointerPosition(), wxPoint(123, 456));
    EXPECT_TRUE(IsLeftButtonDown());
    const long long start = AnimationNow();
    DockTestHost::AdvanceClock(15);
    EXPECT_EQ(AnimationNow(), start + 15);

    host.reset();
    EXPECT_EQ(GetKitHost(), nullptr);
    EXPECT_EQ(DockAreas.mainWindow, nullptr);
    EXPECT_EQ(GetAnimationTimer(), nullptr);
    EXPECT_EQ(GetDropIndicator(), nullptr);
    EXPECT_TRUE(GetDockList(DockState::LeftColumn).empty());
}

} // namespace
