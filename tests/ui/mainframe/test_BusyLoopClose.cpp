// The main window told to go while its busy loop is on the stack or about to
// be: the start-up load waits in the loop for a worker, the unload asks the
// window to go, and the start-up goes on to wait in a second loop before the
// window's deletion has happened. The idle time of that loop must not delete
// the window under it; the window goes once no loop of its runs.

#include "MainFrameFixture.h"

#include <wx/evtloop.h>

using namespace frame_test;

namespace {

struct CloseCase
{
    const char* name;
    // Whether the window is told to go inside a first loop (as the unload's
    // request arrives while the start-up waits) or just before the loop.
    bool insideFirstLoop;
};

class BusyLoopClose : public FrameTest, public ::testing::WithParamInterface<CloseCase>
{
};

TEST_P(BusyLoopClose, TheWindowOutlivesItsLoopAndGoesAfterIt)
{
    wxMainFrm* window = OpenFrame();
    wxWeakRef<wxMainFrm> alive(window);
    if (GetParam().insideFirstLoop)
    {
        wxTheApp->CallAfter([window] {
            EXPECT_TRUE(window->Destroy());
            window->ExitBusyLoop();
        });
        window->RunBusyLoop(wxString());
        ASSERT_TRUE(alive);
    }
    else
    {
        EXPECT_TRUE(window->Destroy());
    }

    // The loop the start-up waits in next: its idle time runs the toolkit's
    // deletion of queued windows.
    bool aliveAfterIdle = false;
    bool loopRanDuringIdle = false;
    wxTheApp->CallAfter([&] {
        wxTheApp->ProcessIdle();
        aliveAfterIdle = alive;
        loopRanDuringIdle = alive && alive->IsInBusyLoop();
        if (alive)
            alive->ExitBusyLoop();
        else
            wxEventLoopBase::GetActive()->ScheduleExit(0);
    });
    window->RunBusyLoop(wxString());
    EXPECT_TRUE(aliveAfterIdle);
    EXPECT_TRUE(loopRanDuringIdle);

    // No loop on the stack any more: the window goes at the next idle.
    if (navigator.light)
        UnregisterWindow(navigator.light);
    frame = nullptr;
    canvas = nullptr;
    navigator = FakeNavigator();
    EXPECT_TRUE(YieldUntil([&] {
        wxTheApp->ProcessIdle();
        return !alive;
    }));
}

INSTANTIATE_TEST_SUITE_P(Requests, BusyLoopClose,
                         ::testing::Values(CloseCase{"ToldInsideTheFirstLoop", true},
                                           CloseCase{"ToldBeforeTheLoop", false}),
                         [](const ::testing::TestParamInfo<CloseCase>& info) { return info.param.name; });

} // namespace
