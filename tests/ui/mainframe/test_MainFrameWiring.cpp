// The main window as assembled: its menus, its commands and keys reach the
// controller, and its bar follows the interface mode.

#include "MainFrameFixture.h"

#include "Accel.h"
#include "CProstredi.h"
#include "CommandDispatch.h"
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
