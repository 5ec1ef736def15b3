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

#include <unistd.h>

#include <wx/debug.h>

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

// A toolkit assertion on a worker thread once ended the program with a trap
// and nothing but the toolkit's own line. Now the plug-in's start installs
// a handler: the line names the file, line, condition and thread, and the
// program goes on, on a worker thread and (in a release build) on the GUI
// thread alike.
TEST(GuiThread, ToolkitAssertionsAreLoggedAndTheProgramGoesOn)
{
    if (!HasDisplay())
        GTEST_SKIP() << "needs a display (run under xvfb-run)";
    HostTestViewer fixture(false);
    ASSERT_EQ(fixture.viewer().LoadEntry(&host::PlugInMain), vlxviewer::LoadResult::Loaded);
    ASSERT_TRUE(host::IsGuiRunning());

    const int expected = 2;
    int workerLine = 0;
    long workerTid = 0;
    testing::internal::CaptureStderr();
    std::thread worker(
        [&]
        {
            workerTid = static_cast<long>(gettid());
            const int measured = 3;
            workerLine = __LINE__ + 1;
            wxASSERT_MSG(measured == expected, "measured on a worker");
        });
    worker.join();
    int guiLine = 0;
    bool ran = false;
    ASSERT_TRUE(RunOnGuiThread<bool>(
        [&guiLine, expected]
        {
            const int shown = 4;
            guiLine = __LINE__ + 1;
            wxASSERT_MSG(shown == expected, "shown on the interface");
            return true;
        },
        ran));
    const std::string log = testing::internal::GetCapturedStderr();

    const std::string workerExpected = "toolkit assertion: " __FILE__ "(" + std::to_string(workerLine) +
                                       "): \"measured == expected\" failed in operator()(): measured on a worker "
                                       "[worker thread " + std::to_string(workerTid) + "]";
    EXPECT_NE(log.find(workerExpected), std::string::npos) << log;
#ifdef NDEBUG
    const std::string guiExpected = "toolkit assertion: " __FILE__ "(" + std::to_string(guiLine) +
                                    "): \"shown == expected\" failed in operator()(): shown on the interface "
                                    "[interface thread " + std::to_string(host::GetLastGuiThreadId()) + "]";
    EXPECT_NE(log.find(guiExpected), std::string::npos) << log;
#endif
    EXPECT_TRUE(ran);
    EXPECT_TRUE(fixture.viewer().Unload());
}
