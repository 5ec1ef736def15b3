// The dock relayout over a small test host: the thickness of the areas,
// palettes in rows and columns, the info bar's row and the right column
// below it, the drop indicator's place and size, the guard against nested
// calls and the finish with and without animation.
//
// Geometry: the host's client area is 1000 x 700 at (40, 30) on screen. At
// 96 dpi the dock metrics are Gap 3, RowExtra and ColumnExtra 2, the canvas
// strip's margin 2, the palette inset 3 and the inset rest 0. Once every
// area has its base thickness the areas stand at: top toolbar dock and top
// strip (40, 30) with height 0, left toolbar dock (40, 30) with width 0,
// left column (40, 30) 5 x 700, right column (1037, 30) 3 x 700 and the
// strip above the canvas (45, 30) 992 x 0. Expected values below are worked
// out from these and the layout rules.

#include "KitTestApp.h"
#include "DockTestHost.h"

#include "CProstredi.h"
#include "DataProstredi.h"
#include "DockLists.h"
#include "EditingServices.h"
#include "LengthUnit.h"
#include "PaletteGlobals.h"
#include "TFrame.h"
#include "wxFrPanel.h"
#include "wxVPanel.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using dock_test::DockTestHost;

namespace
{

struct HostDeleter
{
    void operator()(DockTestHost* host) const { delete host; }
};
using HostPtr = std::unique_ptr<DockTestHost, HostDeleter>;

// The layout info palette stands in the strip above the canvas (or the top
// strip) as an info bar; its row width can be set apart from its width.
class InfoBarPalette : public wxFrPanel
{
public:
    using wxFrPanel::wxFrPanel;
    bool IsInfoBar() const override { return true; }
    int GetInfoWidth() override { return infoWidth > 0 ? infoWidth : minWidth; }
    int infoWidth = 0;
};

// A palette whose minimum size is asked for during the relayout calls the
// relayout again, as a size event raised by the relayout would.
class ReenteringPalette : public wxFrPanel
{
public:
    using wxFrPanel::wxFrPanel;
    wxSize GetMinContentSize() override
    {
        if (Palettes.relayoutRunning && !nestedAsked)
        {
            nestedAsked = true;
            nestedAnswer =
                RelayoutPanels(-1, DockState::Floating, true, false, true, false, nullptr);
        }
        return wxFrPanel::GetMinContentSize();
    }
    bool nestedAsked = false;
    bool nestedAnswer = true;
};

class DockRelayoutTest : public ::testing::Test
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
        Palettes.controller = nullptr;
        host.reset();
        ResetDockLayout();
    }

    // A relayout finished at once, then the toolkit places the areas.
    bool Settle()
    {
        const bool changed =
            RelayoutPanels(-1, DockState::Floating, true, false, false, false, nullptr);
        wxTheApp->Yield(true);
        return changed;
    }

    template <class Palette = wxFrPanel>
    Palette* Add(int state, int width, int height, int dockingHeight = -1)
    {
        auto* palette = new Palette(host.get(), nextId++, "Palette", "test", wxString(), 0, state,
                                    nullptr, 0, false, nullptr, false, 1, 0, false);
        palette->minWidth = width;
        palette->userWidth = width;
        palette->minHeight = height;
        palette->dockHeight = dockingHeight < 0 ? height : dockingHeight;
        return palette;
    }

    static wxRect Visible(int state) { return GetVisibleScreenRect(GetDockAreaPanel(state)); }

    HostPtr host;
    int nextId = 3601;
};

TEST_F(DockRelayoutTest, EmptyAreasTakeTheirBaseThickness)
{
    // Rows: no RowExtra without a palette. Columns: the left column keeps
    // ColumnExtra + Gap, the right column Gap, the toolbar dock nothing.
    EXPECT_EQ(DockLayout.extent[DockState::TopToolbar], 0);
    EXPECT_EQ(DockLayout.extent[DockState::TopStrip], 0);
    EXPECT_EQ(DockLayout.extent[DockState::AboveCanvas], 0);
    EXPECT_EQ(DockLayout.extent[DockState::LeftToolbar], 0);
    EXPECT_EQ(DockLayout.extent[DockState::LeftColumn], 5);
    EXPECT_EQ(DockLayout.extent[DockState::RightColumn], 3);

    // The areas took those sizes at once.
    EXPECT_EQ(GetDockAreaPanel(DockState::TopToolbar)->GetSize().y, 0);
    EXPECT_EQ(GetDockAreaPanel(DockState::TopStrip)->GetSize().y, 0);
    EXPECT_EQ(GetDockAreaPanel(DockState::AboveCanvas)->GetSize().y, 0);
    EXPECT_EQ(GetDockAreaPanel(DockState::LeftToolbar)->GetSize().x, 0);
    EXPECT_EQ(Visible(DockState::LeftColumn), wxRect(40, 30, 5, 700));
    EXPECT_EQ(Visible(DockState::RightColumn), wxRect(1037, 30, 3, 700));
    EXPECT_EQ(Visible(DockState::AboveCanvas), wxRect(45, 30, 992, 0));

    // Settled, another relayout changes nothing.
    EXPECT_FALSE(Settle());
}

TEST_F(DockRelayoutTest, RowsFillInOrderAndWrap)
{
    // Row start (47, 30): strip x 45 + margin 2; right limit 45 + 992 - 1.
    wxFrPanel* a = Add(DockState::AboveCanvas, 400, 50);
    wxFrPanel* b = Add(DockState::AboveCanvas, 400, 60);
    wxFrPanel* c = Add(DockState::AboveCanvas, 300, 40);
    EXPECT_TRUE(Settle());

    EXPECT_EQ(a->targetPos, wxPoint(47, 30));
    EXPECT_EQ(b->targetPos, wxPoint(450, 30)); // 47 + 400 + Gap
    EXPECT_EQ(c->targetPos, wxPoint(47, 93));  // 853 + 300 passes 1036: next row, 30 + 60 + Gap
    EXPECT_EQ(a->slotRect, wxRect(47, 30, 400, 50));
    EXPECT_EQ(c->slotRect, wxRect(47, 93, 300, 40));
    EXPECT_EQ(a->lineExtent, 62); // tallest of the row + RowExtra
    EXPECT_EQ(c->lineExtent, 42);
    EXPECT_FALSE(a->lastInLine);
    EXPECT_TRUE(b->lastInLine);
    EXPECT_TRUE(c->lastInLine);
    EXPECT_EQ(DockLayout.extent[DockState::AboveCanvas], 105); // 63 + 40 + RowExtra
    EXPECT_EQ(GetDockAreaPanel(DockState::AboveCanvas)->GetSize().y, 105);
}

TEST_F(DockRelayoutTest, ColumnsFillInOrderAndWrap)
{
    // Column start (43, 30): left column x 40 + Gap; bottom limit 729.
    wxFrPanel* first = Add(DockState::LeftColumn, 150, 200);
    wxFrPanel* second = Add(DockState::LeftColumn, 150, 200);
    wxFrPanel* third = Add(DockState::LeftColumn, 150, 200);
    wxFrPanel* fourth = Add(DockState::LeftColumn, 150, 200);
    EXPECT_TRUE(Settle());

    EXPECT_EQ(first->targetPos, wxPoint(43, 30));
    EXPECT_EQ(second->targetPos, wxPoint(43, 233));
    EXPECT_EQ(third->targetPos, wxPoint(43, 436));
    EXPECT_EQ(fourth->targetPos, wxPoint(196, 30));         // 639 + 200 passes 729: 43 + 150 + Gap
    EXPECT_EQ(second->slotRect, wxRect(43, 233, 152, 200)); // width + ColumnExtra
    EXPECT_EQ(first->lineExtent, 195);                      // 43 + 150 + ColumnExtra
    EXPECT_TRUE(third->lastInLine);
    EXPECT_FALSE(second->lastInLine);
    EXPECT_EQ(DockLayout.extent[DockState::LeftColumn], 308); // 5 + 150 + Gap + 150
    EXPECT_EQ(GetDockAreaPanel(DockState::LeftColumn)->GetSize().x, 308);
}

TEST_F(DockRelayoutTest, AColumnGivesItsPalettesOneWidth)
{
    wxFrPanel* narrow = Add(DockState::LeftColumn, 120, 100);
    wxFrPanel* wide = Add(DockState::LeftColumn, 170, 100);
    Settle();
    EXPECT_EQ(narrow->minWidth, 170);
    EXPECT_EQ(wide->minWidth, 170);
    EXPECT_EQ(DockLayout.extent[DockState::LeftColumn], 175);
}

TEST_F(DockRelayoutTest, APaletteWiderThanItsRowStandsAlone)
{
    // Each case lists the widths in the strip and the expected targets.
    struct Case
    {
        const char* name;
        std::vector<int> widths;
        std::vector<wxPoint> targets;
    };
    const Case cases[] = {
        // First: the empty row before it is closed without moving down.
        {"wide first", {1200, 300}, {{47, 30}, {47, 73}}},
        // Between: it closes the row before it, and the next starts anew.
        {"wide between", {300, 1200, 300}, {{47, 30}, {47, 73}, {47, 116}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<wxFrPanel*> palettes;
        for (int width : c.widths)
            palettes.push_back(Add(DockState::AboveCanvas, width, 40));
        RelayoutPanels(-1, DockState::Floating, true, false, false, false, nullptr);
        for (size_t i = 0; i < palettes.size(); ++i)
        {
            EXPECT_EQ(palettes[i]->targetPos, c.targets[i]) << i;
            EXPECT_TRUE(palettes[i]->lastInLine) << i;
        }
        for (wxFrPanel* palette : palettes)
            delete palette;
        GetDockList(DockState::AboveCanvas).clear();
        Settle();
    }
}

TEST_F(DockRelayoutTest, AFullRowInfoBarEndsItsRow)
{
    InfoBarPalette* bar = Add<InfoBarPalette>(DockState::AboveCanvas, 500, 30, 25);
    wxFrPanel* next = Add(DockState::AboveCanvas, 200, 40);
    Settle();
    // The bar's row is as tall as its docked height (larger than its
    // docking height); the next palette starts a new row although it would
    // fit beside the bar.
    EXPECT_EQ(bar->targetPos, wxPoint(47, 30));
    EXPECT_EQ(bar->GetDockRowWidth(), 10000);
    EXPECT_EQ(bar->lineExtent, 32);
    EXPECT_EQ(next->targetPos, wxPoint(47, 63));
    EXPECT_EQ(next->slotRect, wxRect(47, 63, 200, 40));
    EXPECT_EQ(DockLayout.extent[DockState::AboveCanvas], 75); // 33 + 40 + RowExtra
}

// Whether an info bar fills its row: always without a document to ask; in
// the automatic display mode only while the custom-mark tool is in use.
TEST_F(DockRelayoutTest, TheInfoBarFillsItsRowByDisplayModeAndTool)
{
    static int tool = 0;
    EditingServices services;
    services.getEditMode = [](const DataProstredi*) { return tool; };
    SetEditingServices(services);
    CProstredi controller(nullptr, UnitMillimetre, UnitPoint);
    InfoBarPalette* bar = Add<InfoBarPalette>(DockState::AboveCanvas, 500, 30);
    wxFrPanel* plain = Add(DockState::AboveCanvas, 200, 30);

    struct Case
    {
        bool withController;
        int mode;
        int tool;
        bool fullRow;
    };
    const Case cases[] = {
        {false, 1, 3, true}, {true, 4, 3, true}, {true, 2, 3, true},
        {true, 1, 3, false}, {true, 1, 4, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "controller " << c.withController << " mode " << c.mode
                                        << " tool " << c.tool);
        Palettes.controller = c.withController ? &controller : nullptr;
        controller.GetDocument().SetMode(c.mode, false);
        tool = c.tool;
        EXPECT_EQ(bar->IsFullRowInfoBar(), c.fullRow);
        EXPECT_FALSE(plain->IsFullRowInfoBar());
        RelayoutPanels(-1, DockState::Floating, true, false, false, false, nullptr);
        // An ordinary info bar leaves room beside itself.
        EXPECT_EQ(plain->targetPos, c.fullRow ? wxPoint(47, 63) : wxPoint(550, 30));
    }
    Palettes.controller = nullptr;
    SetEditingServices(EditingServices());
}

TEST_F(DockRelayoutTest, TheRightColumnSettlesBelowAnInfoBarReachingOverIt)
{
    InfoBarPalette* bar = Add<InfoBarPalette>(DockState::AboveCanvas, 500, 30);
    bar->infoWidth = 2000; // the bar's row reaches past the right column
    wxFrPanel* right = Add(DockState::RightColumn, 150, 100);
    Settle();
    Settle();
    // The column is Gap + 150 + ColumnExtra wide and hangs from the client
    // area's right edge (1039): its left edge is 885. It starts Gap below
    // the bar's bottom (30 + 30).
    wxVPanel* column = GetDockAreaPanel(DockState::RightColumn);
    EXPECT_EQ(DockLayout.extent[DockState::RightColumn], 155);
    EXPECT_EQ(column->layoutTop, 63);
    EXPECT_EQ(column->layoutRect, wxRect(885, 30, 155, 700));
    EXPECT_EQ(right->targetPos, wxPoint(888, 63));
    EXPECT_EQ(right->GetPosition(), wxPoint(888, 63));
    EXPECT_EQ(Visible(DockState::RightColumn), wxRect(885, 30, 155, 700));
    // Stable: the next relayout changes nothing.
    EXPECT_FALSE(Settle());

    // Without the reach over the column it starts at the top.
    bar->infoWidth = 0;
    Settle();
    EXPECT_EQ(column->layoutTop, 30);
    EXPECT_EQ(right->targetPos, wxPoint(888, 30));
}

class DropIndicatorTest : public DockRelayoutTest
{
protected:
    void SetUp() override
    {
        DockRelayoutTest::SetUp();
        indicator = host->Indicator();
        indicator->rowSize = wxSize(200, 40);
        indicator->rowHeight = 40;
        indicator->columnSize = wxSize(150, 100);
        indicator->fullRow = false;
    }
    // The relayout of one move step of a drag.
    void DragOver(int state, int index)
    {
        RelayoutPanels(index, state, false, true, false, false, nullptr);
    }
    TFrame* indicator = nullptr;
};

TEST_F(DropIndicatorTest, InARowItPushesPalettesAsideButNotTheirSlots)
{
    wxFrPanel* a = Add(DockState::AboveCanvas, 300, 40);
    wxFrPanel* b = Add(DockState::AboveCanvas, 300, 40);
    Settle();
    const wxRect slotA = a->slotRect;
    const wxRect slotB = b->slotRect;
    ASSERT_EQ(slotB, wxRect(350, 30, 300, 40));

    struct Case
    {
        int index;
        wxPoint indicatorAt;
        wxPoint aAt;
        wxPoint bAt;
    };
    const Case cases[] = {
        {0, {47, 30}, {250, 30}, {553, 30}},
        {1, {350, 30}, {47, 30}, {553, 30}},
        {2, {653, 30}, {47, 30}, {350, 30}}, // after the last palette
        {7, {653, 30}, {47, 30}, {350, 30}}, // beyond the end: after the last too
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.index);
        DragOver(DockState::AboveCanvas, c.index);
        EXPECT_EQ(indicator->targetPos, c.indicatorAt);
        EXPECT_EQ(indicator->targetSize, wxSize(200, 40));
        EXPECT_FALSE(indicator->offFlag);
        EXPECT_EQ(a->targetPos, c.aAt);
        EXPECT_EQ(b->targetPos, c.bAt);
        EXPECT_EQ(a->slotRect, slotA);
        EXPECT_EQ(b->slotRect, slotB);
    }
    // Animation off: the indicator shows at its place at once.
    EXPECT_EQ(indicator->alpha, 255);
    EXPECT_EQ(indicator->GetPosition(), wxPoint(653, 30));

    // Without a drop target it goes off.
    RelayoutPanels(-1, DockState::Floating, false, false, false, false, nullptr);
    EXPECT_TRUE(indicator->offFlag);
    EXPECT_EQ(indicator->alpha, 0);
    EXPECT_EQ(b->targetPos, wxPoint(350, 30));
}

TEST_F(DropIndicatorTest, InAColumnItPushesPalettesDownButNotTheirSlots)
{
    wxFrPanel* first = Add(DockState::LeftColumn, 150, 150);
    wxFrPanel* second = Add(DockState::LeftColumn, 150, 150);
    wxFrPanel* third = Add(DockState::LeftColumn, 150, 150);
    Settle();
    Settle();
    ASSERT_EQ(Visible(DockState::LeftColumn), wxRect(40, 30, 155, 700));
    ASSERT_EQ(third->targetPos, wxPoint(43, 336));

    struct Case
    {
        int index;
        int indicatorHeight;
        bool inLine;
        wxPoint indicatorAt;
        wxPoint secondAt;
        wxPoint thirdAt;
    };
    const Case cases[] = {
        {1, 100, true, {43, 183}, {43, 286}, {43, 439}},
        {3, 100, true, {43, 489}, {43, 183}, {43, 336}}, // after the last palette
        // 489 + 300 passes the bottom limit 729: the indicator opens a new
        // column, Gap right of the first.
        {3, 300, true, {196, 30}, {43, 183}, {43, 336}},
        // In a column only the count itself means "after the last".
        {4, 100, false, {}, {43, 183}, {43, 336}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.index << " " << c.indicatorHeight);
        indicator->columnSize = wxSize(150, c.indicatorHeight);
        const wxPoint indicatorBefore = indicator->targetPos;
        DragOver(DockState::LeftColumn, c.index);
        if (c.inLine)
        {
            EXPECT_EQ(indicator->targetPos, c.indicatorAt);
            EXPECT_EQ(indicator->targetSize, wxSize(150, c.indicatorHeight));
        }
        else
            EXPECT_EQ(indicator->targetPos, indicatorBefore); // not placed in the column
        EXPECT_EQ(first->targetPos, wxPoint(43, 30));
        EXPECT_EQ(second->targetPos, c.secondAt);
        EXPECT_EQ(third->targetPos, c.thirdAt);
        EXPECT_EQ(second->slotRect, wxRect(43, 183, 152, 150));
        EXPECT_EQ(third->slotRect, wxRect(43, 336, 152, 150));
    }
}

TEST_F(DropIndicatorTest, APaletteResizedByTheUserShowsTheIndicatorInItsOwnSlot)
{
    wxFrPanel* resized = Add(DockState::LeftColumn, 150, 200);
    Add(DockState::LeftColumn, 150, 200);
    Settle();
    Settle();

    // The button is down on its edge: the indicator stands 1 inside its
    // slot, 2 smaller than its minimum size, and the palette stays put.
    resized->moved = true;
    DockTestHost::SetPointer(wxPoint(190, 100), true);
    RelayoutPanels(-1, DockState::Floating, false, false, false, false, nullptr);
    EXPECT_TRUE(indicator->ownSlot);
    EXPECT_FALSE(indicator->offFlag);
    EXPECT_EQ(indicator->targetPos, wxPoint(44, 31));
    EXPECT_EQ(indicator->targetSize, wxSize(148, 198));
    EXPECT_TRUE(resized->moved);

    // Released: the flag goes and so does the indicator.
    DockTestHost::SetPointer(wxPoint(190, 100), false);
    RelayoutPanels(-1, DockState::Floating, false, false, false, false, nullptr);
    EXPECT_FALSE(resized->moved);
    EXPECT_FALSE(indicator->ownSlot);
    EXPECT_TRUE(indicator->offFlag);
}

TEST_F(DropIndicatorTest, TheIndicatorStaysInsideItsAreasSpace)
{
    // Hand-worked from the settled areas: the strip above the canvas keeps
    // (45, 30) 992 wide as its layout rectangle, the client area ends at
    // x 1039 and y 729; the margin kept free on the right is 2: the space
    // ends at 45 + (min(1039, 1036) - 45 - 2 + 1) = 1035, or for a full row
    // at 45 + (1039 - 45 - 2 + 1) = 1038. The left column's space is its
    // own width, the top strip's its own height; toolbar docks cut nothing.
    constexpr int Above = DockState::AboveCanvas;
    struct Case
    {
        int kind;
        bool fullRow;
        wxPoint at;
        wxSize size;
        wxSize clipped;
    };
    const Case cases[] = {
        {Above, false, {900, 40}, {300, 800}, {135, 689}},
        {Above, true, {900, 40}, {300, 800}, {138, 689}},
        {DockState::LeftColumn, false, {40, 100}, {300, 800}, {5, 629}},
        {DockState::TopStrip, false, {100, 30}, {2000, 50}, {938, 0}},
        {DockState::RightColumn, false, {1037, 30}, {100, 100}, {3, 100}},
        {DockState::TopToolbar, false, {100, 30}, {2000, 900}, {2000, 900}},
        {Above, false, {100, 40}, {200, 40}, {200, 40}}, // inside: unchanged
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " full row " << c.fullRow);
        wxSize size = c.size;
        ClipToDockArea(c.at, &size, c.kind, c.fullRow);
        EXPECT_EQ(size, c.clipped);
    }

    // In a drag: the indicator after a wide palette gets only what is left
    // of the row (45 + 990 - 850).
    Add(DockState::AboveCanvas, 800, 40);
    Settle();
    indicator->SetSize(wxSize(1, 1));
    indicator->rowSize = wxSize(400, 40);
    DragOver(DockState::AboveCanvas, 1);
    EXPECT_EQ(indicator->targetPos, wxPoint(850, 30));
    EXPECT_EQ(indicator->targetSize, wxSize(185, 40));
}

TEST_F(DockRelayoutTest, ANestedCallReturnsAtOnce)
{
    ReenteringPalette* palette = Add<ReenteringPalette>(DockState::LeftColumn, 150, 200);
    const int extentBefore = DockLayout.extent[DockState::LeftColumn];
    EXPECT_TRUE(RelayoutPanels(-1, DockState::Floating, true, false, false, false, nullptr));
    ASSERT_TRUE(palette->nestedAsked);
    EXPECT_FALSE(palette->nestedAnswer);
    // The outer relayout went on to its end, and the guard is down again.
    EXPECT_EQ(palette->targetPos, wxPoint(43, 30));
    EXPECT_NE(DockLayout.extent[DockState::LeftColumn], extentBefore);
    EXPECT_FALSE(Palettes.relayoutRunning);

    // A relayout while one runs does nothing at all.
    Palettes.relayoutRunning = true;
    wxFrPanel* other = Add(DockState::LeftColumn, 150, 200);
    EXPECT_FALSE(RelayoutPanels(-1, DockState::Floating, true, false, true, false, nullptr));
    EXPECT_EQ(other->targetPos, wxPoint(0, 0));
    Palettes.relayoutRunning = false;
}

TEST_F(DockRelayoutTest, TheAnimationPreferenceDecidesBetweenAnimatingAndFinishing)
{
    CProstredi controller(nullptr, UnitMillimetre, UnitPoint);
    for (bool animate : {false, true})
    {
        SCOPED_TRACE(animate);
        wxFrPanel* left = Add(DockState::LeftColumn, 150, 200);
        wxFrPanel* strip = Add(DockState::AboveCanvas, 300, 40);
        left->Move(600, 500);
        strip->Move(600, 600);
        controller.GetSettings()->Anim = animate;
        Palettes.controller = &controller;
        animationTime = 0;

        // The strip palette is the one a caller asks to fit at the end.
        EXPECT_TRUE(RelayoutPanels(-1, DockState::Floating, false, false, false, false, strip));
        EXPECT_EQ(left->targetPos, wxPoint(43, 30));
        // The strip starts right of the column's growth: 45 + 150 + margin 2.
        EXPECT_EQ(strip->targetPos, wxPoint(197, 30));
        Casovac* timer = host->Timer();
        if (animate)
        {
            // The animation moves them later, in six steps.
            EXPECT_TRUE(timer->IsRunning());
            EXPECT_EQ(timer->stepsLeft, 6);
            EXPECT_EQ(timer->totalSteps, 6);
            EXPECT_EQ(left->GetPosition(), wxPoint(600, 500));
            EXPECT_EQ(GetDockAreaPanel(DockState::LeftColumn)->GetSize().x, 5);
            EXPECT_EQ(strip->GetPosition(), wxPoint(197, 30));
            EXPECT_EQ(strip->GetSize(), wxSize(300, 40));
        }
        else
        {
            EXPECT_FALSE(timer->IsRunning());
            EXPECT_EQ(left->GetPosition(), wxPoint(43, 30));
            EXPECT_EQ(strip->GetPosition(), wxPoint(197, 30));
            EXPECT_EQ(left->GetSize(), wxSize(150, 200));
            EXPECT_EQ(GetDockAreaPanel(DockState::LeftColumn)->GetSize().x, 155);
            EXPECT_TRUE(left->dockSlotValid);
        }
        timer->Stop();
        Palettes.controller = nullptr;
        delete left;
        delete strip;
        GetDockList(DockState::LeftColumn).clear();
        GetDockList(DockState::AboveCanvas).clear();
        Settle();
    }
}

// While the main window reopens the saved palettes it wants no animation;
// a relayout finished at once repaints a canvas painted while the areas
// were animating.
class ReopeningHost : public DockTestHost
{
public:
    bool IsDockAnimationSuppressed() const override { return true; }
};

TEST_F(DockRelayoutTest, TheMainWindowCanSuppressTheAnimation)
{
    host.reset();
    host.reset(new ReopeningHost);
    host->ShowAndPlace();
    Settle();
    CProstredi controller(nullptr, UnitMillimetre, UnitPoint);
    controller.GetSettings()->Anim = true;
    wxFrPanel* palette = Add(DockState::LeftColumn, 150, 200);
    Palettes.controller = &controller;
    DockLayout.canvasPaintedAnimating = true;
    const int redraws = host->canvasRedraws;
    EXPECT_TRUE(RelayoutPanels(-1, DockState::Floating, false, false, false, false, nullptr));
    EXPECT_FALSE(host->Timer()->IsRunning());
    EXPECT_EQ(palette->GetPosition(), wxPoint(43, 30));
    EXPECT_EQ(host->canvasRedraws, redraws + 1);
    EXPECT_FALSE(DockLayout.canvasPaintedAnimating);
    Palettes.controller = nullptr;
}

TEST_F(DockRelayoutTest, ARelayoutThatChangesNothingLeavesTheTimerAlone)
{
    Add(DockState::LeftColumn, 150, 200);
    Settle();
    CProstredi controller(nullptr, UnitMillimetre, UnitPoint);
    Palettes.controller = &controller;
    EXPECT_FALSE(RelayoutPanels(-1, DockState::Floating, false, false, false, false, nullptr));
    EXPECT_FALSE(host->Timer()->IsRunning());
    // A pending docked size counts as a change, and is cleared.
    Palettes.sizePending = true;
    RelayoutPanels(-1, DockState::Floating, false, false, false, false, nullptr);
    EXPECT_TRUE(host->Timer()->IsRunning());
    EXPECT_FALSE(Palettes.sizePending);
    host->Timer()->Stop();
    Palettes.controller = nullptr;
}

TEST_F(DockRelayoutTest, NoRelayoutWhileClosingShowingOrStartingUp)
{
    wxFrPanel* palette = Add(DockState::LeftColumn, 150, 200);
    const std::function<void(bool)> flags[] = {
        [](bool on) { Palettes.closing = on; },
        [](bool on) { Palettes.showingPanel = on; },
        [](bool on) { mainWindowStarting = on; },
        [](bool on) { DockLayout.arrangingFloating = on; },
    };
    for (const auto& set : flags)
    {
        set(true);
        EXPECT_FALSE(RelayoutPanels(-1, DockState::Floating, true, false, true, false, nullptr));
        EXPECT_EQ(palette->targetPos, wxPoint(0, 0));
        EXPECT_FALSE(Palettes.relayoutRunning);
        set(false);
    }
    // Only the floating palettes: the areas are left alone.
    EXPECT_FALSE(RelayoutPanels(-1, DockState::Floating, true, false, false, true, nullptr));
    EXPECT_EQ(palette->targetPos, wxPoint(0, 0));
}

} // namespace
