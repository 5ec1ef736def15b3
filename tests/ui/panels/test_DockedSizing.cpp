// The sizes docked palettes take: the docked size and the content panel
// following each other, the minimum widths inside a column, palettes cut to
// the space of their dock area, and the deferred content layout. Palettes
// stand over the areas of a small test host whose columns get fixed widths,
// so that every area's rectangle is known; the expected rectangles are
// worked out by hand from those.

#include "KitTestApp.h"
#include "DockTestHost.h"

#include "DisplayScale.h"
#include "DockLists.h"
#include "PaletteFramework.h"
#include "PaletteGlobals.h"
#include "wxFrPanel.h"
#include "wxTPanel.h"
#include "wxVPanel.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using dock_test::DockTestHost;

namespace
{

struct HostDeleter
{
    void operator()(DockTestHost* host) const { delete host; }
};
using HostPtr = std::unique_ptr<DockTestHost, HostDeleter>;

// A palette that can say it is an info bar or resizable.
class TestPalette : public wxFrPanel
{
public:
    TestPalette(wxWindow* parent, int id, int dockState, bool pageStrip = false)
        : wxFrPanel(parent, id, "Palette", "test", wxString(), 0, dockState, nullptr, 0, pageStrip, nullptr, false,
                    1, 0, false)
    {
    }
    bool IsInfoBar() const override { return infoBar; }
    bool IsResizable() const override { return resizable; }

    bool infoBar = false;
    bool resizable = false;
};

void ClearDeferredList()
{
    while (!GetDeferredLayoutList().empty())
        ScheduleDeferredLayout(GetDeferredLayoutList().front(), false);
}

// The host with the left column 150 and the right column 200 pixels wide.
// At 96 dpi its client area is (40, 30, 1000, 700) on screen, so:
//   top strip        (40, 50, 800, 20)    rows 1, columns 0 to 2
//   left column      (50, 70, 150, 660)   after the 10 pixel toolbar dock
//   strip above      (200, 70, 640, 40)   the canvas column
//   right column     (840, 50, 200, 680)
// and the margin kept free at the main window's right edge is 2.
class DockedSizingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(GetHiDpiScaled(10), 10) << "the rectangles below are worked out at 96 dpi";
        host.reset(new DockTestHost);
        host->Area(DockState::LeftColumn)->SetMinSize(wxSize(150, -1));
        host->Area(DockState::RightColumn)->SetMinSize(wxSize(200, -1));
        host->ShowAndPlace();
        host->Layout();
        ASSERT_EQ(GetMainClientScreenRect(), wxRect(40, 30, 1000, 700));
        ASSERT_EQ(GetVisibleScreenRect(host->Area(DockState::TopStrip)), wxRect(40, 50, 800, 20));
        ASSERT_EQ(GetVisibleScreenRect(host->Area(DockState::LeftColumn)), wxRect(50, 70, 150, 660));
        ASSERT_EQ(GetVisibleScreenRect(host->Area(DockState::AboveCanvas)), wxRect(200, 70, 640, 40));
        ASSERT_EQ(GetVisibleScreenRect(host->Area(DockState::RightColumn)), wxRect(840, 50, 200, 680));
        border = Palettes.frameBorder;
        ClearDeferredList();
    }
    void TearDown() override
    {
        ClearDeferredList();
        host.reset();
    }

    // A palette standing at its target with its docked size as frame size.
    TestPalette* Docked(int id, int state, const wxRect& rect)
    {
        auto* palette = new TestPalette(host.get(), id, state);
        palette->targetPos = rect.GetPosition();
        palette->SetSize(rect);
        palette->minWidth = rect.width;
        palette->minHeight = rect.height;
        return palette;
    }

    HostPtr host;
    int border = 3;
};

TEST_F(DockedSizingTest, DockedSizeAndContentPanelFollowEachOther)
{
    TestPalette* palette = Docked(3601, DockState::LeftColumn, wxRect(53, 70, 200, 100));
    const wxSize decoration(2 * border, 2 * border);
    ASSERT_EQ(palette->GetFrameDecoration(), decoration);

    palette->SetDockedSize(180, 90);
    EXPECT_EQ(wxSize(palette->minWidth, palette->minHeight), wxSize(180, 90));
    EXPECT_EQ(palette->contentPanel->GetSize(), wxSize(180, 90) - decoration);
    palette->SetDockedSize(-1, 60);
    EXPECT_EQ(wxSize(palette->minWidth, palette->minHeight), wxSize(180, 60));
    EXPECT_EQ(palette->contentPanel->GetSize(), wxSize(180, 60) - decoration);
    palette->SetDockedSize(wxSize(150, -1));
    EXPECT_EQ(wxSize(palette->minWidth, palette->minHeight), wxSize(150, 60));
    EXPECT_EQ(palette->contentPanel->GetSize(), wxSize(150, 60) - decoration);

    // The other way: the content tells its palette its size.
    Palettes.sizePending = false;
    palette->SetDockedSizeFromContent(wxSize(120, 40));
    EXPECT_EQ(wxSize(palette->minWidth, palette->minHeight), wxSize(120, 40) + decoration);
    EXPECT_TRUE(Palettes.sizePending);
    EXPECT_FALSE(palette->sizingGuard);
    Palettes.sizePending = false;
    palette->SetDockedSizeFromContent(wxSize(120, 40));
    EXPECT_FALSE(Palettes.sizePending) << "an unchanged size leaves the docks alone";

    palette->storedMinHeight = 100;
    EXPECT_EQ(palette->GetMinContentHeight(), 100 - 2 * border);
}

TEST_F(DockedSizingTest, PageStripRemembersItsContentSizeForItsDockKind)
{
    const struct
    {
        int state;
        int kindSlot; // -1: only the general size is remembered
    } cases[] = {{DockState::AboveCanvas, 1}, {DockState::LeftColumn, 2}, {DockState::RightColumn, 2},
                 {DockState::TopStrip, -1}, {DockState::Floating, -1}};
    int id = 3601;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.state);
        auto* strip = new TestPalette(host.get(), id++, c.state, true);
        strip->SetDockedSizeFromContent(wxSize(300, 120));
        const wxSize docked(300 + 2 * border, 120 + 2 * border);
        EXPECT_EQ(strip->rememberedSizes[0], docked);
        for (int slot : {1, 2})
            EXPECT_EQ(strip->rememberedSizes[slot], slot == c.kindSlot ? docked : wxSize(0, 0)) << slot;
    }
    // Another palette remembers nothing.
    TestPalette* plain = Docked(3700, DockState::AboveCanvas, wxRect(202, 70, 100, 30));
    plain->SetDockedSizeFromContent(wxSize(300, 120));
    EXPECT_EQ(plain->rememberedSizes[0], wxSize(0, 0));
    EXPECT_EQ(plain->rememberedSizes[1], wxSize(0, 0));
}

TEST_F(DockedSizingTest, ColumnGivesEachPaletteTheWidestMinimumWidthOfTheOthers)
{
    DockList& column = GetDockList(DockState::LeftColumn);
    TestPalette* a = Docked(3601, DockState::LeftColumn, wxRect(53, 70, 150, 100));
    TestPalette* b = Docked(3602, DockState::LeftColumn, wxRect(53, 173, 150, 100));
    TestPalette* c = Docked(3603, DockState::LeftColumn, wxRect(53, 276, 150, 100));
    const int d = 2 * border;
    a->SetMinClientSize(wxSize(120 - d, 50));
    b->SetMinClientSize(wxSize(80 - d, 50));
    c->SetMinClientSize(wxSize(150 - d, 50));
    ASSERT_EQ(column.size(), 3u);
    EXPECT_EQ(b->ownMinWidth, 80);
    EXPECT_EQ(b->GetMinSize(), wxSize(80, 50 + d));

    ApplyColumnMinWidths(column, 0, 3);
    EXPECT_EQ(a->layoutInt, 150);
    EXPECT_EQ(b->layoutInt, 150);
    EXPECT_EQ(c->layoutInt, 120) << "a palette's own width does not count for itself";
    for (TestPalette* p : {a, b, c})
    {
        EXPECT_EQ(p->GetMinSize().x, 150) << p->GetId();
        EXPECT_EQ(p->GetMinSize().y, 50 + d) << "the height stays";
    }
    EXPECT_EQ(b->ownMinWidth, 80) << "the own minimum is kept for the next relayout";

    // The narrow palette cannot be made narrower than its widest mate.
    b->SetSize(60, 100);
    EXPECT_EQ(b->GetSize().x, 150);

    // A new own minimum is still raised to the column's, and the client
    // size rules keep to it too.
    b->SetMinSize(wxSize(90, 40));
    EXPECT_EQ(b->ownMinWidth, 90);
    EXPECT_EQ(b->GetMinSize(), wxSize(150, 40));
    b->FixClientSize(wxSize(60, 20));
    EXPECT_EQ(b->GetMinSize(), wxSize(150, 20 + d));
    EXPECT_EQ(b->GetMaxSize(), wxSize(150, 20 + d));
    b->SetMinClientSize(wxSize(60, 30));
    EXPECT_EQ(b->GetMinSize(), wxSize(150, 30 + d));
    EXPECT_EQ(b->GetMaxSize(), wxDefaultSize) << "the fixed size no longer holds";

    // Split into two columns: the first palette stands alone.
    b->SetMinClientSize(wxSize(80 - d, 50));
    ApplyColumnMinWidths(column, 0, 1);
    ApplyColumnMinWidths(column, 1, 3);
    EXPECT_EQ(a->layoutInt, 0);
    EXPECT_EQ(a->GetMinSize().x, 120);
    EXPECT_EQ(b->layoutInt, 150);
    EXPECT_EQ(c->layoutInt, 80);
    EXPECT_EQ(c->GetMinSize().x, 150);
}

struct ClipCase
{
    const char* what;
    int state;
    bool infoBar;
    bool resizable;
    wxRect target; // target position and docked size
    wxRect expected;
    bool shrunk;
};

TEST_F(DockedSizingTest, RectanglesAreCutToTheSpaceOfTheirArea)
{
    host->Area(DockState::AboveCanvas)->layoutRect = wxRect(200, 70, 640, 40);
    host->Area(DockState::RightColumn)->layoutTop = 100;
    const ClipCase cases[] = {
        // The strip above the canvas ends 2 before its right edge (838).
        {"strip, too wide", 0, false, false, {202, 70, 700, 38}, {202, 70, 636, 38}, true},
        {"strip, fits", 0, false, false, {202, 70, 300, 38}, {202, 70, 300, 38}, false},
        // An info bar there may reach over the right column: 2 before 1040.
        {"strip, info bar", 0, true, false, {202, 70, 900, 38}, {202, 70, 836, 38}, true},
        {"strip, down to the bottom", 0, false, false, {202, 700, 300, 38}, {202, 700, 300, 30}, true},
        // The left column ends at the client's bottom (730).
        {"left column, too low", 1, false, false, {53, 400, 140, 400}, {53, 400, 140, 330}, true},
        {"left column, resizable", 1, false, true, {53, 400, 140, 400}, {53, 400, 140, 330}, false},
        {"left column, too wide", 1, false, false, {53, 70, 1100, 100}, {53, 70, 985, 100}, true},
        // The top strip is as high as its area (20).
        {"top strip", 2, false, false, {43, 50, 1200, 30}, {43, 50, 995, 20}, true},
        // The right column runs to the client's right edge, from its layout top.
        {"right column", 5, false, false, {843, 100, 300, 700}, {843, 100, 197, 630}, true},
        {"right column, fits", 5, false, false, {843, 100, 150, 300}, {843, 100, 150, 300}, false},
        {"floating", 3, false, false, {900, 600, 500, 500}, {900, 600, 500, 500}, false},
    };
    int id = 3601;
    for (const ClipCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        TestPalette* palette = Docked(id++, c.state, wxRect(c.target.GetPosition(), wxSize(50, 20)));
        palette->minWidth = c.target.width;
        palette->minHeight = c.target.height;
        palette->infoBar = c.infoBar;
        palette->resizable = c.resizable;
        wxRect cut;
        bool shrunk = false;
        const bool differs = palette->ClipPanelRectToArea(&cut, &shrunk);
        EXPECT_EQ(cut, c.expected);
        EXPECT_EQ(shrunk, c.shrunk);
        EXPECT_EQ(differs, c.state != DockState::Floating) << "the frame (50 x 20) differs from every cut";
    }
}

TEST_F(DockedSizingTest, SizeAtAPositionKeepsOffTheRightEdgeAndAboveTheLeftColumnsBottom)
{
    const struct
    {
        const char* what;
        int state;
        bool toolbar;
        wxPoint position;
        wxSize docked;
        wxSize expected;
        bool shrunk;
    } cases[] = {
        // The strip above the canvas: its width less 2, wherever the palette stands.
        {"strip", 0, false, {202, 70}, {700, 38}, {638 - 1, 38}, true},
        {"left column", 1, false, {53, 400}, {1100, 400}, {1040 - 53 - 2, 330}, true},
        {"right column", 5, false, {843, 600}, {150, 200}, {150, 130}, true},
        {"right column, fits", 5, false, {843, 100}, {150, 200}, {150, 200}, false},
        {"floating", 3, false, {900, 600}, {700, 500}, {700, 500}, false},
        {"toolbar", 4, true, {900, 30}, {700, 500}, {700, 500}, false},
    };
    int id = 3601;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        TestPalette* palette = Docked(id++, c.state, wxRect(c.position, c.docked));
        palette->hasToolbar = c.toolbar;
        wxSize size;
        bool shrunk = false;
        const bool mustSet = palette->FitSizeAtPosition(c.position, &size, &shrunk);
        EXPECT_EQ(size, c.expected);
        EXPECT_EQ(shrunk, c.shrunk);
        EXPECT_EQ(mustSet, c.expected != c.docked);
    }
}

TEST_F(DockedSizingTest, SizeRequestsOfPaletteCodeKeepToTheSpace)
{
    TestPalette* palette = Docked(3601, DockState::LeftColumn, wxRect(53, 70, 100, 100));
    palette->SetPanelRect(wxRect(53, 400, 140, 400));
    EXPECT_EQ(wxSize(palette->minWidth, palette->minHeight), wxSize(140, 400)) << "the docked size as asked";
    EXPECT_EQ(palette->GetRect(), wxRect(53, 400, 140, 330));

    palette->storedMinHeight = 360;
    palette->SetPanelRect(wxRect(53, 400, 140, 400));
    EXPECT_EQ(palette->GetRect(), wxRect(53, 400, 140, 360)) << "the stored minimum height wins";
    palette->SetRectKeepingMinHeight(wxRect(60, 380, 130, 80));
    EXPECT_EQ(palette->GetRect(), wxRect(60, 380, 130, 360));
    palette->storedMinHeight = -1;

    palette->Move(53, 400);
    palette->SetPanelSize(wxSize(-1, 500));
    EXPECT_EQ(wxSize(palette->minWidth, palette->minHeight), wxSize(140, 500));
    EXPECT_EQ(palette->GetSize(), wxSize(140, 330));

    palette->SetSize(140, 500);
    // The content's minimum (a frame of 140 x 500) bounds the user's
    // resizing, not the cut.
    palette->SetMinClientSize(wxSize(140, 500) - palette->GetFrameDecoration());
    EXPECT_TRUE(palette->FitToDockArea());
    EXPECT_EQ(palette->GetSize(), wxSize(140, 330));
    EXPECT_FALSE(palette->sizingGuard);
    EXPECT_FALSE(palette->FitToDockArea()) << "it fits already";

    palette->SetSize(140, 500);
    Palettes.closing = true;
    EXPECT_FALSE(palette->FitToDockArea());
    EXPECT_EQ(palette->GetSize(), wxSize(140, 500));
}

TEST_F(DockedSizingTest, ShrunkPaletteKeepsTheClippedSizeAsItsHint)
{
    host->Area(DockState::AboveCanvas)->layoutRect = wxRect(200, 70, 640, 40);
    const wxSize d(2 * border, 2 * border);
    TestPalette* low = Docked(3601, DockState::LeftColumn, wxRect(53, 400, 140, 400));
    TestPalette* wide = Docked(3602, DockState::AboveCanvas, wxRect(202, 70, 700, 38));
    TestPalette* fits = Docked(3603, DockState::RightColumn, wxRect(843, 50, 150, 300));
    for (TestPalette* p : {low, wide, fits})
    {
        p->dockSlotValid = true;
        p->SetMinClientSize(p->GetSize() - d);
    }
    host->Area(DockState::RightColumn)->layoutTop = 50;

    EXPECT_TRUE(FitDockedPanels());
    EXPECT_EQ(low->GetRect(), wxRect(53, 400, 140, 330));
    EXPECT_TRUE(low->contentPanel->HasMaxContentSize());
    EXPECT_EQ(low->contentPanel->GetMaxContentSize(), wxSize(140, 330) - d);
    EXPECT_EQ(low->contentPanel->GetSize(), wxSize(140, 330) - d);
    EXPECT_EQ(wxSize(low->minWidth, low->minHeight), wxSize(140, 400)) << "the docked size stays";
    EXPECT_EQ(wide->GetRect(), wxRect(202, 70, 636, 38));
    EXPECT_EQ(wide->contentPanel->GetMaxContentSize(), wxSize(636, 38) - d);
    EXPECT_EQ(fits->GetRect(), wxRect(843, 50, 150, 300));
    EXPECT_FALSE(fits->contentPanel->HasMaxContentSize());
    for (TestPalette* p : {low, wide, fits})
        EXPECT_FALSE(p->sizingGuard);

    // Fitting again changes no frame: the cut stays the cut.
    FitDockedPanels();
    EXPECT_EQ(low->GetRect(), wxRect(53, 400, 140, 330));
    EXPECT_EQ(wide->GetRect(), wxRect(202, 70, 636, 38));
    EXPECT_EQ(fits->GetRect(), wxRect(843, 50, 150, 300));
}

TEST_F(DockedSizingTest, ResizablePaletteTakesTheCutAsItsDockedSize)
{
    TestPalette* palette = Docked(3601, DockState::LeftColumn, wxRect(53, 400, 140, 400));
    palette->resizable = true;
    palette->dockSlotValid = true;
    palette->rememberedSizes[2] = wxSize(500, 300);

    EXPECT_TRUE(FitPanelToDock(palette));
    EXPECT_EQ(palette->GetRect(), wxRect(53, 400, 140, 330));
    EXPECT_EQ(wxSize(palette->minWidth, palette->minHeight), wxSize(140, 330));
    EXPECT_EQ(palette->rememberedSizes[0], wxSize(140, 330));
    EXPECT_EQ(palette->rememberedSizes[2], wxSize(140, 300)) << "the smaller of each dimension";
    EXPECT_FALSE(palette->contentPanel->HasMaxContentSize()) << "a resizable palette is not shrunk";
    EXPECT_FALSE(FitPanelToDock(palette)) << "it fits now";
}

TEST_F(DockedSizingTest, CutWithoutAValidSlotResizesNothingButCounts)
{
    TestPalette* palette = Docked(3601, DockState::LeftColumn, wxRect(53, 400, 140, 400));
    TestPalette* info = Docked(3602, DockState::AboveCanvas, wxRect(202, 70, 900, 38));
    info->infoBar = true;
    host->Area(DockState::AboveCanvas)->layoutRect = wxRect(200, 70, 640, 40);

    EXPECT_TRUE(FitDockedPanels());
    EXPECT_EQ(palette->GetSize(), wxSize(140, 400));
    EXPECT_EQ(info->GetSize(), wxSize(900, 38));
    EXPECT_EQ(GetDeferredLayoutList(), std::vector<int>{3602}) << "the info bar lays out later";
}

TEST_F(DockedSizingTest, OnSizeFitIsOnlyForValidSlotsInTheCutAreas)
{
    TestPalette* palette = Docked(3601, DockState::LeftColumn, wxRect(53, 400, 100, 100));
    palette->minWidth = 140;
    palette->minHeight = 400;
    wxRect rect(1, 2, 3, 4);
    bool shrunk = true;
    EXPECT_FALSE(palette->FitToDockAreaOnSize(&rect, &shrunk));
    EXPECT_EQ(rect, wxRect(1, 2, 3, 4));
    EXPECT_TRUE(shrunk) << "untouched";

    palette->dockSlotValid = true;
    EXPECT_TRUE(palette->FitToDockAreaOnSize(&rect, &shrunk));
    EXPECT_EQ(rect, wxRect(53, 400, 140, 330)) << "the frame at least the docked size, then cut";
    EXPECT_TRUE(shrunk);

    palette->SetSize(140, 330);
    EXPECT_FALSE(palette->FitToDockAreaOnSize(&rect, &shrunk)) << "the cut is the frame's size";
    EXPECT_TRUE(shrunk);

    TestPalette* toolbar = Docked(3602, DockState::TopToolbar, wxRect(40, 30, 100, 20));
    toolbar->dockSlotValid = true;
    EXPECT_FALSE(toolbar->FitToDockAreaOnSize(&rect, &shrunk));
}

TEST_F(DockedSizingTest, DeferredListKeepsOneEntryPerIdAndArmsTheTimerOnce)
{
    ScheduleDeferredLayout(3601, true);
    ScheduleDeferredLayout(3601, true);
    ScheduleDeferredLayout(3602, true);
    EXPECT_EQ(GetDeferredLayoutList(), (std::vector<int>{3601, 3602}));
    EXPECT_EQ(host->deferredTimerArms, 1) << "a running timer is not restarted";
    EXPECT_EQ(host->deferredTimerCalls, (std::vector<bool>{true, true, true}));
    EXPECT_TRUE(host->deferredTimerRunning);

    ScheduleDeferredLayout(3601, false);
    EXPECT_EQ(GetDeferredLayoutList(), std::vector<int>{3602});
    EXPECT_FALSE(host->deferredTimerRunning);
    ScheduleDeferredLayout(3601, false);
    EXPECT_EQ(GetDeferredLayoutList(), std::vector<int>{3602});
}

TEST_F(DockedSizingTest, PaletteMovedLeftWithAHintGoesOnTheDeferredList)
{
    TestPalette* palette = Docked(3601, DockState::LeftColumn, wxRect(80, 400, 140, 400));
    palette->targetPos = wxPoint(53, 400);
    wxRect cut;
    bool shrunk = false;
    palette->ClipPanelRectToArea(&cut, &shrunk);
    EXPECT_TRUE(GetDeferredLayoutList().empty()) << "no hint: nothing to lay out again";
    palette->contentPanel->SetMaxContentSize(wxSize(134, 324), true);
    palette->ClipPanelRectToArea(&cut, &shrunk);
    EXPECT_EQ(GetDeferredLayoutList(), std::vector<int>{3601});
    ClearDeferredList();
    palette->targetPos = wxPoint(80, 400);
    palette->ClipPanelRectToArea(&cut, &shrunk);
    EXPECT_TRUE(GetDeferredLayoutList().empty()) << "not moved left";
}

TEST_F(DockedSizingTest, DeferredLayoutWaitsForQuietDocksAndDropsGoneIds)
{
    TestPalette* palette = Docked(3601, DockState::LeftColumn, wxRect(53, 70, 140, 100));
    auto* child = new wxPanel(palette->contentPanel, wxID_ANY);
    palette->contentPanel->GetSizer()->Add(child, 1, wxEXPAND);
    // Smaller than the palette's client area (134 x 94), so that laying it
    // out does not take the palette off the list.
    palette->contentPanel->SetSize(120, 80);
    // As a content panel resized without laying itself out leaves it.
    child->SetSize(10, 10);
    const wxSize before = child->GetSize();

    // A palette whose content fills its client area leaves the list when
    // its content is laid out (the content panel asks through the
    // framework's calls).
    PaletteFrameworkCalls calls = GetPaletteFrameworkCalls();
    calls.scheduleDeferredLayout = &ScheduleDeferredLayout;
    SetPaletteFrameworkCalls(calls);
    TestPalette* filled = Docked(3602, DockState::LeftColumn, wxRect(53, 200, 140, 100));
    filled->contentPanel->SetSize(filled->GetPaletteClientSize());

    ScheduleDeferredLayout(3602, true);
    ScheduleDeferredLayout(3999, true); // no such window
    ScheduleDeferredLayout(3601, true);
    const std::vector<int> all{3602, 3999, 3601};

    // Busy docks: the tick does nothing.
    const struct
    {
        const char* what;
        std::function<void()> set, clear;
    } busy[] = {
        {"relayout", [] { Palettes.relayoutRunning = true; }, [] { Palettes.relayoutRunning = false; }},
        {"animation", [&] { host->Timer()->StartAnimation(true); }, [&] { host->Timer()->Stop(); }},
        {"drag indicator", [&] { host->Indicator()->SetTransparent(100); },
         [&] { host->Indicator()->SetTransparent(0); }},
    };
    for (const auto& b : busy)
    {
        SCOPED_TRACE(b.what);
        b.set();
        host->FireDeferredLayoutTimer();
        b.clear();
        EXPECT_EQ(GetDeferredLayoutList(), all);
        EXPECT_EQ(child->GetSize(), before);
    }

    // An indicator showing a palette's own slot is no drag.
    host->Indicator()->ownSlot = true;
    host->Indicator()->SetTransparent(100);
    host->FireDeferredLayoutTimer();
    host->Indicator()->SetTransparent(0);
    EXPECT_EQ(GetDeferredLayoutList(), std::vector<int>{3601})
        << "the id without a window leaves, and so does the palette whose content now fills it";
    EXPECT_EQ(child->GetSize().x, 120) << "the content was laid out";
    EXPECT_FALSE(host->deferredTimerRunning);
}

} // namespace
