// The main window as assembled: its menus, its commands and keys reach the
// controller, and its bar follows the interface mode.

#include "MainFrameFixture.h"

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
