// The fill-order and work-and-turn buttons in the real main window's
// appearance palette: where the palette builder puts them, how it sizes
// them, and what a click does to the current imposition through the
// window's handler and the controller's refresh.

#include "../mainframe/MainFrameFixture.h"

#include "CProstredi.h"
#include "DataProstredi.h"
#include "KitState.h"
#include "LayoutPanelCalls.h"
#include "ModalRunner.h"
#include "Montaz.h"
#include "SheetOrder.h"
#include "SheetPanelUpdates.h"
#include "TextTable.h"
#include "UConfig.h"
#include "WindowRegistry.h"
#include "wxFillButt.h"
#include "wxFrPanel.h"

#include <memory>
#include <thread>
#include <vector>

using namespace frame_test;

namespace
{

class FillTurnTest : public FrameTest
{
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        SetGuiThreadId(std::this_thread::get_id());
        ForgetLayout();
        ModalRunner runner;
        runner.runDialog = [](wxDialog&) { return wxID_OK; };
        SetModalRunner(runner);
        InstallLayoutPanelCalls();
        OpenFrame();
        Controller().SetMode(4, false, false, 0);
        frame->ShowPalette(3108, true, 7, true, wxPoint(-1, -1), false);
    }
    void TearDown() override
    {
        SetModalRunner(ModalRunner());
        const wxString lastState = frame ? Controller().GetLastStatePath() : wxString();
        FrameTest::TearDown();
        SetLayoutPanelCalls(LayoutPanelCalls());
        if (!lastState.empty() && wxFileExists(lastState))
            wxRemoveFile(lastState);
        ForgetLayout();
        SetGuiThreadId(std::thread::id());
    }
    static void ForgetLayout()
    {
        UConfig config(ConfigAppName, ConfigVendorName, wxString());
        config.DeleteGroup("/Tools");
        config.DeleteGroup("/Panels");
    }
    CProstredi& Controller() { return *frame->GetController(); }
    Montaz& Current() { return *frame->GetCurrentMontaz(); }
    void Click(wxWindow* button)
    {
        wxCommandEvent event(wxEVT_BUTTON, button->GetId());
        event.SetEventObject(button);
        button->ProcessWindowEvent(event);
    }
    // A grid of the size with automatic filling on, as the palette shows it.
    void Grid(unsigned rows, unsigned columns)
    {
        Current().SetAutoFill(true);
        Current().SetGridSize(rows, columns, false, nullptr);
        Controller().RefreshViews(true, false, true, true, true);
        Controller().UpdateToolbars(0);
    }
};

} // namespace

TEST_F(FillTurnTest, ButtonsStandInTheFillRowWithTheToggleHeight)
{
    auto* fill = dynamic_cast<wxFillButt*>(LookupWindow(6742));
    auto* turn = dynamic_cast<wxToggleTurn*>(LookupWindow(6741));
    wxWindow* firstPage = LookupWindow(6559);
    ASSERT_NE(fill, nullptr);
    ASSERT_NE(turn, nullptr);
    ASSERT_NE(firstPage, nullptr);
    EXPECT_EQ(fill->GetParent(), firstPage->GetParent()) << "inside the auto-fill button";
    EXPECT_EQ(turn->GetParent(), firstPage->GetParent());
    EXPECT_EQ(fill->GetToolTipText(), GetTextForKey("LAYOUT/FILLMODETIP"));
    EXPECT_EQ(turn->GetToolTipText(), GetTextForKey("LAYOUT/TURNTIP"));
    // One height for the row: the toggle's text height plus 3, or the
    // turning picture with the kit's gap when that is taller.
    const int height = firstPage->GetMinSize().y;
    EXPECT_GE(height, turn->GetBitmapSize().y);
    EXPECT_EQ(fill->GetMinSize().y, height);
    EXPECT_EQ(turn->GetMinSize().y, height);
    EXPECT_EQ(fill->GetMinSize().x, turn->GetMinSize().x);
    EXPECT_GE(fill->GetMinSize().x, turn->GetBitmapSize().x);
}

TEST_F(FillTurnTest, FillOrderClickStepsTheImpositionWithOneUndoStep)
{
    auto* fill = dynamic_cast<wxFillButt*>(LookupWindow(6742));
    ASSERT_NE(fill, nullptr);
    Grid(2, 3);
    ASSERT_TRUE(Current().IsAutoFillActive(Controller().GetMode()));
    ASSERT_EQ(Current().rowscount, 2) << Current().columnscount;
    ASSERT_EQ(Current().GetShownFillDirection(), 0) << "a fresh layout fills by rows";
    EXPECT_TRUE(fill->IsThisEnabled());
    EXPECT_TRUE(fill->GetNormalName().StartsWith("IDB_FILLHORIZ")) << fill->GetNormalName();

    const int undo = Controller().GetUndoIndex();
    Click(fill);
    EXPECT_EQ(Current().GetShownFillDirection(), 1);
    EXPECT_EQ(Controller().GetUndoIndex(), undo + 1);
    EXPECT_TRUE(fill->GetNormalName().StartsWith("IDB_FILLVERT")) << fill->GetNormalName();

    // One row: nothing to step; the button shows greyed and stays usable.
    Grid(1, 3);
    EXPECT_TRUE(fill->GetNormalName().StartsWith("IDB_FILLD")) << fill->GetNormalName();
    EXPECT_TRUE(fill->IsThisEnabled());
    const int direction = Current().GetShownFillDirection();
    const int before = Controller().GetUndoIndex();
    Click(fill);
    EXPECT_EQ(Current().GetShownFillDirection(), direction);
    EXPECT_EQ(Controller().GetUndoIndex(), before);

    // Automatic filling off: disabled.
    Current().SetAutoFill(false);
    Controller().UpdateToolbars(0);
    EXPECT_FALSE(fill->IsThisEnabled());
}

TEST_F(FillTurnTest, TurnButtonLeavesTheRowWhereTurningDoesNotApply)
{
    auto* turn = dynamic_cast<wxToggleTurn*>(LookupWindow(6741));
    ASSERT_NE(turn, nullptr);
    // A two-sided layout is not turned.
    Grid(2, 2);
    ASSERT_FALSE(Current().IsOneSided());
    EXPECT_EQ(turn->GetState(), Current().GetTurnButtonState());
    EXPECT_EQ(turn->GetState(), 32);
    EXPECT_FALSE(turn->IsShown());
}

namespace
{

// A one-sided n-up job in expert mode with the advanced order controls
// shown: the turning button is live on it.
class TurnClickTest : public FillTurnTest
{
protected:
    void SetUp() override
    {
        FillTurnTest::SetUp();
        // The controller's own lookup, which the plug-in's start installs
        // beside the window's.
        SheetOrderServices order = GetSheetOrderServices();
        ASSERT_NE(order.getTurnButtonState, nullptr) << "the window installs the button's lookup";
        order.isShowAdvanced = [](const CProstredi* controller) { return controller->IsShowAdvancedLayout(); };
        SetSheetOrderServices(order);
        turn = dynamic_cast<wxToggleTurn*>(LookupWindow(6741));
        ASSERT_NE(turn, nullptr);
        Controller().DoImpositionCommand(6644, 1, true, true);
        Controller().SetShowAdvancedLayout(true);
    }
    void TearDown() override
    {
        FillTurnTest::TearDown();
        SheetOrderServices order = GetSheetOrderServices();
        EXPECT_EQ(order.getTurnButtonState, nullptr) << "the closed window leaves no lookup behind";
        order.isShowAdvanced = nullptr;
        SetSheetOrderServices(order);
    }
    // The turning the imposition shows on the button, and what the button
    // itself shows.
    int ModelState() { return Current().GetTurnButtonState(); }
    int CopyThroughTheModel() { return GetMainTurnButtonState(Current().document); }

    wxToggleTurn* turn = nullptr;
};

} // namespace

TEST_F(TurnClickTest, EachClickIsOneUndoStepThatUndoAndRedoWalk)
{
    Grid(2, 4);
    ASSERT_TRUE(Current().IsOneSided());
    ASSERT_EQ(turn->GetState(), ModelState());
    ASSERT_TRUE(turn->IsShown());
    ASSERT_TRUE(turn->IsThisEnabled());

    // A 2 x 4 grid allows every turning: work-and-turn, work-and-tumble,
    // none, and round again.
    Current().workturn = 4;
    Controller().RefreshUndoSnapshot();
    Controller().UpdateToolbars(0);
    std::vector<int> turns{Current().workturn};
    std::vector<int> undoIndex{Controller().GetUndoIndex()};
    for (const int expected : {2, 1, 4})
    {
        Click(turn);
        EXPECT_EQ(Current().workturn, expected);
        EXPECT_EQ(Controller().GetUndoIndex(), undoIndex.back() + 1) << "one step per click";
        EXPECT_EQ(turn->GetState(), ModelState()) << "the refresh shows the new turning";
        turns.push_back(Current().workturn);
        undoIndex.push_back(Controller().GetUndoIndex());
    }
    EXPECT_EQ(turn->GetNormalName(), "IDB_TURNOFF");

    // Undo walks back through each click, redo forward again; the button
    // follows each time.
    for (std::size_t step = turns.size() - 1; step > 0; --step)
    {
        SCOPED_TRACE(step);
        Controller().Undo();
        EXPECT_EQ(Controller().GetUndoIndex(), undoIndex[step - 1]);
        EXPECT_EQ(Current().workturn, turns[step - 1]);
        Controller().UpdateToolbars(0);
        EXPECT_EQ(turn->GetState(), ModelState());
    }
    for (std::size_t step = 1; step < turns.size(); ++step)
    {
        SCOPED_TRACE(step);
        Controller().Redo();
        EXPECT_EQ(Current().workturn, turns[step]);
    }

    // A grid that allows one way only refuses the click and records nothing.
    Grid(3, 3);
    const int only = ModelState();
    EXPECT_NE(only & 16, 0) << only;
    const int before = Controller().GetUndoIndex();
    const int code = Current().workturn;
    Click(turn);
    EXPECT_EQ(Current().workturn, code);
    EXPECT_EQ(Controller().GetUndoIndex(), before);
}

TEST_F(TurnClickTest, TheModelReadsTheButtonsCopyOfItsState)
{
    Grid(3, 4);
    Current().workturn = 2;
    Controller().UpdateToolbars(0);
    // Three rows: no tumbling; turning or none, so the button shows 2.
    ASSERT_EQ(turn->GetState(), 2);
    EXPECT_EQ(wxToggleTurn::GetShownState(), 2);
    EXPECT_EQ(CopyThroughTheModel(), 2);

    // The copy follows every state the button is given, the hidden one too.
    for (const int state : {0, 1, 4, 17, 18, 20, 32, 2})
    {
        SCOPED_TRACE(state);
        turn->SetState(state);
        EXPECT_EQ(CopyThroughTheModel(), state);
    }

    // While the button still shows "no turning only" (the refresh has not
    // run yet), a step never lands on no turning.
    turn->SetState(20);
    ASSERT_TRUE(Current().CycleWorkTurn());
    EXPECT_EQ(Current().workturn, 2);
    // With the button showing the turning itself, the same step ends it.
    turn->SetState(2);
    ASSERT_TRUE(Current().CycleWorkTurn());
    EXPECT_EQ(Current().workturn, 4);

    // A worker's copy of the document never reads it.
    std::unique_ptr<DataProstredi> copy = Controller().GetDocument().Clone();
    copy->detached = true;
    EXPECT_EQ(GetMainTurnButtonState(copy.get()), 0);

    // Without the button nothing is shown.
    delete turn;
    turn = nullptr;
    EXPECT_EQ(wxToggleTurn::GetShownState(), 0);
    EXPECT_EQ(CopyThroughTheModel(), 0);
}
