// The main window as assembled: its menus, its commands and keys reach the
// controller, and its bar follows the interface mode.

#include "MainFrameFixture.h"

#include "ApplicationServices.h"
#include "EngineEvents.h"
#include "Accel.h"
#include "CProstredi.h"
#include "CommandDispatch.h"
#include "CommandServices.h"
#include "EditMode.h"
#include "MainWindowAssembly.h"
#include "StatusIcons.h"
#include "WindowRegistry.h"
#include "wxNavigArch.h"
#include "ControlWrappers.h"
#include "MainMenus.h"
#include "LinkChecks.h"
#include "LinksThread.h"
#include "MainToolbars.h"
#include "PaletteOwner.h"
#include "PredvolbyData.h"
#include "UConfig.h"
#include "wxFrPanel.h"
#include "wxVAuiToolBar.h"
#include "ControllerQuestions.h"
#include "DockLists.h"
#include "MenuPopup.h"
#include "DataProstredi.h"
#include "EditingServices.h"

#include <wx/aui/auibar.h>
#include <wx/menu.h>

using namespace frame_test;

namespace {

class WiringTest : public FrameTest
{
protected:
    CProstredi& Controller() { return *frame->GetController(); }
    bool GuidesShown() { return Controller().GetSettings()->GuidesShown.load(); }
    // The idle update as the toolkit runs it.
    void IdleUpdate()
    {
        wxUpdateUIEvent event(MainWindowId::Frame);
        event.SetEventObject(frame);
        frame->OnIdleUpdate(event);
    }
    // The window's idle time, where a finished link check is applied.
    void Idle()
    {
        wxIdleEvent idle;
        frame->ProcessWindowEvent(idle);
    }
    // A command as a menu item or a key sends it again: its int is its id,
    // so a check item toggles.
    void Resend(int id)
    {
        ASSERT_TRUE(frame->GetDispatch().SendCommand(id));
    }
    // A start with no saved toolbars and no saved palettes.
    static void ForgetSavedLayout()
    {
        UConfig config(ConfigAppName, ConfigVendorName, wxString());
        config.DeleteGroup("/Tools");
        config.DeleteGroup("/Panels");
    }
    static wxFrPanel* Palette(int id) { return dynamic_cast<wxFrPanel*>(LookupWindow(id)); }
    bool WaitUntilGone(int id)
    {
        return YieldUntil([&] {
            wxTheApp->ProcessIdle();
            return LookupWindow(id) == nullptr;
        });
    }
};

// Rulers as the canvas library makes them: strips of a fixed thickness
// that record the ready check the window hands them.
struct FakeRulers
{
    std::function<bool()> ready;
    int made = 0;
    void Install()
    {
        SetRulerFactory([this](wxWindow* parent, int id, bool horizontal, CProstredi&, std::function<bool()> check) {
            ready = std::move(check);
            ++made;
            auto* strip = new wxPanel(parent, id);
            strip->SetMinSize(horizontal ? wxSize(-1, 24) : wxSize(24, -1));
            return strip;
        });
    }
    ~FakeRulers() { SetRulerFactory(nullptr); }
};

} // namespace

TEST_F(WiringTest, TheStartedWindowHasTheMenuBarOfItsMode)
{
    OpenFrame();
    wxMenuBar* bar = frame->GetMenuBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar, frame->GetMenus().GetMenuBar());
    EXPECT_EQ(frame->GetMenus().GetMenuMode(), Controller().GetMode());
    EXPECT_NE(bar->FindItem(3701), nullptr) << "new job";
    EXPECT_NE(bar->FindItem(3790), nullptr) << "show guides";
    // Keys are the kit dispatcher's, not the toolkit's accelerators.
    EXPECT_EQ(frame->GetAcceleratorTable()->IsOk() ? 1 : 0, 0);
}

TEST_F(WiringTest, MenuCommandAndKeyReachTheControllerOnce)
{
    OpenFrame();
    Controller().GetSettings()->GuidesShown = true;
    // A command as the menu sends it.
    wxCommandEvent menu(wxEVT_MENU, 3790);
    menu.SetEventObject(frame);
    menu.SetInt(3790);
    frame->ProcessWindowEvent(menu);
    EXPECT_FALSE(GuidesShown());

    // A key bound in the table runs through the frame's key hook and
    // toggles back: it ran exactly once.
    Controller().GetAccel()->Bind(true, false, AccelBinding(wxACCEL_CTRL, 'G', 3790));
    wxKeyEvent press(wxEVT_CHAR_HOOK);
    press.m_keyCode = 'G';
    press.SetControlDown(true);
    press.SetEventObject(frame);
    frame->ProcessWindowEvent(press);
    EXPECT_TRUE(GuidesShown());
}

TEST_F(WiringTest, TheBarFollowsAModeChangeAndARebuildRequest)
{
    OpenFrame();
    const int first = Controller().GetMode();
    const int other = first == 1 ? 4 : 1;
    Controller().GetDocument().SetMode(other, true);
    IdleUpdate();
    EXPECT_EQ(frame->GetMenus().GetMenuMode(), other);
    EXPECT_EQ(frame->GetMenuBar()->FindItem(3707) != nullptr, other == 4) << "append imposition";

    // A rebuild brings back what the bar lost.
    wxMenu* owner = nullptr;
    ASSERT_NE(frame->GetMenuBar()->FindItem(3701, &owner), nullptr);
    owner->Destroy(3701);
    ASSERT_EQ(frame->GetMenuBar()->FindItem(3701), nullptr);
    frame->RequestMenuRebuild();
    IdleUpdate();
    EXPECT_NE(frame->GetMenuBar()->FindItem(3701), nullptr);
}

TEST_F(WiringTest, TheSheetNavigatorSitsUnderTheCanvasWithTheOneLight)
{
    SetNavigatorFactory(&CreateSheetNavigator);
    OpenFrame();
    auto* real = dynamic_cast<wxNavigArch*>(frame->GetNavigator());
    ASSERT_NE(real, nullptr);
    EXPECT_EQ(real->GetId(), MainWindowId::Navigator);
    EXPECT_EQ(LookupWindow(MainWindowId::Navigator), real);
    auto* light = dynamic_cast<wxHBitmap*>(LookupWindow(MainWindowId::HotFolderLight));
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light, real->GetLight());
    EXPECT_EQ(light->GetParent(), real);

    // The window's light state shows on the navigator's light, and the
    // light's click (an event of the navigator) acknowledges an export
    // error.
    frame->SetHotFolderLight(5);
    EXPECT_EQ(light->GetLetterColour(), wxColour(240, 0, 0));
    EXPECT_EQ(light->GetToolTipText(), GetTextForKey("HOT/EXPORTERRORTIP"));
    wxCommandEvent click(wxEVT_HOTLIGHT_CLICKED, light->GetId());
    click.SetEventObject(light);
    light->ProcessWindowEvent(click);
    EXPECT_EQ(frame->GetLightState(), 1);
    EXPECT_EQ(light->GetLetterColour(), wxColour(0, 230, 0));

    // The status bar carries the navigator's link text.
    frame->InvalidateStatusText();
    frame->UpdateStatusText();
    EXPECT_NE(frame->GetStatusText(0).Find(real->GetLinkStatusText()), wxNOT_FOUND);
    // A refresh of the views shows the controller's sheet in the field.
    frame->RefreshViews(false, false, false, false, false);
    EXPECT_EQ(real->GetSheetField()->GetValue(), FormatSheetText(real->GetSheetNumbers()).text);
    EXPECT_FALSE(real->GetSheetField()->GetValue().empty());
    // The imposition command reads the navigator's sheet.
    EXPECT_NE(GetCommandServices().getNavigatorSheet, nullptr);
}

TEST_F(WiringTest, TheControllersTemporaryGuideToolReachesTheToolRecord)
{
    OpenFrame();
    ControllerMainWindow& window = *frame;

    // The temporary guide tool is entered and left on the canvas's record.
    EditMode& tools = *frame->GetEditMode();
    ASSERT_EQ(tools.m_tool, 3);
    window.ToggleTemporaryMode(true, nullptr);
    EXPECT_EQ(tools.m_tool, 6);
    window.ToggleTemporaryMode(false, frame);
    EXPECT_EQ(tools.m_tool, 3);
}

TEST_F(WiringTest, AFirstStartDocksThreeToolbarsAndALaterStartReopensTheSavedOnes)
{
    ForgetSavedLayout();
    OpenFrame();
    ASSERT_EQ(Controller().GetMode(), 4) << "the fixture starts in expert mode";
    for (int id : {ToolbarPaletteId::Main, ToolbarPaletteId::File, ToolbarPaletteId::Palettes})
    {
        SCOPED_TRACE(id);
        wxFrPanel* palette = Palette(id);
        ASSERT_NE(palette, nullptr);
        EXPECT_EQ(palette->dockState, DockState::TopToolbar);
        EXPECT_NE(MainToolbars::FindToolbar(id), nullptr);
    }
    EXPECT_EQ(Palette(ToolbarPaletteId::Edit), nullptr) << "the edit toolbar is no first-start toolbar";

    // The View menu's items close and open toolbars: the file toolbar goes,
    // the edit toolbar comes.
    Resend(3116);
    ASSERT_TRUE(WaitUntilGone(ToolbarPaletteId::File));
    Resend(3114);
    EXPECT_NE(Palette(ToolbarPaletteId::Edit), nullptr);

    // The next start shows what this one left open, once each.
    CloseFrame();
    OpenFrame();
    EXPECT_NE(Palette(ToolbarPaletteId::Main), nullptr);
    EXPECT_NE(Palette(ToolbarPaletteId::Palettes), nullptr);
    EXPECT_NE(Palette(ToolbarPaletteId::Edit), nullptr);
    EXPECT_EQ(Palette(ToolbarPaletteId::File), nullptr);
    std::vector<int> toolbarsShown;
    for (int state = 0; state < DockState::Count; ++state)
        for (wxFrPanel* palette : GetDockList(state))
            if (FindToolbarSpec(palette->GetId()))
                toolbarsShown.push_back(palette->GetId());
    EXPECT_EQ(toolbarsShown.size(), 3u);
    ForgetSavedLayout();
}

TEST_F(WiringTest, ToolbarToolsAndDropDownsReachTheWindowThroughTheirPalette)
{
    ForgetSavedLayout();
    OpenFrame();
    wxVAuiToolBar* bar = MainToolbars::FindToolbar(ToolbarPaletteId::Main);
    ASSERT_NE(bar, nullptr);
    EditMode& tools = *frame->GetEditMode();

    // The pan tool's radio click, sent by the toolbar inside its palette.
    wxCommandEvent pan(wxEVT_MENU, 4004);
    pan.SetEventObject(bar);
    pan.SetInt(1);
    bar->ProcessWindowEvent(pan);
    EXPECT_EQ(tools.m_tool, 2);

    // The zoom tool's drop-down arrow does the same for the zoom tool.
    wxAuiToolBarEvent arrow(wxEVT_AUITOOLBAR_TOOL_DROPDOWN, 4003);
    arrow.SetEventObject(bar);
    bar->ProcessWindowEvent(arrow);
    EXPECT_EQ(tools.m_tool, 0);
    ForgetSavedLayout();
}

TEST_F(WiringTest, AModeChangeClosesTheEditToolbarAndRearrangesTheMenus)
{
    ForgetSavedLayout();
    OpenFrame();
    Resend(3114);
    ASSERT_NE(Palette(ToolbarPaletteId::Edit), nullptr);

    // The controller changes the mode on the GUI thread.
    Controller().SetMode(1, true, false, 0);
    EXPECT_EQ(frame->GetMenus().GetMenuMode(), 1);
    EXPECT_TRUE(WaitUntilGone(ToolbarPaletteId::Edit)) << "quick mode offers no edit toolbar";
    EXPECT_NE(Palette(ToolbarPaletteId::Main), nullptr);

    // Back in expert mode the toolbar may open again.
    Controller().SetMode(4, true, false, 0);
    EXPECT_EQ(frame->GetMenus().GetMenuMode(), 4);
    Resend(3114);
    EXPECT_NE(Palette(ToolbarPaletteId::Edit), nullptr);
    ForgetSavedLayout();
}

TEST_F(WiringTest, LinkedFileResultsReachTheNavigatorWhenTheWindowIsIdle)
{
    SetNavigatorFactory(&CreateSheetNavigator);
    OpenFrame();
    auto* real = dynamic_cast<wxNavigArch*>(frame->GetNavigator());
    ASSERT_NE(real, nullptr);
    LinkChecks& links = frame->GetLinkChecks();
    const host::ApplicationServices services = host::GetApplicationServices();
    ASSERT_TRUE(services.linkedFileResults);

    // A changed file: the result waits for the idle time, then shows.
    services.linkedFileResults(LinksChanged, nullptr);
    EXPECT_TRUE(links.IsResultPending());
    Idle();
    EXPECT_FALSE(links.IsResultPending());
    EXPECT_FALSE(links.AreLinksOk());
    EXPECT_EQ(real->GetLinkIconName(), "IDC_LINKSERR");

    // Every file current again, but the variable marks' data has a problem.
    services.linkedFileResults(LinksAllCurrent | LinksVariableMarksFailed, nullptr);
    Idle();
    EXPECT_TRUE(links.AreLinksOk());
    EXPECT_EQ(real->GetLinkIconName(), "IDC_LINKSWARN");

    // Right after a result the housekeeping tick asks nothing; the link
    // icon asks at once.
    LinksState = LinkChecks::Idle;
    frame->GetLinkChecks().OnHousekeepingTimer();
    EXPECT_EQ(LinksState.load(), LinkChecks::Idle);
    wxCommandEvent click(wxEVT_LINKICON_CLICKED, real->GetLinkIcon()->GetId());
    click.SetEventObject(real->GetLinkIcon());
    real->GetLinkIcon()->ProcessWindowEvent(click);
    EXPECT_EQ(LinksState.load(), LinksStateRoutine);
    EXPECT_EQ(Controller().GetLastActionId(), real->GetLinkIcon()->GetId());
}

TEST_F(WiringTest, TheRulersFrameTheCanvasWhileTheirOptionIsOn)
{
    FakeRulers rulers;
    rulers.Install();
    OpenFrame();
    ASSERT_EQ(rulers.made, 2);
    wxWindow* top = frame->GetRuler(true);
    wxWindow* left = frame->GetRuler(false);
    wxWindow* corner = frame->GetRulerCorner();
    ASSERT_NE(top, nullptr);
    ASSERT_NE(left, nullptr);
    ASSERT_NE(corner, nullptr);
    EXPECT_EQ(top->GetId(), MainWindowId::HorizontalRuler);
    EXPECT_EQ(left->GetId(), MainWindowId::VerticalRuler);
    EXPECT_EQ(corner->GetId(), MainWindowId::RulerCorner);
    EXPECT_EQ(frame->GetRulers(), (std::vector<wxWindow*>{top, left}));
    // The rulers paint only once the window is ready.
    EXPECT_TRUE(rulers.ready());

    // The option is off in a fresh settings folder: the canvas block shows
    // the canvas alone. The View menu's item shows the rulers.
    ASSERT_FALSE(top->IsShown());
    ASSERT_FALSE(corner->IsShown());
    const wxRect without = frame->GetCanvas()->GetRect();
    Resend(3746);
    EXPECT_TRUE(Controller().GetSettings()->Rulers);
    for (wxWindow* cell : {top, left, corner})
        EXPECT_TRUE(cell->IsShown());
    const wxRect canvasRect = frame->GetCanvas()->GetRect();
    EXPECT_EQ(top->GetRect().GetBottom() + 1, canvasRect.GetTop());
    EXPECT_EQ(left->GetRect().GetRight() + 1, canvasRect.GetLeft());
    EXPECT_EQ(top->GetRect().GetLeft(), canvasRect.GetLeft());
    EXPECT_EQ(canvasRect.GetTop(), without.GetTop() + top->GetSize().y);

    // The rulers tool hides them again.
    Resend(4005);
    EXPECT_FALSE(Controller().GetSettings()->Rulers);
    EXPECT_FALSE(top->IsShown());
    EXPECT_EQ(frame->GetCanvas()->GetRect(), without);
}

TEST_F(WiringTest, HostNotificationsGoToTheWindowUnlessInteractiveWorkIsCancelled)
{
    OpenFrame();
    const host::ApplicationServices services = host::GetApplicationServices();
    ASSERT_TRUE(services.deliverDeferredEvent);
    // The export result (2240) shows the host's box, as the host installs
    // it at its start; the test answers it.
    host::EngineReplyCalls replies;
    replies.showExportResult = &host::ShowExportResult;
    host::SetEngineReplyCalls(replies);
    int boxes = 0;
    SetControllerQuestionHandler([&](ControllerQuestion&) {
        ++boxes;
        return int(QuestionOk);
    });
    services.deliverDeferredEvent(2240, 1, wxString());
    EXPECT_EQ(boxes, 1);
    // Interactive engine work being cancelled: the notification is dropped.
    GetEngineQueue().SetJobAborted(false, true);
    ASSERT_TRUE(GetEngineQueue().IsCancelledRequestor(WorkspaceEvents::InteractiveRequestor));
    services.deliverDeferredEvent(2240, 1, wxString());
    EXPECT_EQ(boxes, 1);
    GetEngineQueue().SetJobAborted(false, false);
    services.deliverDeferredEvent(2240, 1, wxString());
    EXPECT_EQ(boxes, 2);
    SetControllerQuestionHandler(nullptr);
    host::SetEngineReplyCalls(host::EngineReplyCalls());
}

TEST_F(WiringTest, TheSheetViewReadsItsOptionsFromThisWindowsControllerOnly)
{
    OpenFrame();
    const auto option = GetEditingServices().getViewOption;
    ASSERT_NE(option, nullptr);
    CProstredi& owner = Controller();
    const DataProstredi* document = &owner.GetDocument();
    PredvolbyData& settings = *owner.GetSettings();
    owner.colourswitches[0] = true;
    owner.colourswitches[1] = false;
    owner.navigatorpreviews = false;
    settings.Rulers = true;
    settings.GuidesShown = false;
    settings.CoordsShown = true;
    settings.CoordsOutline = true;
    struct Row
    {
        ViewOption option;
        int value;
    };
    const Row rows[] = {
        {ViewOption::RulerLines, 1}, {ViewOption::Dimensions, 0}, {ViewOption::ShowPreviews, 0},
        {ViewOption::Rulers, 1},     {ViewOption::Guidelines, 0}, {ViewOption::ShowCoords, 3},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(static_cast<int>(row.option));
        EXPECT_EQ(option(document, row.option), row.value);
        // A document of no window (a worker's copy, a hot-folder job) has
        // every option off.
        DataProstredi other(1, 1, nullptr);
        EXPECT_EQ(option(&other, row.option), 0);
    }
    settings.Rulers = false;
    settings.GuidesShown = true;
    settings.CoordsShown = false;
    settings.CoordsOutline = false;
    owner.colourswitches[0] = false;
    owner.navigatorpreviews = true;
}

TEST_F(WiringTest, TheExportToolsExportOrOfferTheExportMenu)
{
    ForgetSavedLayout();
    OpenFrame();
    int boxes = 0;
    SetControllerQuestionHandler([&](ControllerQuestion&) {
        ++boxes;
        return int(QuestionCancel);
    });
    // The export tool's arrow pops up the three exports; the one chosen
    // goes through the dispatcher like its File menu item.
    std::vector<int> offered;
    SetMenuPopupRunner([&](wxWindow&, wxMenu& menu, const wxPoint&) {
        for (const wxMenuItem* item : menu.GetMenuItems())
            offered.push_back(item->GetId());
        ChooseMenuItem(menu, 3766);
    });
    wxVAuiToolBar* bar = MainToolbars::FindToolbar(ToolbarPaletteId::Main);
    ASSERT_NE(bar, nullptr);
    wxAuiToolBarEvent arrow(wxEVT_AUITOOLBAR_TOOL_DROPDOWN, 4021);
    arrow.SetEventObject(bar);
    bar->ProcessWindowEvent(arrow);
    EXPECT_EQ(offered, (std::vector<int>{3766, 3767, 3768}));
    EXPECT_EQ(Controller().GetLastActionId(), 3766);

    // The export tool itself exports at once.
    wxCommandEvent tool(wxEVT_MENU, 4008);
    tool.SetEventObject(bar);
    bar->ProcessWindowEvent(tool);
    EXPECT_EQ(Controller().GetLastActionId(), 4008);
    SetMenuPopupRunner(nullptr);
    SetControllerQuestionHandler(nullptr);
    ForgetSavedLayout();
}
