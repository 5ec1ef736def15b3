// Docking by dragging over a small test host: the drop search over every
// area (also empty ones, and below an info bar) for ordinary palettes, info
// bars and toolbar palettes, the move handler's conditions, the release
// that files the palette, the options menu's docking switch and the rules
// that keep some palettes floating.
//
// Geometry: the host's client area is 1000 x 700 at (40, 30) on screen; at
// 96 dpi Gap is 3, RowExtra and ColumnExtra 2. With no palette docked the
// areas stand at: top toolbar dock and top strip (40, 30) with height 0,
// left toolbar dock (40, 30) with width 0, left column (40, 30) 5 x 700,
// right column (1037, 30) 3 x 700, strip above the canvas (45, 30) 992 x 0.
// Expected targets are worked out from these by the drop rules.

#include "KitTestApp.h"
#include "DockTestHost.h"

#include "DockLists.h"
#include "PaletteGlobals.h"
#include "TFrame.h"
#include "wxFrPanel.h"
#include "wxVPanel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using dock_test::DockTestHost;

namespace
{

struct HostDeleter
{
    void operator()(DockTestHost* host) const { delete host; }
};
using HostPtr = std::unique_ptr<DockTestHost, HostDeleter>;

class InfoBarPalette : public wxFrPanel
{
public:
    using wxFrPanel::wxFrPanel;
    bool IsInfoBar() const override { return true; }
};

enum class Kind
{
    Ordinary,
    InfoBar,
    Toolbar,
};

bool InList(int state, wxFrPanel* palette)
{
    const DockList& list = GetDockList(state);
    return std::find(list.begin(), list.end(), palette) != list.end();
}

class DragDockingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        host.reset(new DockTestHost);
        host->ShowAndPlace();
        ResetDockLayout();
        Settle();
    }
    void TearDown() override
    {
        host.reset();
        ResetDockLayout();
    }

    void Settle()
    {
        RelayoutPanels(-1, DockState::Floating, true, false, false, false, nullptr);
        wxTheApp->Yield(true);
    }

    wxFrPanel* Add(int state, int width, int height, Kind kind = Kind::Ordinary,
                   const wxString& name = "test")
    {
        wxFrPanel* palette;
        if (kind == Kind::InfoBar)
            palette = new InfoBarPalette(host.get(), nextId++, "Palette", name, wxString(), 0,
                                         state, nullptr, 0, false, nullptr, false, 1, 0, false);
        else
            palette = new wxFrPanel(host.get(), nextId++, "Palette", name, wxString(), 0, state,
                                    nullptr, 0, false, nullptr, false, 1, 0, false);
        palette->hasToolbar = kind == Kind::Toolbar;
        palette->minWidth = width;
        palette->userWidth = width;
        palette->minHeight = height;
        palette->dockHeight = height;
        return palette;
    }

    // Sizes the indicator as a drag of a palette of these sizes would.
    void SizeIndicator(const wxSize& size)
    {
        TFrame* indicator = host->Indicator();
        indicator->rowSize = size;
        indicator->rowHeight = size.y;
        indicator->columnSize = size;
        indicator->fullRow = false;
    }

    HostPtr host;
    int nextId = 3601;
};

// Short names for the drop tables.
constexpr Kind Plain = Kind::Ordinary;
constexpr Kind Bar = Kind::InfoBar;
constexpr Kind Tool = Kind::Toolbar;
constexpr int Above = DockState::AboveCanvas;
constexpr int Left = DockState::LeftColumn;
constexpr int Right = DockState::RightColumn;
constexpr int Top = DockState::TopStrip;
constexpr int LeftDock = DockState::LeftToolbar;
constexpr int TopDock = DockState::TopToolbar;

struct Drop
{
    const char* name;
    Kind kind;
    wxPoint at; // the dragged palette's position
    wxPoint cursor;
    bool docks;
    int state;
    int index;
};

void CheckDrops(wxFrPanel* const dragged[3], const Drop* drops, size_t count)
{
    for (size_t i = 0; i < count; ++i)
    {
        const Drop& drop = drops[i];
        SCOPED_TRACE(drop.name);
        wxFrPanel* palette = dragged[int(drop.kind)];
        palette->Move(drop.at);
        int state = -7;
        int previewState = -7;
        int index = -7;
        const bool docks = DockAtCursor(palette, drop.cursor, true, &state, &previewState, &index);
        EXPECT_EQ(docks, drop.docks);
        if (drop.docks)
        {
            EXPECT_EQ(previewState, drop.state);
            EXPECT_EQ(index, drop.index);
        }
        // A probe never files the palette.
        EXPECT_TRUE(InList(DockState::Floating, palette));
    }
}

// Docked: left column [150 x 200, 150 x 200] with slots (43, 30) and
// (43, 233), both 152 wide; the strip above the canvas (195, 30) 842 x 75
// holds a full-row info bar (197, 30) 500 x 30 and below it a palette
// (197, 63) 300 x 40 whose row reaches 42 down.
TEST_F(DragDockingTest, DropsOverAreasWithPalettes)
{
    Add(DockState::LeftColumn, 150, 200);
    Add(DockState::LeftColumn, 150, 200);
    Add(DockState::AboveCanvas, 500, 30, Kind::InfoBar);
    Add(DockState::AboveCanvas, 300, 40);
    wxFrPanel* const dragged[3] = {Add(DockState::Floating, 200, 100),
                                   Add(DockState::Floating, 400, 30, Kind::InfoBar),
                                   Add(DockState::Floating, 300, 30, Kind::Toolbar)};
    Settle();
    Settle();
    ASSERT_EQ(GetVisibleScreenRect(GetDockAreaPanel(DockState::LeftColumn)),
              wxRect(40, 30, 155, 700));
    ASSERT_EQ(GetVisibleScreenRect(GetDockAreaPanel(DockState::AboveCanvas)),
              wxRect(195, 30, 842, 75));
    ASSERT_EQ(GetDockList(DockState::AboveCanvas)[1]->slotRect, wxRect(197, 63, 300, 40));

    const Drop drops[] = {
        // Below the full-row bar the strip starts at the bar's last row,
        // y 59; the bar itself is passed over, so the palette goes before
        // the one under it.
        {"below the info bar", Plain, {250, 50}, {300, 80}, true, Above, 1},
        {"over the info bar's row", Plain, {250, 35}, {300, 40}, false, 0, 0},
        // An info bar always goes first.
        {"info bar into the strip", Bar, {250, 70}, {300, 80}, true, Above, 0},
        {"info bar over a column", Bar, {60, 280}, {100, 300}, false, 0, 0},
        {"toolbar over a column", Tool, {60, 280}, {100, 300}, false, 0, 0},
        {"over the first slot", Plain, {60, 20}, {100, 40}, true, Left, 0},
        {"over the second slot", Plain, {60, 280}, {100, 300}, true, Left, 1},
        {"below the last slot", Plain, {60, 580}, {100, 600}, true, Left, 2},
        // Without a cursor the palette's own place decides.
        {"no cursor", Plain, {60, 280}, wxDefaultPosition, true, Left, 1},
        {"into the empty right column", Plain, {900, 380}, {1038, 400}, true, Right, 0},
        {"over the canvas", Plain, {500, 400}, {600, 500}, false, 0, 0},
    };
    CheckDrops(dragged, drops, sizeof drops / sizeof drops[0]);
}

TEST_F(DragDockingTest, EmptyAreasAreBandsThePointerCanHit)
{
    wxFrPanel* const dragged[3] = {Add(DockState::Floating, 200, 100),
                                   Add(DockState::Floating, 400, 30, Kind::InfoBar),
                                   Add(DockState::Floating, 300, 30, Kind::Toolbar)};
    Settle();
    const Drop drops[] = {
        // The strip above the canvas, 0 high: a band from y 25 to 34.
        {"strip band", Plain, {400, 200}, {500, 33}, true, Above, 0},
        {"just below the strip band", Plain, {450, 200}, {500, 36}, false, 0, 0},
        // The top strip, 0 high, takes only info bars: a band from y 27 to
        // 32 (x 40 to 44 lies left of the strip above the canvas).
        {"info bar into the top strip band", Bar, {41, 200}, {42, 28}, true, Top, 0},
        {"ordinary palette over the top strip band", Plain, {400, 200}, {42, 28}, false, 0, 0},
        // The left toolbar dock, 0 wide: a band from x 37 to 42.
        {"toolbar into the left dock band", Tool, {200, 300}, {37, 400}, true, LeftDock, 0},
        {"toolbar left of the left dock band", Tool, {200, 300}, {36, 400}, false, 0, 0},
        // The top toolbar dock, 0 high: a band from y 27 to 32.
        {"toolbar into the top dock band", Tool, {480, 20}, {500, 27}, true, TopDock, 0},
        {"toolbar over the canvas", Tool, {480, 300}, {500, 300}, false, 0, 0},
        {"the narrow left column", Plain, {40, 300}, {42, 300}, true, Left, 0},
    };
    CheckDrops(dragged, drops, sizeof drops / sizeof drops[0]);
}

// Which palettes may dock at all, by name. The classes that never dock
// (the hot-folder settings, the marks details, the text details, the long
// search) are tried with the real palettes in their own tests.
TEST_F(DragDockingTest, SomeNamesAndClassesNeverDock)
{
    struct Case
    {
        const char* name;
        bool dockable;
        bool floatingByDefault;
    };
    const Case cases[] = {
        {"marks", true, false},      {"import", true, true},       {"marksdetone", false, true},
        {"textdetb", false, true},   {"textdet", false, true},     {"textdetail", true, false},
        {"hotset", false, true},     {"hotset2", false, true},     {"marksdet", false, true},
        {"searchlong", false, true}, {"customcheck", false, true}, {"moreimpo", false, true},
        {"xmarksdet", true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsDockablePanelName(c.name), c.dockable);
        EXPECT_EQ(IsFloatingByDefault(c.name), c.floatingByDefault);
        wxFrPanel* palette = Add(DockState::Floating, 100, 100, Kind::Ordinary, c.name);
        SetDockingAllowed(palette, true);
        EXPECT_EQ(palette->dockingAllowed, c.dockable);
        EXPECT_EQ(palette->floatingOnly, c.dockable ? 0 : 1);
        SetDockingAllowed(palette, false);
        EXPECT_FALSE(palette->dockingAllowed);
        EXPECT_EQ(palette->floatingOnly, 1);
    }

}

class MoveHandlerTest : public DragDockingTest
{
protected:
    void SetUp() override
    {
        DragDockingTest::SetUp();
        first = Add(DockState::LeftColumn, 150, 200);
        second = Add(DockState::LeftColumn, 150, 200);
        Settle();
        Settle();
    }
    void MoveTo(wxFrPanel* palette, const wxPoint& at)
    {
        palette->Move(at);
        wxMoveEvent event(at, palette->GetId());
        event.SetEventObject(palette);
        palette->OnMove(event);
    }
    wxFrPanel* first = nullptr;
    wxFrPanel* second = nullptr;
};

TEST_F(MoveHandlerTest, OnlyATitleDragWithDockingAllowedAndTheButtonDownStartsADockDrag)
{
    struct Case
    {
        bool titleDrag;
        bool dockingAllowed;
        bool leftDown;
    };
    const Case cases[] = {
        {false, true, true},
        {true, false, true},
        {true, true, false},
        {true, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.titleDrag << c.dockingAllowed << c.leftDown);
        const bool acts = c.titleDrag && c.dockingAllowed && c.leftDown;
        first->dockFlag = c.titleDrag;
        first->dockingAllowed = c.dockingAllowed;
        Palettes.layoutDirty = false;
        DockTestHost::SetPointer(wxPoint(100, 300), c.leftDown);
        MoveTo(first, wxPoint(60, 280));
        EXPECT_TRUE(Palettes.layoutDirty);
        EXPECT_EQ(first->dragging, acts);
        EXPECT_EQ(InList(DockState::Floating, first), acts);
        EXPECT_EQ(InList(DockState::LeftColumn, first), !acts);
        EXPECT_EQ(first->dockState, acts ? DockState::Floating : DockState::LeftColumn);
    }

    // The drag shows the indicator where the palette would go: before the
    // second palette, whose slot did not move; the second is pushed down.
    TFrame* indicator = host->Indicator();
    EXPECT_FALSE(indicator->offFlag);
    EXPECT_EQ(indicator->targetPos, wxPoint(43, 30));
    EXPECT_EQ(indicator->targetSize, wxSize(150, 200));
    EXPECT_EQ(indicator->alpha, 255);
    EXPECT_EQ(second->targetPos, wxPoint(43, 233));
    EXPECT_EQ(second->slotRect, wxRect(43, 30, 152, 200));

    // Moved on below the second palette, the indicator follows.
    MoveTo(first, wxPoint(60, 500));
    DockTestHost::SetPointer(wxPoint(100, 520), true);
    MoveTo(first, wxPoint(60, 500));
    EXPECT_EQ(indicator->targetPos, wxPoint(43, 233));
    EXPECT_EQ(second->targetPos, wxPoint(43, 30));

    // Away from every area the indicator goes.
    DockTestHost::SetPointer(wxPoint(600, 500), true);
    MoveTo(first, wxPoint(500, 400));
    EXPECT_TRUE(indicator->offFlag);
    EXPECT_EQ(indicator->alpha, 0);
}

// A relayout during a drag (when an animation ended) finds the target of
// the palette being dragged: the active one with its title held.
TEST_F(MoveHandlerTest, ARelayoutFindsTheTargetOfTheActiveDraggedPalette)
{
    wxFrPanel* dragged = Add(DockState::Floating, 150, 200);
    dragged->Move(60, 500);
    dragged->dockFlag = true;
    SizeIndicator(wxSize(150, 200));
    DockTestHost::SetPointer(wxPoint(100, 520), true);
    TFrame* indicator = host->Indicator();

    RelayoutPanels(-2, DockState::Floating, false, false, false, false, nullptr);
    EXPECT_TRUE(indicator->offFlag);

    Palettes.activePanel = dragged;
    RelayoutPanels(-2, DockState::Floating, false, false, false, false, nullptr);
    EXPECT_FALSE(indicator->offFlag);
    EXPECT_EQ(indicator->targetPos, wxPoint(43, 436)); // after the second palette
    EXPECT_EQ(indicator->alpha, 255);
    Palettes.activePanel = nullptr;
}

TEST_F(MoveHandlerTest, AfterTheReleaseThePaletteIsInItsNewListAndLaidOut)
{
    first->dockFlag = true;
    DockTestHost::SetPointer(wxPoint(100, 520), true);
    MoveTo(first, wxPoint(60, 500));
    ASSERT_TRUE(first->dragging);

    // The title bar sees the release: it ends the drag, docks at the
    // pointer and lays the docks out with what the docking returned.
    DockTestHost::SetPointer(wxPoint(100, 520), false);
    first->dragging = false;
    first->dockFlag = false;
    first->minWidth = 400; // resized while floating; docking gives it its minimum width
    int state = -7;
    int previewState = -7;
    int index = -7;
    ASSERT_TRUE(DockAtCursor(first, wxPoint(100, 520), false, &state, &previewState, &index));
    EXPECT_EQ(index, -1);
    EXPECT_EQ(previewState, DockState::Floating);
    EXPECT_EQ(first->minWidth, 150);
    RelayoutPanels(index, previewState, false, false, false, false, nullptr);

    EXPECT_FALSE(InList(DockState::Floating, first));
    ASSERT_EQ(GetDockList(DockState::LeftColumn).size(), 2u);
    EXPECT_EQ(GetDockList(DockState::LeftColumn)[0], second);
    EXPECT_EQ(GetDockList(DockState::LeftColumn)[1], first);
    EXPECT_EQ(first->dockState, DockState::LeftColumn);
    EXPECT_EQ(first->targetPos, wxPoint(43, 233));
    EXPECT_EQ(first->GetPosition(), wxPoint(43, 233));
    EXPECT_EQ(second->GetPosition(), wxPoint(43, 30));
    EXPECT_EQ(first->slotRect, wxRect(43, 233, 152, 200));
    EXPECT_TRUE(host->Indicator()->offFlag);
    EXPECT_EQ(host->Indicator()->alpha, 0);
}

TEST_F(MoveHandlerTest, AToolbarPaletteSizesTheIndicatorFromItsToolbar)
{
    wxFrPanel* toolbarPalette = Add(DockState::Floating, 200, 40, Kind::Toolbar);
    auto* bar = new wxPanel(toolbarPalette, wxID_ANY, wxDefaultPosition, wxSize(180, 30));
    bar->SetMinSize(wxSize(180, 30));
    toolbarPalette->toolbar = bar;
    toolbarPalette->SetSize(wxSize(200, 40));
    toolbarPalette->dockFlag = true;
    DockTestHost::SetPointer(wxPoint(500, 29), true);
    MoveTo(toolbarPalette, wxPoint(480, 20));

    // The frame adds its painted border (3 on each side at 96 dpi) to the
    // toolbar's own size.
    TFrame* indicator = host->Indicator();
    const wxSize frameExtra = wxSize(6, 6);
    EXPECT_EQ(indicator->rowSize, wxSize(180, 30) + frameExtra);
    EXPECT_EQ(indicator->rowHeight, 36);
    EXPECT_EQ(indicator->columnSize, wxSize(200, 40));
    EXPECT_FALSE(indicator->offFlag);
    EXPECT_EQ(indicator->targetPos, wxPoint(40, 30));
}

TEST_F(MoveHandlerTest, TheDockingSwitchDocksAtTheOwnPlaceOrLeavesFloating)
{
    wxFrPanel* palette = Add(DockState::Floating, 150, 100, Kind::Ordinary, "import");
    palette->Show();

    // Nowhere near an area: it stays floating.
    palette->Move(500, 400);
    wxTheApp->Yield(true);
    wxCommandEvent tick(wxEVT_MENU, 9106);
    tick.SetInt(1);
    palette->OnDockingMenu(tick);
    EXPECT_TRUE(palette->dockingAllowed);
    EXPECT_TRUE(InList(DockState::Floating, palette));
    EXPECT_EQ(palette->dockState, DockState::Floating);

    // Over the left column, below its palettes: it docks there.
    palette->Move(60, 500);
    wxTheApp->Yield(true);
    palette->OnDockingMenu(tick);
    EXPECT_FALSE(InList(DockState::Floating, palette));
    ASSERT_EQ(GetDockList(DockState::LeftColumn).size(), 3u);
    EXPECT_EQ(GetDockList(DockState::LeftColumn)[2], palette);
    EXPECT_EQ(palette->dockState, DockState::LeftColumn);
    EXPECT_EQ(palette->targetPos, wxPoint(43, 436));

    // Unticked: it floats again.
    wxCommandEvent untick(wxEVT_MENU, 9106);
    untick.SetInt(0);
    palette->OnDockingMenu(untick);
    EXPECT_FALSE(palette->dockingAllowed);
    EXPECT_TRUE(InList(DockState::Floating, palette));
    EXPECT_EQ(GetDockList(DockState::LeftColumn).size(), 2u);
}

TEST_F(DragDockingTest, FloatingPalettesStayOnTopOnlyWhenAsked)
{
    wxFrPanel* a = Add(DockState::Floating, 100, 100);
    wxFrPanel* b = Add(DockState::Floating, 100, 100);
    wxFrPanel* docked = Add(DockState::LeftColumn, 100, 100);
    SetFloatingOnTop(true);
    EXPECT_TRUE(a->HasFlag(wxSTAY_ON_TOP));
    EXPECT_TRUE(b->HasFlag(wxSTAY_ON_TOP));
    EXPECT_FALSE(docked->HasFlag(wxSTAY_ON_TOP));
    Palettes.closing = true;
    SetFloatingOnTop(false);
    EXPECT_TRUE(a->HasFlag(wxSTAY_ON_TOP));
    Palettes.closing = false;
    SetFloatingOnTop(false);
    EXPECT_FALSE(a->HasFlag(wxSTAY_ON_TOP));
    EXPECT_FALSE(b->HasFlag(wxSTAY_ON_TOP));
}

} // namespace
