// The main window's ways into the export options dialog: command 3775, a
// right click on an export tool (at the pointer, kept on the screen), the
// export's own service; OK puts the edited setting in force, Cancel and a
// refused busy state change nothing.

#include "../mainframe/MainFrameFixture.h"

#include "BusyState.h"
#include "CommandDispatch.h"
#include "ExportOptionsRun.h"
#include "ExportOptionsSeam.h"
#include "ExportServices.h"
#include "KitState.h"
#include "MainToolbars.h"
#include "ModalRunner.h"
#include "PointerSource.h"
#include "WindowRegistry.h"
#include "wxFrPanel.h"
#include "wxVAuiToolBar.h"
#include "wxExpOptionsDial.h"

#include <thread>

#include <wx/aui/auibar.h>
#include <wx/checkbox.h>
#include <wx/display.h>

namespace
{

wxPoint pointer{0, 0};
PointerState FakePointer()
{
    PointerState state;
    state.position = pointer;
    return state;
}

class OpeningTest : public frame_test::FrameTest
{
public:
    void SetUp() override
    {
        FrameTest::SetUp();
        SetGuiThreadId(std::this_thread::get_id());
        InstallExportOptionsDialog();
        ModalRunner runner;
        runner.runDialog = [this](wxDialog& dialog) -> int {
            auto* options = dynamic_cast<wxExpOptionsDial*>(&dialog);
            if (!options)
                return wxID_OK;
            ++opened;
            shownAt = dialog.GetRect();
            // The user ticks "reversed order" and closes with the button.
            auto* box = dynamic_cast<wxCheckBox*>(dialog.FindWindow(7723));
            box->SetValue(true);
            wxCommandEvent click(wxEVT_CHECKBOX, 7723);
            click.SetInt(1);
            click.SetEventObject(box);
            box->ProcessWindowEvent(click);
            return PressDialogButton(dialog, closeWith);
        };
        SetModalRunner(runner);
        OpenFrame();
        // The setting in force outlives a window in the user's settings;
        // each case starts from none.
        Controller().GetExportSetting().Reset();
    }
    void TearDown() override
    {
        SetModalRunner(ModalRunner());
        SetExportOptionsOpener(nullptr);
        SetPointerSource(nullptr);
        ExportServices services = GetExportServices();
        services.editExportOptions = nullptr;
        SetExportServices(services);
        FrameTest::TearDown();
        SetGuiThreadId(std::thread::id());
    }
    CProstredi& Controller() { return *frame->GetController(); }

    int opened = 0;
    int closeWith = wxID_OK;
    wxRect shownAt;
};

TEST_F(OpeningTest, TheMenuCommandOpensTheDialogAndOkPutsTheSettingInForce)
{
    Controller().GetExportSetting().ReverseSheet = false;
    closeWith = wxID_CANCEL;
    frame->GetDispatch().SendCommand(3775);
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(Controller().GetExportSetting().ReverseSheet);

    closeWith = wxID_OK;
    frame->GetDispatch().SendCommand(3775);
    EXPECT_EQ(opened, 2);
    EXPECT_TRUE(Controller().GetExportSetting().ReverseSheet);
    EXPECT_FALSE(GetBusyState().IsBusy());
}

TEST_F(OpeningTest, ARightClickOnAnExportToolOpensAtThePointerKeptOnTheScreen)
{
    const wxRect area = wxDisplay(0u).GetClientArea();
    SetPointerSource(&FakePointer);
    for (int tool : {4008, 7517, 7518, 7519, 4021})
    {
        SCOPED_TRACE(tool);
        pointer = wxPoint(area.x + 30, area.y + 40);
        wxAuiToolBarEvent click(wxEVT_AUITOOLBAR_RIGHT_CLICK, tool);
        frame->ProcessWindowEvent(click);
        EXPECT_EQ(shownAt.GetPosition(), pointer);
    }
    // Near the corner: the whole dialog stays on the screen.
    pointer = wxPoint(area.GetRight() - 5, area.GetBottom() - 5);
    wxAuiToolBarEvent click(wxEVT_AUITOOLBAR_RIGHT_CLICK, 7517);
    frame->ProcessWindowEvent(click);
    EXPECT_LE(shownAt.GetRight(), area.GetRight());
    EXPECT_LE(shownAt.GetBottom(), area.GetBottom());
    EXPECT_EQ(opened, 6);

    // Another tool opens nothing.
    wxAuiToolBarEvent other(wxEVT_AUITOOLBAR_RIGHT_CLICK, 4001);
    frame->ProcessWindowEvent(other);
    EXPECT_EQ(opened, 6);
}

// The toolbar's palette is a window of its own when it floats: the click
// still reaches the main window from the toolbar, docked or floating.
TEST_F(OpeningTest, ARightClickOnTheToolbarItselfOpensTheDialogDockedAndFloating)
{
    wxVAuiToolBar* bar = MainToolbars::FindToolbar(3615);
    ASSERT_NE(bar, nullptr);
    auto* palette = dynamic_cast<wxFrPanel*>(LookupWindow(3615));
    ASSERT_NE(palette, nullptr);
    const wxRect area = wxDisplay(0u).GetClientArea();
    SetPointerSource(&FakePointer);
    pointer = wxPoint(area.x + 50, area.y + 60);
    auto rightClick = [bar](int tool) {
        wxAuiToolBarEvent click(wxEVT_AUITOOLBAR_RIGHT_CLICK, tool);
        click.SetEventObject(bar);
        bar->GetEventHandler()->ProcessEvent(click);
    };
    rightClick(4008);
    EXPECT_EQ(opened, 1);
    palette->MakeFloating();
    ASSERT_EQ(palette->dockState, DockState::Floating);
    rightClick(4008);
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(shownAt.GetPosition(), pointer);
    rightClick(4001);
    EXPECT_EQ(opened, 2) << "another tool opens nothing";
}

TEST_F(OpeningTest, NothingOpensWhileTheBusyStateRefuses)
{
    ASSERT_TRUE(GetBusyState().HoldBusyForUnload(std::chrono::milliseconds(0)));
    frame->GetDispatch().SendCommand(3775);
    ExportSetting copy;
    const bool accepted = GetExportServices().editExportOptions(Controller(), copy);
    GetBusyState().ReleaseUnloadHold();
    EXPECT_EQ(opened, 0);
    EXPECT_FALSE(accepted);
}

TEST_F(OpeningTest, TheExportsServiceEditsTheCopyItIsGiven)
{
    ExportSetting copy = Controller().GetExportSetting();
    ASSERT_FALSE(copy.ReverseSheet);
    ASSERT_TRUE(GetExportServices().editExportOptions);
    EXPECT_TRUE(GetExportServices().editExportOptions(Controller(), copy));
    EXPECT_TRUE(copy.ReverseSheet);
    // The service leaves putting it in force to the export's question.
    EXPECT_FALSE(Controller().GetExportSetting().ReverseSheet);
    closeWith = wxID_CANCEL;
    ExportSetting other;
    EXPECT_FALSE(GetExportServices().editExportOptions(Controller(), other));
}

} // namespace
