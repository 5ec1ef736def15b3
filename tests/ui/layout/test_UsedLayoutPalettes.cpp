// The main window with the layout palettes handed over as the plug-in's
// assembly hands them: switching the creep correction on opens its palette
// once, after the command's recompute, and a closed one opens again only
// while the correction is on.

#include "../mainframe/MainFrameFixture.h"

#include "CProstredi.h"
#include "LayoutPanelCalls.h"
#include "Montaz.h"
#include "SheetPanelUpdates.h"
#include "UConfig.h"
#include "WindowRegistry.h"
#include "YieldUntil.h"

#include <wx/checkbox.h>

using namespace frame_test;

namespace
{

constexpr int Creep = 3604;
constexpr int CreepSwitch = 6541;

void ForgetSavedLayout()
{
    UConfig config(ConfigAppName, ConfigVendorName, wxString());
    config.DeleteGroup("/Tools");
    config.DeleteGroup("/Panels");
}

class UsedLayoutPalettesTest : public FrameTest
{
protected:
    void SetUp() override
    {
        InstallLayoutPanelCalls();
        FrameTest::SetUp();
        ForgetSavedLayout();
        OpenFrame();
        // The creep correction belongs to the expert mode.
        frame->GetController()->SetMode(4, false, false, 0);
    }
    void TearDown() override
    {
        FrameTest::TearDown();
        SetLayoutPanelCalls(LayoutPanelCalls());
        ForgetSavedLayout();
    }

    static int Count(int id)
    {
        int count = 0;
        for (wxWindow* window : wxTopLevelWindows)
            if (window->GetId() == id && !window->IsBeingDeleted())
                ++count;
        return count;
    }
    bool Switch(bool on)
    {
        return frame->GetController()->DoImpositionCommand(CreepSwitch, on ? 1 : 0, true, true);
    }
};

TEST_F(UsedLayoutPalettesTest, CreepCorrectionOnOpensItsPaletteOnce)
{
    frame->ShowUsedPalettes();
    EXPECT_EQ(Count(Creep), 0) << "the correction is off";

    ASSERT_TRUE(Switch(true));
    bool on = false;
    ASSERT_TRUE(frame->GetCurrentMontaz()->GetCommandCheck(CreepSwitch, on) && on);
    EXPECT_EQ(Count(Creep), 1);
    // The palette's title box is the window the step looks for.
    auto* title = dynamic_cast<wxCheckBox*>(LookupWindow(CreepSwitch));
    ASSERT_NE(title, nullptr);
    // It shows the correction on at once, not its defaults.
    EXPECT_TRUE(title->IsChecked());
    frame->ShowUsedPalettes();
    frame->ShowUsedPalettes();
    EXPECT_EQ(Count(Creep), 1);

    // Closed while the correction is on, it comes back with the next
    // recompute; closed after the correction went off, it stays closed.
    LookupWindow(Creep)->Close(true);
    ASSERT_TRUE(YieldUntil([] {
        wxTheApp->ProcessIdle();
        return Count(Creep) == 0;
    }));
    frame->ShowUsedPalettes();
    EXPECT_EQ(Count(Creep), 1);
    ASSERT_TRUE(Switch(false));
    LookupWindow(Creep)->Close(true);
    ASSERT_TRUE(YieldUntil([] {
        wxTheApp->ProcessIdle();
        return Count(Creep) == 0;
    }));
    frame->ShowUsedPalettes();
    EXPECT_EQ(Count(Creep), 0);
}

} // namespace
