// The GUI thread under a display (run under Xvfb): it starts, opens the main
// window on request and ends with the unload, many times in a row. Without
// a display these tests are skipped; the headless road is tested elsewhere.

#include "GuiThread.h"
#include "HostTables.h"
#include "HostTestViewer.h"
#include "MainWindowAssembly.h"
#include "ModalRunner.h"
#include "PluginApp.h"

#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

bool HasDisplay()
{
    const char* display = std::getenv("DISPLAY");
    return display && *display;
}

// Runs the viewer's idle rounds until the flag has the value; the GUI thread
// sets it. Bounded so that a GUI that never answers fails the test.
bool IdleUntil(const std::atomic<bool>& flag, bool value)
{
    return HostTestViewer::viewer().RunIdleUntil([&] { return flag.load() == value; }, 20000);
}

// A joined thread has ended its code, but the kernel removes its task
// entry a moment after the join returns: bounded like IdleUntil.
bool TaskGone(long tid)
{
    const std::string task = "/proc/self/task/" + std::to_string(tid);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::filesystem::exists(task))
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::yield();
    }
    return true;
}

} // namespace

TEST(GuiThread, StartsOpensTheWindowAndStopsFiftyTimes)
{
    if (!HasDisplay())
        GTEST_SKIP() << "needs a display (run under xvfb-run)";
    // The opened window greets the user with a box; it is answered at once.
    ModalRunner runner;
    runner.runDialog = [](wxDialog& dialog) { return PressDialogButton(dialog, 5100); };
    SetModalRunner(runner);
    // The window the plug-in's entry installs.
    InstallMainWindow();
    for (int round = 0; round < 50; ++round)
    {
        SCOPED_TRACE(round);
        HostTestViewer fixture(false);
        ASSERT_EQ(fixture.viewer().LoadEntry(&host::PlugInMain), vlxviewer::LoadResult::Loaded);
        ASSERT_TRUE(host::GetGuiFailure().empty()) << host::GetGuiFailure();
        ASSERT_TRUE(host::IsGuiRunning());
        ASSERT_TRUE(fixture.viewer().ChooseMenuItem("FELK:Vorlex"));
        ASSERT_TRUE(IdleUntil(host::MainWindowExists, true));
        EXPECT_TRUE(fixture.viewer().Alerts().empty());
        // A second request only brings the window forward.
        ASSERT_TRUE(IdleUntil(host::MainWindowOpening, false));
        const size_t registrations = fixture.viewer().CountLog("AcroView.registerNotification");
        ASSERT_TRUE(fixture.viewer().PressButton("FELK:Vorlex"));
        EXPECT_EQ(fixture.viewer().CountLog("AcroView.registerNotification"), registrations);

        const long guiThread = host::GetLastGuiThreadId();
        ASSERT_NE(guiThread, 0);
        ASSERT_TRUE(std::filesystem::exists("/proc/self/task/" + std::to_string(guiThread)));
        EXPECT_TRUE(fixture.viewer().Unload());
        // Joined: the thread is gone, not merely told to go.
        EXPECT_TRUE(TaskGone(guiThread));
        EXPECT_FALSE(host::MainWindowExists.load());
        EXPECT_FALSE(host::IsGuiRunning());
        EXPECT_TRUE(host::GetGuiFailure().empty()) << host::GetGuiFailure();
    }
    SetModalRunner(ModalRunner());
    host::SetMainWindowFactory(nullptr);
}
