// The fill-order and work-and-turn buttons in the real main window's
// appearance palette: where the palette builder puts them, how it sizes
// them, and what a click does to the current imposition through the
// window's handler and the controller's refresh.

#include "../mainframe/MainFrameFixture.h"

#include "CProstredi.h"
#include "KitState.h"
#include "LayoutPanelCalls.h"
#include "ModalRunner.h"
#include "Montaz.h"
#include "SheetPanelUpdates.h"
#include "TextTable.h"
#include "UConfig.h"
#include "WindowRegistry.h"
#include "wxFillButt.h"
#include "wxFrPanel.h"

#include <thread>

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
