// The dock animation over the test host, driven tick by tick: the areas,
// the docked palettes and the drop indicator step towards their targets and
// reach them at the last step; fades; finishing early; a palette the user
// resizes; a toolbar entering its toolbar dock and leaving it; the main
// window's move; the settled-layout event; the step count that follows the
// measured step time.
//
// Geometry as in the relayout tests: the host's client area is 1000 x 700
// at (40, 30); an empty left column is 5 wide, and a palette of width 150
// docked in it stands at (43, 30) while the column grows to 155.
//
// Progress over 6 steps: the value at a step is target + s × (value before
// − target) / 6, s the steps still left (5 down to 0), truncated towards 0.

#include "KitTestApp.h"
#include "DockTestHost.h"

#include "CProstredi.h"
#include "DialogHandOver.h"
#include "DockLists.h"
#include "LengthUnit.h"
#include "PaletteFramework.h"
#include "PaletteGlobals.h"
#include "TFrame.h"
#include "wxFrPanel.h"
#include "wxTPanel.h"
#include "wxVPanel.h"

#include <gtest/gtest.h>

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

// Counts the end of its content rebuilds, which the settled layout asks.
class CountingPalette : public wxFrPanel
{
public:
    using wxFrPanel::wxFrPanel;
    void EndContentRebuild() override { ++rebuildsEnded; }
    int rebuildsEnded = 0;
};

class DockAnimationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        host.reset(new DockTestHost);
        host->ShowAndPlace();
        ResetDockLayout();
        Finish();
        SetWorkerRequestPoster([this](const wxThreadEvent& event) {
            posted.push_back(event.GetId());
            return true;
        });
        controller = std::make_unique<CProstredi>(nullptr, UnitMillimetre, UnitPoint);
        controller->GetSettings()->Anim = true;
        animationTime = 0;
        host->Timer()->totalSteps = 1;
    }
    void TearDown() override
    {
        SetWorkerRequestPoster(nullptr);
        DockTestHost::SetPointer(wxPoint(0, 0), false);
        EndPanelFades();
        Palettes.controller = nullptr;
        host.reset();
        controller.reset();
        ResetDockLayout();
    }

    // A relayout finished at once, then the toolkit places the areas.
    void Finish()
    {
        RelayoutPanels(-1, DockState::Floating, true, false, false, false, nullptr);
        wxTheApp->Yield(true);
    }
    // A relayout that animates (the animation preference on).
    void Animate()
    {
        Palettes.controller = controller.get();
        RelayoutPanels(-1, DockState::Floating, false, false, false, false, nullptr);
    }

    template <class Palette = wxFrPanel>
    Palette* Add(int state, const wxRect& standsAt, int contentFlags = 0)
    {
        auto* palette = new Palette(host.get(), nextId++, "Palette", "test", wxString(), 0, state, nullptr,
                                    contentFlags, false, nullptr, false, 1, 0, false);
        palette->minWidth = standsAt.width;
        palette->userWidth = standsAt.width;
        palette->minHeight = standsAt.height;
        palette->dockHeight = standsAt.height;
        palette->SetSize(standsAt);
        palette->Show();
        return palette;
    }

    int LeftColumnWidth() const { return GetDockAreaPanel(DockState::LeftColumn)->GetSize().x; }

    HostPtr host;
    std::unique_ptr<CProstredi> controller;
    std::vector<int> posted;
    int nextId = 3601;
};

TEST_F(DockAnimationTest, SixStepsMoveAreasAndPalettesAndReachTheTargetsAtTheLast)
{
    wxFrPanel* palette = Add(DockState::LeftColumn, wxRect(600, 500, 150, 200));
    Animate();
    Casovac* timer = host->Timer();
    ASSERT_TRUE(timer->IsRunning());
    ASSERT_EQ(timer->totalSteps, 6);
    EXPECT_EQ(palette->targetPos, wxPoint(43, 30));
    EXPECT_TRUE(IsDockAnimationRunning());

    // Worked out by hand: the column from 5 to 155, the palette from
    // (600, 500) to (43, 30), its size staying 150 x 200.
    struct Step
    {
        int columnWidth;
        wxPoint position;
        bool runningAfter; // IsDockAnimationRunning: at least 2 steps left
    };
    const Step steps[] = {
        {30, {507, 421}, true}, {72, {352, 290}, true}, {114, {197, 160}, true},
        {142, {94, 73}, true},  {153, {51, 37}, false}, {155, {43, 30}, false},
    };
    int index = 0;
    for (const Step& step : steps)
    {
        SCOPED_TRACE(index++);
        OnAnimationTimer();
        EXPECT_EQ(LeftColumnWidth(), step.columnWidth);
        EXPECT_EQ(palette->GetPosition(), step.position);
        EXPECT_EQ(palette->GetSize(), wxSize(150, 200));
        EXPECT_EQ(IsDockAnimationRunning(), step.runningAfter);
    }
    EXPECT_FALSE(timer->IsRunning());
    EXPECT_EQ(timer->stepsLeft, 0);
    EXPECT_EQ(timer->currentStep, 0);
    EXPECT_TRUE(palette->dockSlotValid) << "a settled palette may be fitted to its area";
    EXPECT_FALSE(DockLayout.canvasAnimating);
}

TEST_F(DockAnimationTest, TheSettledLayoutIsPostedOnceWhenTheAnimationEnds)
{
    auto* floating = Add<CountingPalette>(DockState::Floating, wxRect(700, 400, 120, 80));
    auto* docked = Add<CountingPalette>(DockState::LeftColumn, wxRect(600, 500, 150, 200));
    Animate();
    posted.clear();
    for (int step = 0; step < 5; ++step)
        OnAnimationTimer();
    EXPECT_TRUE(posted.empty()) << "nothing is posted while steps remain";
    EXPECT_EQ(docked->rebuildsEnded, 0);
    OnAnimationTimer();
    EXPECT_EQ(posted, std::vector<int>{DockLayoutSettledEvent});
    // The content rebuilds of the columns and the floating palettes end.
    EXPECT_EQ(docked->rebuildsEnded, 1);
    EXPECT_EQ(floating->rebuildsEnded, 1);
}

TEST_F(DockAnimationTest, ANewlyShownPaletteFadesInStepByStep)
{
    wxFrPanel* fading = Add(DockState::Floating, wxRect(700, 400, 120, 80));
    wxFrPanel* halfway = Add(DockState::Floating, wxRect(700, 600, 120, 80));
    Add(DockState::LeftColumn, wxRect(600, 500, 150, 200));
    ASSERT_TRUE(StartPanelFade(fading));
    EXPECT_FALSE(StartPanelFade(fading)) << "a palette joins the fade list once";
    EXPECT_EQ(fading->alpha, 0);
    // Without a compositing manager a transparent palette is simply shown.
    EXPECT_TRUE(fading->IsShown());
    ASSERT_TRUE(StartPanelFade(halfway));
    halfway->alpha = 200;

    Animate();
    // t = 255 − s × 255 / 6; a palette already above t goes that part of
    // its remaining way: o + (255 − o) × t / 255.
    const int fromZero[] = {43, 85, 128, 170, 213, 255};
    const int fromTwoHundred[] = {209, 224, 239, 249, 254, 255};
    for (int step = 0; step < 6; ++step)
    {
        SCOPED_TRACE(step);
        OnAnimationTimer();
        EXPECT_EQ(fading->alpha, fromZero[step]);
        EXPECT_EQ(halfway->alpha, fromTwoHundred[step]);
    }
    EXPECT_TRUE(GetFadingPanels().empty());
}

TEST_F(DockAnimationTest, FinishingEarlyPutsEverythingAtItsTargetFullyOpaque)
{
    wxFrPanel* palette = Add(DockState::LeftColumn, wxRect(600, 500, 150, 200));
    wxFrPanel* fading = Add(DockState::Floating, wxRect(700, 400, 120, 80));
    StartPanelFade(fading);
    TFrame* indicator = host->Indicator();
    Animate();
    OnAnimationTimer();
    OnAnimationTimer();
    ASSERT_NE(palette->GetPosition(), palette->targetPos);
    ASSERT_LT(fading->alpha, 255);

    // A visible indicator on its way to a new place.
    indicator->offFlag = false;
    indicator->SetTransparent(100);
    indicator->SetSize(300, 300, 40, 40);
    indicator->targetPos = wxPoint(200, 200);
    indicator->targetSize = wxSize(90, 30);

    posted.clear();
    AnimateDockStep(true);
    EXPECT_EQ(palette->GetRect(), wxRect(43, 30, 150, 200));
    EXPECT_EQ(LeftColumnWidth(), 155);
    EXPECT_EQ(indicator->GetRect(), wxRect(200, 200, 90, 30));
    EXPECT_EQ(indicator->alpha, 255);
    EXPECT_EQ(fading->alpha, 255);
    EXPECT_TRUE(GetFadingPanels().empty());
    EXPECT_FALSE(host->Timer()->IsRunning());
    EXPECT_EQ(posted, std::vector<int>{DockLayoutSettledEvent});
}

TEST_F(DockAnimationTest, TheIndicatorMovesAndFadesWithTheSteps)
{
    TFrame* indicator = host->Indicator();
    Palettes.controller = controller.get();
    ASSERT_TRUE(host->Timer()->StartAnimation(true));
    indicator->offFlag = false;
    indicator->SetTransparent(0);
    indicator->SetSize(100, 100, 60, 40);
    indicator->targetPos = wxPoint(700, 400);
    indicator->targetSize = wxSize(120, 40);

    struct Step
    {
        wxRect rect;
        int alpha;
    };
    // x 100 → 700, y 100 → 400, width 60 → 120, alpha 0 → 255.
    const Step steps[] = {
        {{200, 150, 70, 40}, 43},   {{367, 234, 87, 40}, 114},  {{534, 317, 104, 40}, 185},
        {{645, 373, 115, 40}, 232}, {{691, 396, 120, 40}, 252}, {{700, 400, 120, 40}, 255},
    };
    int index = 0;
    for (const Step& step : steps)
    {
        SCOPED_TRACE(index++);
        OnAnimationTimer();
        EXPECT_EQ(indicator->GetRect(), step.rect);
        EXPECT_EQ(indicator->alpha, step.alpha);
    }
}

TEST_F(DockAnimationTest, APaletteTheUserResizesIsNeitherMovedNorSized)
{
    wxFrPanel* palette = Add(DockState::LeftColumn, wxRect(600, 500, 150, 200));
    palette->moved = true;
    DockTestHost::SetPointer(wxPoint(650, 550), true);
    Animate();
    for (int step = 0; step < 6; ++step)
        OnAnimationTimer();
    EXPECT_EQ(palette->GetRect(), wxRect(600, 500, 150, 200));
    EXPECT_TRUE(palette->moved);

    // Once the button is up the next step takes the palette along.
    DockTestHost::SetPointer(wxPoint(650, 550), false);
    palette->ApplyAnimatedRect(wxRect(43, 30, 150, 200));
    EXPECT_FALSE(palette->moved);
    EXPECT_EQ(palette->GetRect(), wxRect(43, 30, 150, 200));
}

TEST_F(DockAnimationTest, AMinimisedPaletteIsFixedAtEachStepsSize)
{
    wxFrPanel* palette = Add(DockState::LeftColumn, wxRect(600, 500, 150, 200));
    palette->contentPanel->Minimise(false);
    ASSERT_EQ(palette->contentPanel->GetSizeState(), SizeState::Minimised);
    palette->ApplyAnimatedRect(wxRect(80, 90, 150, 40));
    EXPECT_EQ(palette->GetRect(), wxRect(80, 90, 150, 40));
    EXPECT_EQ(palette->GetMinSize(), wxSize(150, 40));
    EXPECT_EQ(palette->GetMaxSize(), wxSize(150, 40));

    // Otherwise the height never drops below the stored minimum height.
    palette->contentPanel->Restore(false);
    palette->storedMinHeight = 120;
    palette->ApplyAnimatedRect(wxRect(80, 90, 150, 40));
    EXPECT_EQ(palette->GetRect(), wxRect(80, 90, 150, 120));
    EXPECT_EQ(palette->GetMaxSize(), wxDefaultSize);
}

TEST_F(DockAnimationTest, AToolbarReachingItsDockBecomesTheDocksChildAndReturnsWhenDraggedOut)
{
    const int ToolbarContent = 0x40;
    wxWindow* dock = GetDockAreaPanel(DockState::TopToolbar);
    struct Case
    {
        bool dockingAllowed;
        bool embedded;
    };
    for (const Case& c : {Case{true, true}, Case{false, false}})
    {
        SCOPED_TRACE(c.dockingAllowed);
        wxFrPanel* toolbar = Add(DockState::TopToolbar, wxRect(300, 300, 100, 30), ToolbarContent);
        ASSERT_TRUE(toolbar->hasToolbar);
        toolbar->dockingAllowed = c.dockingAllowed;
        Animate();
        for (int step = 0; step < 5; ++step)
        {
            OnAnimationTimer();
            EXPECT_FALSE(toolbar->autoHidden) << "not before it has reached its target";
        }
        OnAnimationTimer();
        EXPECT_EQ(toolbar->GetPosition(), toolbar->targetPos);
        EXPECT_EQ(toolbar->autoHidden, c.embedded);
        EXPECT_EQ(toolbar->contentPanel->GetParent() == dock, c.embedded);
        EXPECT_EQ(toolbar->IsShown(), !c.embedded);
        if (c.embedded)
        {
            // The content stands on screen where it stood in its frame.
            EXPECT_EQ(toolbar->contentPanel->GetScreenPosition(), toolbar->targetPos + toolbar->clientOffset);

            // The gripper drag takes it out through the framework's call.
            ASSERT_TRUE(GetPaletteFrameworkCalls().releaseFromToolbarDock);
            GetPaletteFrameworkCalls().releaseFromToolbarDock(toolbar);
            EXPECT_FALSE(toolbar->autoHidden);
            EXPECT_EQ(toolbar->contentPanel->GetParent(), toolbar);
            EXPECT_TRUE(toolbar->IsShown());
        }
        delete toolbar;
        Finish();
    }
}

TEST_F(DockAnimationTest, MovingTheMainWindowMovesTheDockedPalettesByTheSameOffset)
{
    wxFrPanel* left = Add(DockState::LeftColumn, wxRect(600, 500, 150, 200));
    wxFrPanel* toolbar = Add(DockState::TopToolbar, wxRect(300, 300, 100, 30), 0x40);
    toolbar->dockingAllowed = false; // its frame stays in sight
    wxFrPanel* floating = Add(DockState::Floating, wxRect(700, 400, 120, 80));
    Finish();
    const wxPoint leftAt = left->GetPosition();
    const wxPoint toolbarAt = toolbar->GetPosition();
    RememberPanelPositions();

    // An animation under way is finished first, its fades ended.
    StartPanelFade(floating);
    left->Move(600, 500);
    Animate();
    OnAnimationTimer();
    MoveDockedPanelsBy(wxPoint(25, -10));
    EXPECT_FALSE(host->Timer()->IsRunning());
    EXPECT_EQ(floating->alpha, 255);
    EXPECT_EQ(left->GetPosition(), leftAt + wxPoint(25, -10));
    EXPECT_EQ(left->targetPos, leftAt + wxPoint(25, -10));
    EXPECT_EQ(toolbar->GetPosition(), toolbarAt + wxPoint(25, -10));
    EXPECT_EQ(floating->GetPosition(), wxPoint(700, 400));
}

TEST_F(DockAnimationTest, GhostOnlyFadesTheIndicatorAndMovesNothingElse)
{
    wxFrPanel* palette = Add(DockState::LeftColumn, wxRect(600, 500, 150, 200));
    Finish();
    palette->Move(600, 500);
    TFrame* indicator = host->Indicator();
    indicator->offFlag = true;
    indicator->SetTransparent(255);
    DockLayout.ghostOnly = true;
    Palettes.controller = controller.get();
    ASSERT_TRUE(host->Timer()->StartAnimation(true));
    // Fading out: alpha = s × alpha before / 6.
    const int alphas[] = {212, 141, 70, 23, 3, 0};
    for (int step = 0; step < 6; ++step)
    {
        SCOPED_TRACE(step);
        OnAnimationTimer();
        EXPECT_EQ(indicator->alpha, alphas[step]);
        EXPECT_EQ(palette->GetPosition(), wxPoint(600, 500));
    }
    EXPECT_FALSE(host->Timer()->IsRunning());
    EXPECT_FALSE(indicator->IsShown());
}

TEST_F(DockAnimationTest, APaletteDraggedDuringTheAnimationFindsItsTargetWhenItEnds)
{
    for (bool leftDown : {true, false})
    {
        SCOPED_TRACE(leftDown);
        wxFrPanel* docked = Add(DockState::LeftColumn, wxRect(600, 500, 150, 200));
        wxFrPanel* dragged = Add(DockState::Floating, wxRect(60, 400, 150, 200));
        dragged->dockFlag = true;
        Palettes.activePanel = dragged;
        TFrame* indicator = host->Indicator();
        indicator->columnSize = wxSize(150, 200);
        Animate();
        RememberPanelPositions();
        DockTestHost::SetPointer(wxPoint(100, 450), leftDown);
        for (int step = 0; step < 5; ++step)
        {
            OnAnimationTimer();
            ASSERT_TRUE(indicator->offFlag) << "no drop search while the docks still move";
            EXPECT_EQ(Palettes.positionsRecorded, leftDown);
        }
        OnAnimationTimer();
        EXPECT_FALSE(Palettes.positionsRecorded);
        // Below the docked palette in the left column: (43, 30 + 200 + Gap).
        EXPECT_EQ(indicator->offFlag, !leftDown);
        if (leftDown)
        {
            EXPECT_EQ(indicator->targetPos, wxPoint(43, 233));
            EXPECT_EQ(indicator->alpha, 255);
        }
        DockTestHost::SetPointer(wxPoint(0, 0), false);
        Palettes.activePanel = nullptr;
        delete dragged;
        delete docked;
        Finish();
    }
}

// A toolbar that counts how often it is asked to repaint at once.
class CountingToolbar : public wxWindow
{
public:
    explicit CountingToolbar(wxWindow* parent) : wxWindow(parent, wxID_ANY) {}
    void Refresh(bool eraseBackground = true, const wxRect* rect = nullptr) override
    {
        ++refreshes;
        wxWindow::Refresh(eraseBackground, rect);
    }
    void Update() override
    {
        updates += refreshes;
        wxWindow::Update();
    }
    int refreshes = 0;
    int updates = 0; // refreshes seen when Update came
};

TEST_F(DockAnimationTest, TheSettledLayoutRedrawsTheToolbarsOfTheToolbarDocks)
{
    std::vector<CountingToolbar*> toolbars;
    for (int state : {DockState::TopToolbar, DockState::LeftToolbar, DockState::Floating})
    {
        wxFrPanel* palette = Add(state, wxRect(300, 300, 100, 30), 0x40);
        palette->dockingAllowed = false;
        auto* toolbar = new CountingToolbar(palette->contentPanel);
        palette->toolbar = toolbar;
        toolbars.push_back(toolbar);
    }
    RedrawToolbarDocks();
    // Refreshed, then updated at once; the floating toolbar is left alone.
    EXPECT_EQ(toolbars[0]->refreshes, 1);
    EXPECT_EQ(toolbars[0]->updates, 1);
    EXPECT_EQ(toolbars[1]->refreshes, 1);
    EXPECT_EQ(toolbars[1]->updates, 1);
    EXPECT_EQ(toolbars[2]->refreshes, 0);
}

TEST_F(DockAnimationTest, WithoutATimerEveryStepIsTheLast)
{
    wxFrPanel* palette = Add(DockState::LeftColumn, wxRect(600, 500, 150, 200));
    wxFrPanel* fading = Add(DockState::Floating, wxRect(700, 400, 120, 80));
    Finish();
    palette->Move(600, 500);
    StartPanelFade(fading);
    SetAnimationTimer(nullptr);
    EXPECT_TRUE(IsDockAnimationRunning()) << "nothing to wait for: callers finish at once";
    AnimateDockStep(false);
    EXPECT_EQ(palette->GetPosition(), wxPoint(43, 30));
    EXPECT_EQ(fading->alpha, 255);
    SetAnimationTimer(host->Timer());
}

// A clock that moves on by a fixed time each time it is read: every step
// measures that time.
long long g_clock = 0;
int g_clockStep = 0;
long long TickingClock()
{
    return g_clock += g_clockStep;
}

TEST_F(DockAnimationTest, TheStepCountFollowsTheMeasuredStepTime)
{
    wxFrPanel* palette = Add(DockState::LeftColumn, wxRect(600, 500, 150, 200));
    struct Case
    {
        int millisecondsPerStep;
        int nextSteps;
    };
    // More than 80 ms a step on average makes the next animation 3 steps.
    for (const Case& c : {Case{80, 6}, Case{81, 3}, Case{20, 6}})
    {
        SCOPED_TRACE(c.millisecondsPerStep);
        g_clockStep = c.millisecondsPerStep;
        SetAnimationClock(&TickingClock);
        palette->Move(600, 500);
        Animate();
        ASSERT_TRUE(host->Timer()->IsRunning());
        const int steps = host->Timer()->totalSteps;
        for (int step = 0; step < steps; ++step)
            OnAnimationTimer();
        EXPECT_EQ(animationTime, c.millisecondsPerStep * steps);

        palette->Move(600, 500);
        Animate();
        EXPECT_EQ(host->Timer()->totalSteps, c.nextSteps);
        host->Timer()->Stop();
        AnimateDockStep(true);
        // The finishing step measured too; start the next case afresh.
        animationTime = 0;
        host->Timer()->totalSteps = 1;
    }
    SetAnimationClock(&DockTestHost::Now);
}

TEST_F(DockAnimationTest, ADestroyedPaletteLeavesTheFadeList)
{
    wxFrPanel* palette = Add(DockState::Floating, wxRect(700, 400, 120, 80));
    StartPanelFade(palette);
    ASSERT_TRUE(IsPanelFading(palette));
    delete palette;
    EXPECT_TRUE(GetFadingPanels().empty());
}

} // namespace
