// The hot folders in the assembled plug-in under a display (run under Xvfb):
// every hook that only the hot folders fill is filled once the plug-in has
// started; the run of a job file (no main window, no hot-folder property)
// does not start them; the viewer's "hot folders, no main window" property
// starts the scan, which holds its folder's lock until the unload joins it.
// Without a display the tests are skipped.

#include "GuiThread.h"
#include "HostTables.h"
#include "HostTestViewer.h"
#include "HotFolderService.h"
#include "PluginApp.h"
#include "ThreadEvents.h"

#include "BusyState.h"
#include "CommandQueue.h"
#include "EngineEvents.h"
#include "FileLock.h"
#include "FolderLocks.h"
#include "HotFolderOptions.h"
#include "HotFolderState.h"
#include "JobReport.h"
#include "ModalRunner.h"
#include "RegConfig.h"
#include "UConfig.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <vector>

#include <wx/app.h>

using namespace host;

namespace {

namespace fs = std::filesystem;

bool HasDisplay()
{
    const char* display = std::getenv("DISPLAY");
    return display && *display;
}

// A settings folder of the test's own with one hot folder in it, for as
// long as the object lives.
class OwnSettings
{
public:
    OwnSettings()
    {
        const std::string config = (home.Path() + "/config").utf8_string();
        ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        ForgetConfigStoreDecision();
        // Written as the command that adds a folder writes it, without the
        // toolkit's application, which the plug-in makes.
        const fs::path hot = home.FsPath() / "Hot";
        fs::create_directories(hot / "template");
        fs::create_directories(hot / "out-Hot");
        fs::create_directories(hot / "m-in-Hot");
        std::ofstream(hot / "template" / "Hot.vlx") << "a template";
        folder = wxString::FromUTF8(hot.string()) + "/";
        RegConfig store(GetRegistryFileName(ConfigAppName, ConfigVendorName));
        HotFolderLine line;
        line.active = true;
        added = store.Write("/Hotfolder/" + HotFolderKeyFromPath(folder), FormatHotFolderLine(line, 0)) &&
                store.Flush();
    }
    ~OwnSettings()
    {
        ::unsetenv("XDG_CONFIG_HOME");
        ForgetConfigStoreDecision();
    }

    TempFolder home{"vlxhotassembly"};
    wxString folder;
    bool added = false;
};

template <typename T> T OnGuiThread(std::function<T()> call)
{
    T result{};
    EXPECT_TRUE(RunOnGuiThread<T>(std::move(call), result));
    return result;
}

} // namespace

TEST(HotFolderAssembly, EveryHotFolderHookIsFilledAndAJobFileRunStartsNoScan)
{
    if (!HasDisplay())
        GTEST_SKIP() << "needs a display (run under xvfb-run)";
    OwnSettings settings;
    ASSERT_TRUE(settings.added);
    SetApplicationServices(ApplicationServices());
    // As the plug-in's assembly does before the entry.
    InstallHotFolderCalls();
    HostTestViewer viewer(false);
    ASSERT_EQ(viewer.viewer().LoadEntry(&PlugInMain), vlxviewer::LoadResult::Loaded);
    ASSERT_TRUE(IsGuiRunning()) << GetGuiFailure();

    struct Hook
    {
        const char* name;
        bool filled;
    };
    const ApplicationServices app = GetApplicationServices();
    const EngineEventServices events = GetEngineEventServices();
    const CommandQueue::Hooks queue = GetEngineQueue().GetHooks();
    const Hook hooks[] = {
        {"application: startHotFolders (2236)", bool(app.startHotFolders)},
        {"application: stopHotFolders (2237)", bool(app.stopHotFolders)},
        {"application: hotFolderScanNow (2238)", bool(app.hotFolderScanNow)},
        {"application: runProgramAfterHotJob (2239)", bool(app.runProgramAfterHotJob)},
        {"application: pauseHotScan", bool(app.pauseHotScan)},
        {"application: hotFolderStatus", bool(app.hotFolderStatus)},
        {"engine events: finishHotFolderJob", bool(events.finishHotFolderJob)},
        {"engine events: breakJobReport", bool(events.breakJobReport)},
        {"engine events: isRunningJobReport", bool(events.isRunningJobReport)},
        {"engine events: forwardedMessageReportKind", bool(events.forwardedMessageReportKind)},
        {"engine events: markProducedNothing", bool(events.markProducedNothing)},
        {"engine events: anyOutputFileExists", bool(events.anyOutputFileExists)},
        {"command queue: breakJobReport", bool(queue.breakJobReport)},
        {"command queue: isRunningHotFolderJob", bool(queue.isRunningHotFolderJob)},
        {"unload: waitForHotScanPass", bool(GetUnloadServices().waitForHotScanPass)},
    };
    for (const Hook& hook : hooks)
        EXPECT_TRUE(hook.filled) << hook.name << " is empty";

    // The busy state and the queue ask the one job report: open one for a
    // requestor, without the report's own status hooks, and both see it.
    ASSERT_TRUE(OnGuiThread<bool>(
        []
        {
            GetJobReport().SetHooks(JobReportHooks());
            GetBusyState().SetHotFolderState(1);
            return true;
        }));
    const fs::path out = settings.home.FsPath() / "Hot" / "out-Hot";
    PendingJob job;
    job.outputFolder = wxString::FromUTF8(out.string()) + "/";
    job.logFile = job.outputFolder + "probe.log";
    job.folder.path = settings.folder;
    job.folder.name = "Hot";
    ASSERT_TRUE(GetJobReport().StartJobReport(wxArrayString(), wxString(), job, false, 77, false));
    EXPECT_EQ(GetBusyState().GetHotFolderState(), 2);
    EXPECT_TRUE(queue.isRunningHotFolderJob(77));
    EXPECT_FALSE(queue.isRunningHotFolderJob(78));
    queue.breakJobReport();
    EXPECT_FALSE(GetJobReport().IsRunning());
    EXPECT_EQ(GetBusyState().GetHotFolderState(), 1);
    // Back to the plug-in's own hooks.
    ASSERT_TRUE(OnGuiThread<bool>(
        []
        {
            InstallHotFolderServices();
            return true;
        }));

    // No main window and no hot-folder property: the start event (posted at
    // the start and again here) leaves the folders alone.
    ASSERT_TRUE(PostToApplication(ThreadEventId::StartHotFolders));
    EXPECT_FALSE(OnGuiThread<bool>([] { return IsHotScanRunning(); }));
    EXPECT_TRUE(FileLock::TryExclusive(HotFolderLockFile(settings.folder)).IsLocked() ||
                !fs::exists(HotFolderLockFile(settings.folder).utf8_string()));

    EXPECT_TRUE(viewer.viewer().Unload());
}

TEST(HotFolderAssembly, TheHotFolderPropertyStartsTheScanAndTheUnloadJoinsIt)
{
    if (!HasDisplay())
        GTEST_SKIP() << "needs a display (run under xvfb-run)";
    OwnSettings settings;
    ASSERT_TRUE(settings.added);
    SetApplicationServices(ApplicationServices());
    // As the plug-in's assembly does before the entry.
    InstallHotFolderCalls();
    HostTestViewer viewer(false);
    viewer.viewer().SetProperty(HotFolderModeProperty, HotFolderModeNoWindow);
    ASSERT_EQ(viewer.viewer().LoadEntry(&PlugInMain), vlxviewer::LoadResult::Loaded);
    ASSERT_TRUE(IsHotFolderServiceMode());
    // The start makes the controller, whose reload posts the start again,
    // which starts the scan; the scan takes the folder's lock first.
    ASSERT_TRUE(viewer.viewer().RunIdleUntil(
        [&]
        {
            return IsHotScanRunning() &&
                   FileLock::TryExclusive(HotFolderLockFile(settings.folder)).GetStatus() ==
                       FileLock::Status::Busy;
        },
        30000));
    EXPECT_EQ(GetHotFolderState().folders.GetCount(), 1u);

    // The stop event does not end the service's scan.
    ASSERT_TRUE(PostToApplication(ThreadEventId::StopHotFolders));
    EXPECT_TRUE(OnGuiThread<bool>([] { return IsHotScanRunning(); }));

    EXPECT_TRUE(viewer.viewer().Unload());
    EXPECT_FALSE(IsHotScanRunning());
    EXPECT_TRUE(FileLock::TryExclusive(HotFolderLockFile(settings.folder)).IsLocked());
    SetHotFolderServiceMode(false);
}

// A session with a main window watches the hot folders without the
// property: opening the window starts the scan.
TEST(HotFolderAssembly, OpeningTheMainWindowStartsTheScan)
{
    if (!HasDisplay())
        GTEST_SKIP() << "needs a display (run under xvfb-run)";
    OwnSettings settings;
    ASSERT_TRUE(settings.added);
    SetApplicationServices(ApplicationServices());
    // The introduction the window shows is answered at once.
    ModalRunner runner;
    runner.runDialog = [](wxDialog& dialog) { return PressDialogButton(dialog, 5100); };
    SetModalRunner(runner);
    // The plug-in's assembly installs the real window; a plain one stands
    // in for it here.
    SetMainWindowFactory([] { return new MainWindowBase("main window"); });
    // As the plug-in's assembly does before the entry.
    InstallHotFolderCalls();
    HostTestViewer viewer(false);
    ASSERT_EQ(viewer.viewer().LoadEntry(&PlugInMain), vlxviewer::LoadResult::Loaded);
    ASSERT_FALSE(IsHotFolderServiceMode());
    EXPECT_FALSE(OnGuiThread<bool>([] { return IsHotScanRunning(); }));
    ASSERT_TRUE(PostToApplication(ThreadEventId::CreateMainWindow));
    EXPECT_TRUE(viewer.viewer().RunIdleUntil([] { return IsHotScanRunning(); }, 30000));
    EXPECT_TRUE(viewer.viewer().Unload());
    EXPECT_FALSE(IsHotScanRunning());
    EXPECT_TRUE(FileLock::TryExclusive(HotFolderLockFile(settings.folder)).IsLocked());
    SetModalRunner(ModalRunner());
    SetMainWindowFactory(nullptr);
}
